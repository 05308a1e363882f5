// libFuzzer target: the sigrok session reader over arbitrary bytes must give a message or the
// samples its metadata promises, never crash, and never read more than the archive holds.

#include "interop/sigrok_session_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rizud::SigrokSessionReader reader;
    std::string error;
    if (!reader.openBytes(data, size, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    // Deflated entries may expand; a bounded number of samples keeps each run short.
    uint64_t budget = 1u << 20;
    rizud::CaptureBlock block;
    do {
        if (!reader.read(4096, block, error)) {
            if (error.empty())
                std::abort();
            return 0;
        }
        if (block.values.size() != reader.channels().size())
            std::abort();
        for (const auto& v : block.values)
            if (v.size() != block.count)
                std::abort();
        budget -= std::min<uint64_t>(budget, block.count);
    } while (block.count > 0 && budget > 0);
    return 0;
}
