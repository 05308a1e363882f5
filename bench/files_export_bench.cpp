// Exporting a recording from its file: one minute of three channels at the recorder's highest
// rate to a text table, against writing the same number of bytes with a plain buffered write
// (counter "x_write"); and saving ten minutes out of an hour as a data file, against copying
// those bytes twice (counter "x_copy2"). Every file is synced, the baselines' too.

#include "acquisition/time_base.h"
#include "files/data_file_reader.h"
#include "files/data_file_writer.h"
#include "files/stream_exports.h"
#include "sparse_recorder_file.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace rizud;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Reads the recording's header and setup; a read error is printed and aborts the process, because
// no benchmark can run without them.
DataFileContent contentOf(const bench::RecorderFile& f)
{
    DataFileContent c;
    std::string error;
    if (!ReadDataFile(f.path, c, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return c;
}

// bytes written from a buffer of the table's first MiB, through stdio, then synced.
double plainWriteSeconds(const std::string& path, const std::string& from, uint64_t bytes)
{
    // The first MiB of the exported table, or all of it if shorter, is the pattern that is written
    // over and over.
    std::vector<char> head(1u << 20);
    std::FILE* in = std::fopen(from.c_str(), "rb");
    const size_t got = in ? std::fread(head.data(), 1, head.size(), in) : 0;
    if (in)
        std::fclose(in);
    // At least one byte, so that a missing or empty table still gives n above zero and the loop
    // ends.
    head.resize(std::max<size_t>(got, 1));
    // The clock starts after the pattern is read, so only opening, writing, flushing and syncing
    // count.
    const auto t0 = Clock::now();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    for (uint64_t done = 0; done < bytes;) {
        const size_t n = size_t(std::min<uint64_t>(head.size(), bytes - done));
        std::fwrite(head.data(), 1, n, out);
        done += n;
    }
    // Moves stdio's buffer into the file first, so that fsync covers every byte.
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    return since(t0);
}

void BM_TextExportOfAMinute(benchmark::State& state)
{
    const std::string dir = bench::benchFolder("files-export-bench-").string();
    // The recorder mode's highest rate for three channels; one minute of it sets the sample count.
    const double rate = maxRateFor(mmRec, 3);
    const auto samples = uint32_t(rate * 60);
    // Static, so the recording file is written only once per process.
    static const bench::RecorderFile f =
        bench::writeRecorderFile(dir, "minute.qx", 3, rate, samples, true);
    const DataFileContent content = contentOf(f);
    FileHandle file = FileHandle::openRead(f.path);
    const ChannelConversions conversions{};
    // First and last sample times, with the pre-trigger part before zero: e.g. 1,000 pre-trigger
    // samples at 100 kHz give t0 = -0.01 s, and t1 lies (samples - 1) / rate later, so the range
    // covers every sample.
    const double t0 = -double(content.streamSetup.PreTrigger) / rate;
    const double t1 = t0 + double(samples - 1) / rate;
    const NumberSeparators seps{".", ","};
    double exportTime = 0, writeTime = 0;
    StreamExportResult result;
    for (auto _ : state) {
        std::string error;
        const auto start = Clock::now();
        if (!SaveStreamTextTable(content, file, conversions, dir + "/minute.txt", "Время", 24, true,
                                 true, t0, t1, nullptr, error, &result, seps)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Only the export sets the manual iteration time; the plain write afterwards writes
        // exactly result.bytes as the baseline for x_write.
        exportTime = since(start);
        writeTime = plainWriteSeconds(dir + "/plain.txt", dir + "/minute.txt", result.bytes);
        state.SetIterationTime(exportTime);
    }
    state.counters["rate_hz"] = rate;
    state.counters["rows"] = double(result.rows);
    state.counters["MiB"] = double(result.bytes) / (1 << 20);
    state.counters["export_s"] = exportTime;
    state.counters["write_s"] = writeTime;
    state.counters["x_write"] = exportTime / writeTime;
    std::remove((dir + "/minute.txt").c_str());
    std::remove((dir + "/plain.txt").c_str());
}
BENCHMARK(BM_TextExportOfAMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The bytes offset .. offset + bytes of source copied to target, synced.
double copySeconds(const std::string& source, uint64_t offset, uint64_t bytes,
                   const std::string& target)
{
    const auto t0 = Clock::now();
    // Opening both files falls inside the timed span.
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(1u << 20);
    for (uint64_t done = 0; done < bytes;) {
        const size_t n = size_t(std::min<uint64_t>(block.size(), bytes - done));
        // Reads at absolute offsets and writes in order; a short read or write aborts instead of
        // reporting a time for a partial copy.
        if (::pread(in, block.data(), n, off_t(offset + done)) != ssize_t(n) ||
            ::write(out, block.data(), n) != ssize_t(n))
            std::abort();
        done += n;
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
    return since(t0);
}

void BM_SaveTenMinutesOfAnHour(benchmark::State& state)
{
    const std::string dir = bench::benchFolder("files-export-bench-").string();
    const double rate = 10000;
    static const bench::RecorderFile f =
        bench::writeRecorderFile(dir, "hour.qx", 3, rate, uint32_t(rate * 3600), true);
    const DataFileContent content = contentOf(f);
    double saveTime = 0, copyTime = 0;
    uint64_t partBytes = 0;
    for (auto _ : state) {
        RecordingState recording;
        recording.source = dsRecFile;
        recording.openFileName = f.path;
        recording.openFile = FileHandle::openRead(f.path);
        recording.dataOffset = content.dataOffset;
        DataFileWriteRequest r;
        r.fileName = dir + "/part.qx";
        r.selection = SelectionMode::Selection;
        r.view = content.view;
        // The view spans the whole hour in seconds, and the selection from 1200 s to 1800 s is the
        // ten minutes saved.
        r.view.RangeMin = 0;
        r.view.RangeMax = 3600;
        r.selStart = 1200;
        r.selEnd = 1800;
        r.streamSetup = content.streamSetup;
        std::string error;
        const auto start = Clock::now();
        if (!WriteDataFile(r, recording, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        saveTime = since(start);
        DataFileContent part;
        ReadDataFile(r.fileName, part, error);
        // The saved part's byte count, read back from its own file, so the baseline copies exactly
        // as many bytes.
        partBytes = part.streamSetup.StreamBytes;
        // Start of the selection in the source: 4.5 bytes per step for three channels at 1.5 bytes
        // each, so 1200 s at 10 kHz lies 54,000,000 bytes after the data offset.
        const uint64_t offset = content.dataOffset + uint64_t(std::nearbyint(4.5 * 1200 * rate));
        // Two copies of the same range make the baseline; they run after the timed save and stay
        // out of the iteration time.
        copyTime = copySeconds(f.path, offset, partBytes, dir + "/copy1.bin") +
                   copySeconds(f.path, offset, partBytes, dir + "/copy2.bin");
        state.SetIterationTime(saveTime);
    }
    state.counters["MiB"] = double(partBytes) / (1 << 20);
    state.counters["save_s"] = saveTime;
    state.counters["copy2_s"] = copyTime;
    state.counters["x_copy2"] = saveTime / copyTime;
}
BENCHMARK(BM_SaveTenMinutesOfAnHour)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
