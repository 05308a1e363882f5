#pragma once
// The result panel: the run's lines with an icon for their kind (error, warning, information),
// and the buttons that clear, copy, save (the report) and hide them.

#include <QGroupBox>
#include <QString>

class QListWidget;
class QToolButton;

namespace rizud {

class IniFile;
class ResultList;

class SecResultPanel : public QGroupBox {
    Q_OBJECT
public:
    // list is the run's, owned elsewhere and outliving the panel.
    SecResultPanel(ResultList& list, QWidget* parent = nullptr);

    // Shows the list's lines as they are now.
    void refresh();
    QListWidget* lbResult() const { return m_lines; }
    QToolButton* button(int index) const { return m_buttons[index]; } // clear, copy, save, hide

    // The report proposed for the recording of that name (empty: none is open).
    void setRecordingName(const QString& fileName) { m_recordingName = fileName; }
    QString proposedReport() const;
    void saveReport();
    void copyReport();

    void readState(const IniFile& store, const char* section);
    void writeState(IniFile& store, const char* section) const;

signals:
    void hideRequested();

private:
    ResultList& m_list;
    QListWidget* m_lines = nullptr;
    QToolButton* m_buttons[4] = {};
    QString m_folder;
    QString m_recordingName;
};

} // namespace rizud
