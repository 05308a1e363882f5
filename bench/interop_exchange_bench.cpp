// Export to a sigrok session and CSV, and import of both, of a long recording (100 million
// samples by default, RIZUD_BENCH_SAMPLES to change), each against copying the same bytes
// (the file written or read) on the same disk. Quadratic behaviour would show as a ratio that
// grows with the length.

#include "base/file_handle.h"
#include "files/data_file_reader.h"
#include "interop/csv_capture_reader.h"
#include "interop/csv_export.h"
#include "interop/recording_blocks.h"
#include "interop/recording_import.h"
#include "interop/sigrok_session_reader.h"
#include "interop/sigrok_session_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace rizud;
using Clock = std::chrono::steady_clock;

// Reads RIZUD_BENCH_SAMPLES as a decimal count and falls back to 100 million when it is unset; the
// same count sizes the recording and the Msamples counter.
uint64_t sampleCount()
{
    const char* v = std::getenv("RIZUD_BENCH_SAMPLES");
    return v ? std::strtoull(v, nullptr, 10) : 100000000ull;
}

// A sine on one analog channel and a square wave on the logic input, made as it is read.
class SineCapture : public CaptureSource {
public:
    explicit SineCapture(uint64_t samples) : m_samples(samples)
    {
        m_channels = {{"A", "V", false}, {"L", "", true}};
        m_rate = 500000;
    }
    // Resets the read position so an importer can read the capture again from its first sample; it
    // never fails.
    bool rewind(std::string&) override
    {
        m_pos = 0;
        return true;
    }
    // Each call fills at most maxSamples of both channels, then advances the position. Once every
    // sample has been read, the count is zero and the call still returns true. The sine repeats
    // every 5000 samples. The logic level is 0 for 2500 samples and 1 for the next 2500: sample
    // 2600 gives (2600 / 2500) % 2 = 1.
    bool read(size_t maxSamples, CaptureBlock& block, std::string&) override
    {
        block.count = size_t(std::min<uint64_t>(maxSamples, m_samples - m_pos));
        block.values.resize(2);
        block.values[0].resize(block.count);
        block.values[1].resize(block.count);
        for (size_t i = 0; i < block.count; ++i) {
            const uint64_t k = m_pos + i;
            block.values[0][i] = 1.8 * std::sin(double(k % 5000) * 0.0012566370614359172);
            block.values[1][i] = (k / 2500) % 2;
        }
        m_pos += block.count;
        return true;
    }

private:
    uint64_t m_samples;
    uint64_t m_pos = 0;
};

// Made once and then cached. The first call builds the whole long.qx recording from the sine
// capture and registers the folder's removal at exit. Each benchmark calls it before it starts
// timing, so building the recording is never measured. If that import fails, the program exits.
std::filesystem::path benchDir()
{
    static std::filesystem::path dir;
    if (!dir.empty())
        return dir;
    const char* tmp = std::getenv("RIZUD_BENCH_DIR");
    dir = std::filesystem::path(tmp ? tmp : "/tmp") / ("interop-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::atexit([] { std::filesystem::remove_all(dir); });
    SineCapture capture(sampleCount());
    std::vector<std::string> notes;
    std::string error;
    if (!importCapture(capture, {}, (dir / "long.qx").string(), notes, error)) {
        std::fprintf(stderr, "cannot make the recording: %s\n", error.c_str());
        std::exit(1);
    }
    return dir;
}

// Seconds to copy a file's bytes into another file with plain reads and writes.
double copySeconds(const std::filesystem::path& from)
{
    const auto start = Clock::now();
    FileHandle in = FileHandle::openRead(from.string());
    FileHandle out = FileHandle::create((from.string() + ".copy"));
    std::vector<uint8_t> block(1 << 20);
    const uint64_t size = std::filesystem::file_size(from);
    for (uint64_t done = 0; done < size;) {
        const size_t n = size_t(std::min<uint64_t>(block.size(), size - done));
        if (!in.readAt(done, block.data(), n) || !out.writeAt(done, block.data(), n))
            break;
        done += n;
    }
    out.close();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove(from.string() + ".copy");
    return seconds;
}

// The copy baseline runs after the timed section, so it does not add to the iteration time. It
// copies the file written on export, or the file read on import.
void report(benchmark::State& state, double seconds, const std::filesystem::path& file)
{
    state.SetIterationTime(seconds);
    state.counters["x_copy"] = seconds / copySeconds(file);
    state.counters["MB"] = double(std::filesystem::file_size(file)) / 1e6;
    state.counters["Msamples"] = double(sampleCount()) / 1e6;
}

// The timed section spans reading the data file, opening its blocks and writing the target. On any
// failure, the benchmark is skipped with that step's error.
template <typename Write> void exportTo(benchmark::State& state, const char* name, Write write)
{
    const auto dir = benchDir();
    for (auto _ : state) {
        DataFileContent content;
        FileHandle file;
        RecordingBlocks rec;
        const ChannelConversions views;
        std::string error;
        const auto start = Clock::now();
        if (!ReadDataFile((dir / "long.qx").string(), content, error, &file) ||
            !rec.open(content, file, views, 0, 1, 0, error) ||
            !write(rec, (dir / name).string(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        report(state, std::chrono::duration<double>(Clock::now() - start).count(), dir / name);
    }
}

// Needs the file that the matching export left in the same folder. The import back into back.qx is
// timed together with opening the source.
template <typename Reader> void importFrom(benchmark::State& state, const char* name)
{
    const auto dir = benchDir();
    for (auto _ : state) {
        if (!std::filesystem::exists(dir / name)) {
            state.SkipWithError("run the export first");
            return;
        }
        Reader reader;
        std::string error;
        std::vector<std::string> notes;
        const auto start = Clock::now();
        bool ok = false;
        // The CSV reader's openFile takes an extra argument, so the call is chosen at compile
        // time.
        if constexpr (std::is_same_v<Reader, CsvCaptureReader>)
            ok = reader.openFile((dir / name).string(), 0, error);
        else
            ok = reader.openFile((dir / name).string(), error);
        if (!ok || !importCapture(reader, {}, (dir / "back.qx").string(), notes, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        report(state, std::chrono::duration<double>(Clock::now() - start).count(), dir / name);
    }
}

void BM_ExportSigrok(benchmark::State& state)
{
    exportTo(state, "long.sr", writeSigrokSession);
}
void BM_ImportSigrok(benchmark::State& state)
{
    importFrom<SigrokSessionReader>(state, "long.sr");
}
void BM_ExportCsv(benchmark::State& state)
{
    exportTo(state, "long.csv", writeCsv);
}
void BM_ImportCsv(benchmark::State& state)
{
    importFrom<CsvCaptureReader>(state, "long.csv");
}

// Each pair is registered export first, then import, so the default order creates every file
// before it is read. One manually timed iteration each, reported in seconds.
BENCHMARK(BM_ExportSigrok)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ImportSigrok)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
