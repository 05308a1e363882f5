// "rizud-cli info" on a 2 GB recorder file reads only the headers: ReadDataFile (what info
// runs) against the bare open/stat/read of one page of the same file.

#include "files/data_file_reader.h"
#include "files/data_file_writer.h"
#include "sparse_recorder_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace rizud;

constexpr uint64_t kStreamBytes = 2000000000ull;

// A recorder file whose stream chunk claims 2 GB; the stream itself is a sparse hole.
std::string bigRecorderFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    const char* tmp = std::getenv("RIZUD_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") /
                                      ("files-info-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "big.qx").string();
    TAdcStreamSetup setup{};
    setup.ChannelCount = 8;
    for (auto& e : setup.Enabled)
        e = 1;
    setup.Rate = 62500;
    bench::writeSparseRecorderFile(file, dir.string(), setup, uint32_t(kStreamBytes),
                                   uint32_t(kStreamBytes / 12));
    path = file;
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); });
    return path;
}

void BM_InfoReadHeaders(benchmark::State& state)
{
    const std::string path = bigRecorderFile();
    for (auto _ : state) {
        DataFileContent content;
        std::string error;
        FileHandle keep;
        if (!ReadDataFile(path, content, error, &keep) || content.dataBytes != kStreamBytes)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(content.streamSetup.SampleCount);
    }
}
BENCHMARK(BM_InfoReadHeaders)->Unit(benchmark::kMicrosecond);

// Baseline: opening the same file and reading its first page.
void BM_OpenAndReadOnePage(benchmark::State& state)
{
    const std::string path = bigRecorderFile();
    char page[4096];
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        benchmark::DoNotOptimize(::pread(fd, page, sizeof page, 0));
        ::close(fd);
    }
}
BENCHMARK(BM_OpenAndReadOnePage)->Unit(benchmark::kMicrosecond);

} // namespace
