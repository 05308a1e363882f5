// Saving a recorder stream from the swap file against "cp" of the same bytes on the same disk.

#include "files/data_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The environment passed unchanged to the spawned cp.
extern char** environ;

namespace {

using namespace rizud;

constexpr uint32_t kStreamBytes = 96u * 1024 * 1024 + 2;

std::filesystem::path benchDir()
{
    static std::filesystem::path dir;
    // The folder and its stream file are built on the first call only; later calls return the
    // cached path.
    if (!dir.empty())
        return dir;
    const char* tmp = std::getenv("RIZUD_TEST_TMP");
    dir = std::filesystem::path(tmp ? tmp : "/tmp") /
          ("files-save-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> block(1024 * 1024);
    // Every 1 MiB block holds the same varying byte pattern, so stream.bin is 96 full blocks plus
    // one 2-byte tail.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 131 + 7);
    std::FILE* f = std::fopen((dir / "stream.bin").c_str(), "wb");
    for (uint32_t done = 0; done < kStreamBytes;) {
        // On the last pass kStreamBytes - done is 2, so only two bytes are written.
        const size_t n = std::min<size_t>(block.size(), kStreamBytes - done);
        std::fwrite(block.data(), 1, n, f);
        done += uint32_t(n);
    }
    std::fclose(f);
    // The lambda can use dir without capturing it because dir is a static local.
    std::atexit([] { std::filesystem::remove_all(dir); });
    return dir;
}

void BM_SaveRecorderStream(benchmark::State& state)
{
    const auto dir = benchDir();
    DataFileWriteRequest r;
    r.fileName = (dir / "saved.qx").string();
    r.streamSetup.ChannelCount = 2;
    r.streamSetup.Enabled[0] = r.streamSetup.Enabled[1] = 1;
    r.streamSetup.Rate = 250000;
    r.streamSetup.StreamBytes = kStreamBytes;
    // Worked: (100663298 - 2) / 3 = 33554432 samples.
    r.streamSetup.SampleCount = (kStreamBytes - 2) / 3;
    for (auto _ : state) {
        // The save deletes its swap file; a hard link stands in for a fresh one each time.
        state.PauseTiming();
        // create_hard_link fails if the target already exists, so the previous link is removed
        // first.
        std::filesystem::remove(dir / "Swap.swp");
        std::filesystem::create_hard_link(dir / "stream.bin", dir / "Swap.swp");
        RecordingState rec;
        rec.source = dsRecSwap;
        rec.swapFileName = (dir / "Swap.swp").string();
        // Only WriteDataFile is timed; the link and the recording state are set up with the clock
        // paused.
        state.ResumeTiming();
        std::string error;
        if (!WriteDataFile(r, rec, error))
            state.SkipWithError(error.c_str());
    }
    // Counting kStreamBytes per iteration gives a throughput that can be set beside
    // BM_CpSameBytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamBytes);
}
BENCHMARK(BM_SaveRecorderStream)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the system's cp of the same bytes into the same folder.
void BM_CpSameBytes(benchmark::State& state)
{
    const auto dir = benchDir();
    const std::string from = (dir / "stream.bin").string();
    const std::string to = (dir / "copy.bin").string();
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(from.c_str()),
                        const_cast<char*>(to.c_str()), nullptr};
        pid_t pid = 0;
        int status = 0;
        // A failed spawn, a failed wait or a nonzero exit status each mark the run as failed.
        if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamBytes);
}
// Wall time is used because cp does its work in a child process.
BENCHMARK(BM_CpSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
