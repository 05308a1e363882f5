#pragma once
// A recorder ".qx" file of any length for the benchmarks: written with a tiny stream, then its
// stream size patched into the setup and the chunk header and the file extended sparsely (the
// stream reads as zeros until something is written there).

#include "acquisition/stream_pack.h"
#include "files/data_file_writer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace rizud::bench {

// A folder of this benchmark program's files below RIZUD_TEST_TMP (or /tmp), made on the first
// call and removed at exit.
inline std::filesystem::path benchFolder(const std::string& prefix)
{
    static std::filesystem::path dir;
    if (!dir.empty())
        return dir;
    const char* tmp = std::getenv("RIZUD_TEST_TMP");
    dir = std::filesystem::path(tmp ? tmp : "/tmp") / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "home");
    std::atexit([] { std::filesystem::remove_all(dir); });
    return dir;
}

// One plain sequential read of the whole file: the baseline of the file benchmarks.
inline double readSeconds(const std::string& path)
{
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::vector<uint8_t> buffer(4u << 20);
    while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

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

struct RecorderFile {
    std::string path;
    uint64_t dataOffset = 0;
    uint64_t streamBytes = 0;
    TAdcStreamSetup setup{};
};

// A recorder file "name" in folder of `samples` per channel, with a generated signal or a
// sparse hole; aborts when the file cannot be made.
inline RecorderFile writeRecorderFile(const std::string& folder, const std::string& name,
                                      int channels, double rate, uint32_t samples, bool signal)
{
    TAdcStreamSetup s{};
    s.ChannelCount = uint8_t(channels);
    for (int i = 0; i < 8; ++i) {
        s.Enabled[i] = i < channels;
        s.SlotChannel[i] = uint8_t(i < channels ? i : 0);
        s.GainA[i] = s.GainB[i] = 20.0 / 65536;
        s.OffsetA[i] = s.OffsetB[i] = -10;
    }
    s.Rate = rate;
    s.WindowLength = 1000;
    RecorderFile out;
    out.path = folder + "/" + name;
    out.streamBytes = uint64_t(samples) * uint64_t(channels) * 3 / 2 + 2;
    const uint32_t bytes = uint32_t(out.streamBytes);
    out.dataOffset = writeSparseRecorderFile(out.path, folder, s, bytes, samples);
    const int fd = ::open(out.path.c_str(), O_RDWR);
    bool ok = fd >= 0;
    if (ok && signal) {
        // A 50 Hz sine with a little noise, one chunk of 100 periods written over and over;
        // a chunk's last pair keeps its low bits in the next chunk's second byte.
        constexpr size_t kChunk = 1000000;
        std::vector<uint16_t> values(kChunk * size_t(channels));
        uint32_t noise = 1;
        for (size_t i = 0; i < values.size(); ++i) {
            noise = noise * 1664525 + 1013904223;
            const double v = std::sin(2 * M_PI * 50 * double(i / size_t(channels)) / rate);
            values[i] = uint16_t(std::clamp(2048 + 1500 * v + double(noise >> 28), 0.0, 4095.0));
        }
        std::vector<uint8_t> packed = packStreamSamples(values, {});
        const size_t body = packed.size() - 2;
        const uint8_t lastLow = packed.back();
        for (uint64_t at = 0; ok && at + body <= out.streamBytes - 2; at += body) {
            packed[1] = at == 0 ? 0 : lastLow;
            ok = ::pwrite(fd, packed.data(), body, off_t(out.dataOffset + at)) == ssize_t(body);
        }
    }
    ::close(fd);
    if (!ok)
        std::abort();
    s.StreamBytes = bytes;
    s.SampleCount = samples;
    out.setup = s;
    return out;
}

} // namespace rizud::bench
