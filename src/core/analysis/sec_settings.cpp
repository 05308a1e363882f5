#include "analysis/sec_settings.h"

#include <algorithm>

namespace rizud {

void SecSettings::read(const IniFile& ini)
{
    const SecSettings def;
    sparkAmpMin = std::clamp(ini.readFloat(kSecSection, "SparkAmpMin", def.sparkAmpMin), 0.1, 50e3);
    sparkAmpMax = std::clamp(ini.readFloat(kSecSection, "SparkAmpMax", def.sparkAmpMax), 0.1, 50e3);
    burnAmpMin = std::clamp(ini.readFloat(kSecSection, "BurnAmpMin", def.burnAmpMin), 0.01, 5e3);
    burnAmpMax = std::clamp(ini.readFloat(kSecSection, "BurnAmpMax", def.burnAmpMax), 0.01, 5e3);
    cyclContiguous = ini.readBool(kSecSection, "CyclContiguous", def.cyclContiguous);
    timeAbsence = static_cast<int>(
        std::clamp<int64_t>(ini.readInteger(kSecSection, "TimeAbsence", def.timeAbsence), 2, 20));
    timePresence = static_cast<int>(
        std::clamp<int64_t>(ini.readInteger(kSecSection, "TimePresence", def.timePresence), 2, 10));
    timeContShow = static_cast<int>(
        std::clamp<int64_t>(ini.readInteger(kSecSection, "TimeContShow", def.timeContShow), 1, 10));
    lockDraw = ini.readBool(kSecSection, "LockDraw", def.lockDraw);
}

void SecSettings::write(IniFile& ini) const
{
    ini.writeFloat(kSecSection, "SparkAmpMin", sparkAmpMin);
    ini.writeFloat(kSecSection, "SparkAmpMax", sparkAmpMax);
    ini.writeFloat(kSecSection, "BurnAmpMin", burnAmpMin);
    ini.writeFloat(kSecSection, "BurnAmpMax", burnAmpMax);
    ini.writeBool(kSecSection, "CyclContiguous", cyclContiguous);
    ini.writeInteger(kSecSection, "TimeAbsence", timeAbsence);
    ini.writeInteger(kSecSection, "TimePresence", timePresence);
    ini.writeInteger(kSecSection, "TimeContShow", timeContShow);
    ini.writeBool(kSecSection, "LockDraw", lockDraw);
}

} // namespace rizud
