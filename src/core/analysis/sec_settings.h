#pragma once
// The global ignition-analysis settings kept in section "Sec" of the settings store.

#include "base/ini_file.h"

namespace rizud {

struct SecSettings {
    double sparkAmpMin = 0.5;
    double sparkAmpMax = 2.0;
    double burnAmpMin = 0.1;
    double burnAmpMax = 0.4;
    bool cyclContiguous = false;
    int timeAbsence = 10; // seconds
    int timePresence = 5; // seconds
    int timeContShow = 2; // seconds
    bool lockDraw = false;

    // Missing or unreadable keys (and amplitudes that are not finite numbers) take the
    // defaults. Values are taken as stored: only the options dialog keeps what it stores
    // inside its ranges.
    void read(const IniFile& ini);
    void write(IniFile& ini) const;
};

inline constexpr const char* kSecSection = "Sec";

} // namespace rizud
