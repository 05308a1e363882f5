#pragma once
// Window geometry in section "Form" of a settings store.

class QWidget;

namespace rizud {

class IniFile;

// "<name>.Left", ".Top", ".Width", ".Height" and ".State" (true when maximized, then from
// the restored rectangle).
void WriteFormPlace(const QWidget& window, IniFile& store);

} // namespace rizud
