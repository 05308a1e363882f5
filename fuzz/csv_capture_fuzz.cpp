// libFuzzer target: the CSV capture reader over arbitrary text, read twice as the importer
// does, must give a message or rows of the header's width, never crash.

#include "interop/csv_capture_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rizud::CsvCaptureReader reader;
    std::string error;
    const double rate = size > 0 && (data[0] & 1) ? 1000.0 : 0.0;
    if (!reader.openText(std::string(reinterpret_cast<const char*>(data), size), rate, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    for (int pass = 0; pass < 2; ++pass) {
        if (!reader.rewind(error))
            return 0;
        rizud::CaptureBlock block;
        do {
            if (!reader.read(64, block, error)) {
                if (error.empty())
                    std::abort();
                return 0;
            }
            for (const auto& v : block.values)
                if (v.size() != block.count)
                    std::abort();
        } while (block.count > 0);
        if (reader.rate() < 0 || std::isnan(reader.rate()))
            std::abort();
    }
    return 0;
}
