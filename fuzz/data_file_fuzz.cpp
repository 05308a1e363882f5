// libFuzzer target: the ".qx" reader over arbitrary bytes must give a message or a content,
// never crash, and never allocate more than the input could hold.

#include "files/data_file_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rizud::DataFileContent content;
    std::string error;
    const bool ok = rizud::ReadDataFileBytes(data, size, content, error);
    if (ok != error.empty())
        std::abort();
    if (content.frameSamples.size() > size || content.frameIndex.entries.size() * 4 > size ||
        content.channels.size() * sizeof(rizud::TFileChannelRecord) > size)
        std::abort();
    if (ok && content.mode != rizud::DataFileMode::Osc &&
        content.dataOffset + content.dataBytes > size)
        std::abort();
    return 0;
}
