#pragma once
// Small helpers shared by the acquisition tests: a stream setup with unit calibration and a
// temporary folder.

#include "base/program_folder.h"
#include "device/adc_setup.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace rizud::test {

// Unit gains and zero offsets, so decoded values are the left-justified counts.
inline TAdcStreamSetup unitStreamSetup(int n)
{
    TAdcStreamSetup s{};
    s.ChannelCount = static_cast<uint8_t>(n);
    for (int i = 0; i < 8; ++i) {
        s.Enabled[i] = i < n;
        s.SlotChannel[i] = static_cast<uint8_t>(i < n ? i : 0);
        s.GainA[i] = 1;
        s.GainB[i] = 1;
    }
    s.Rate = 1000;
    s.StepBytes = 3u * n;
    s.StepBytesPlus = 3u * n + 2;
    s.PairBytesPlus = static_cast<uint32_t>((n + n % 2) * 1.5 + 2);
    s.TransferBytes = 256;
    return s;
}

inline std::string testFolder(const std::string& leaf)
{
    const char* base = std::getenv("RIZUD_TEST_TMP");
    std::string dir =
        std::string(base ? base : "/tmp") + "/acq-" + std::to_string(::getpid()) + "-" + leaf + "/";
    if (!ensureFolder(dir))
        return "/tmp/";
    return dir;
}

} // namespace rizud::test
