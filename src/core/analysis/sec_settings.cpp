/*
 * Loads and saves the ignition-analysis settings as keys of one INI section. read starts from a
 * default-constructed SecSettings, so a key missing from the store falls back to the struct's own
 * initial value. Each stored value passes through a small helper: integers are clamped into int's
 * range, and amplitudes that are infinite or NaN are replaced by the default. write stores the
 * same nine keys under the same names that read looks up.
 */
#include "analysis/sec_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

namespace {

// Only what an int cannot hold is limited; the value itself is the user's.
int readSeconds(const IniFile& ini, const char* key, int def)
{
    // Held in 64 bits so that a stored number outside int's range can be clamped instead of
    // wrapping on conversion, e.g. 3000000000 becomes 2147483647.
    const int64_t v = ini.readInteger(kSecSection, key, def);
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A number that is not finite is damage, not a choice: the default takes its place.
double readAmplitude(const IniFile& ini, const char* key, double def)
{
    const double v = ini.readFloat(kSecSection, key, def);
    return std::isfinite(v) ? v : def;
}

} // namespace

void SecSettings::read(const IniFile& ini)
{
    // A default-constructed instance supplies the fallback for each key, so the defaults are kept
    // only in the member initialisers.
    const SecSettings def;
    sparkAmpMin = readAmplitude(ini, "SparkAmpMin", def.sparkAmpMin);
    sparkAmpMax = readAmplitude(ini, "SparkAmpMax", def.sparkAmpMax);
    burnAmpMin = readAmplitude(ini, "BurnAmpMin", def.burnAmpMin);
    burnAmpMax = readAmplitude(ini, "BurnAmpMax", def.burnAmpMax);
    cyclContiguous = ini.readBool(kSecSection, "CyclContiguous", def.cyclContiguous);
    timeAbsence = readSeconds(ini, "TimeAbsence", def.timeAbsence);
    timePresence = readSeconds(ini, "TimePresence", def.timePresence);
    timeContShow = readSeconds(ini, "TimeContShow", def.timeContShow);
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
