#pragma once
// Developer aid: with RIZUD_SNAPSHOT=<file.png> set, the program opens the File menu, saves a
// picture of the screen to that file and quits. Used to check the look under Xvfb. With
// RIZUD_STARTUP_REPORT set it prints the time from start to the shown window and quits.

class QElapsedTimer;

namespace rizud {

class TfmMain;

void scheduleDevSnapshot(TfmMain& window, const QElapsedTimer& sinceStart);

} // namespace rizud
