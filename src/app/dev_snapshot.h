#pragma once
// Developer aid: with RIZUD_SNAPSHOT=<file.png> set, the program opens the File menu, saves a
// picture of the screen to that file and quits. Used to check the look under Xvfb.

namespace rizud {

class TfmMain;

void scheduleDevSnapshot(TfmMain& window);

} // namespace rizud
