#include "osc/osc_panel.h"

namespace rizud {

TfmOsc::TfmOsc(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmOsc"));
    setMinimumSize(320, 240);
}

TfmOsc::~TfmOsc() = default;

bool TfmOsc::openDataFile(const QString& fileName)
{
    // Reading data files arrives with the data-file reader.
    m_errorText = QStringLiteral("Не удалось открыть файл \"%1\".\r\n"
                                 "Чтение файлов данных пока не поддерживается.")
                      .arg(fileName);
    return false;
}

void TfmOsc::fileNew()
{
}
void TfmOsc::fileOpen()
{
}
void TfmOsc::fileSave()
{
}
void TfmOsc::fileSaveSelection()
{
}
void TfmOsc::loadSettings(IniFile&, int)
{
}
void TfmOsc::writeWorkspace(IniFile&)
{
}
void TfmOsc::windowEvent(int)
{
}

} // namespace rizud
