#pragma once
// The program's command line: data files to open.

#include <QStringList>

namespace rizud {

// True for "-DEBUG", "-CLBR" and "--simulate" in any letter case: switches, not files.
bool isCommandLineSwitch(const QString& argument);

// The files to open, in the order they are opened: last argument first, switches skipped,
// each made a full path. arguments excludes the program name.
QStringList filesToOpen(const QStringList& arguments);

} // namespace rizud
