#pragma once
// The status bar's hint pane. A hint wider than the pane ends in "…" and the whole of it
// becomes the pane's tooltip, instead of being clipped mid-word or holding the window wider
// than its minimum size.

#include <QLabel>
#include <QString>

namespace rizud {

class HintPane : public QLabel {
public:
    explicit HintPane(QWidget* parent = nullptr);

    void setHint(const QString& hint);
    const QString& hint() const { return m_hint; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFitted();

    QString m_hint;
};

} // namespace rizud
