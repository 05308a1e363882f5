#pragma once
// A recorder ".qx" file of any length for the benchmarks: written with a tiny stream, then its
// stream size patched into the setup and the chunk header and the file extended sparsely (the
// stream reads as zeros until something is written there).

#include "files/data_file_writer.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace rizud::bench {

// Returns the stream's offset in the file; aborts when the file cannot be made.
inline uint64_t writeSparseRecorderFile(const std::string& path, const std::string& folder,
                                        const TAdcStreamSetup& setup, uint32_t streamBytes,
                                        uint32_t samples)
{
    const std::string swap = folder + "/Swap.swp";
    std::FILE* f = std::fopen(swap.c_str(), "wb");
    std::fputs("0123456789", f);
    std::fclose(f);

    DataFileWriteRequest r;
    r.fileName = path;
    r.streamSetup = setup;
    r.streamSetup.StreamBytes = 8;
    r.streamSetup.SampleCount = 4;
    RecordingState state;
    state.source = dsRecSwap;
    state.swapFileName = swap;
    std::string error;
    if (!WriteDataFile(r, state, error)) {
        std::fprintf(stderr, "cannot write the file: %s\n", error.c_str());
        std::abort();
    }
    const uint64_t dataOffset = state.dataOffset;
    state.openFile.close();
    const int fd = ::open(path.c_str(), O_RDWR);
    const uint64_t setupAt = dataOffset - 8 - sizeof(TAdcStreamSetup);
    const bool ok = fd >= 0 && ::pwrite(fd, &streamBytes, 4, off_t(dataOffset - 4)) == 4 &&
                    ::pwrite(fd, &streamBytes, 4, off_t(setupAt + 321)) == 4 &&
                    ::pwrite(fd, &samples, 4, off_t(setupAt + 325)) == 4 &&
                    ::ftruncate(fd, off_t(dataOffset + streamBytes)) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        std::abort();
    return dataOffset;
}

} // namespace rizud::bench
