#pragma once
// One QApplication for the test program, and private folders for each test.

#include <QString>

namespace rizud::test {

// A fresh empty folder below the test temp folder, also made the program folder
// (RIZUD_HOME). Ends with '/'.
QString freshProgramFolder(const char* name);

} // namespace rizud::test
