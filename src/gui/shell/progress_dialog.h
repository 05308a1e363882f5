#pragma once
// TProgressDialog: the small borderless panel of a long operation: an icon, a caption, a
// progress bar and a cancel button, whose only effect is a flag the operation polls. Shown by
// runWithProgress (run_with_progress.h), which is what windows use.

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rizud {

class TProgressDialog : public QDialog {
    Q_OBJECT
public:
    // cancelText: the button's text; empty: no button, and the panel is lower.
    TProgressDialog(QWidget* owner, const QString& caption, const QString& cancelText);

    QLabel* lbCaption() const { return m_lbCaption; }
    QProgressBar* pbProgress() const { return m_pbProgress; }
    QPushButton* btCancel() const { return m_btCancel; }

    // Parts done of all parts; the bar keeps to int by scaling large counts.
    void setProgress(uint64_t done, uint64_t total);
    bool cancelled() const { return m_cancelled; }

signals:
    // The cancel button was pressed (once; the flag stays set).
    void cancelRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_lbCaption = nullptr;
    QProgressBar* m_pbProgress = nullptr;
    QPushButton* m_btCancel = nullptr;
    bool m_cancelled = false;
};

} // namespace rizud
