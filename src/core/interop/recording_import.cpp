/*
 * Converts a CaptureSource into a stream recording in two passes over the source, which must
 * therefore rewind. chooseChannels maps capture channels to inputs and picks the logic input. scan
 * then finds each input's extremes and the sample count, and the rate, size and free-disk checks
 * follow. narrowestRange picks each input's range from the built-in calibration, and makeSetup
 * builds the stream header. writeStream rewinds and packs quantised counts into a scratch file.
 * WriteDataFile then builds the recording from that scratch file with the view from panelFor.
 * notes collects a line for each mapping, quantisation step and dropped channel.
 */
#include "interop/recording_import.h"

#include "acquisition/stream_pack.h"
#include "acquisition/swap_file.h"
#include "base/atomic_file.h"
#include "device/calibration.h"
#include "files/data_file_writer.h"
#include "files/panel_defaults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rizud {

namespace {

// Samples per read, in both the scan pass and the packing pass.
constexpr size_t kBlockSamples = 1u << 16;
// Window length in samples, shared by the stream setup and the panel view.
constexpr uint16_t kWindowLength = 1000;
// The recording's chunks before its stream, with room to spare.
constexpr uint64_t kImportHeadroom = 1u << 20;

// "3.18 GB", "512 KB": sizes a person reads at a glance (decimal units, as disks are sold).
std::string humanBytes(uint64_t bytes)
{
    // Values under 1000 stay exact ("999 bytes"). Otherwise three significant digits are shown,
    // e.g. 3180000000 gives "3.18 GB". u stops at 6, so EB is the last unit.
    static const char* const units[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
    double v = double(bytes);
    int u = 0;
    while (v >= 1000 && u < 6) {
        v /= 1000;
        ++u;
    }
    return u == 0 ? fmt::format("{} bytes", bytes) : fmt::format("{:.3g} {}", v, units[u]);
}

// analog[i] is the capture index feeding input i. logic stays -1 when there is no logic input.
struct Mapping {
    std::vector<int> analog; // capture channel of input 0, 1, ...
    int logic = -1;
};

bool chooseChannels(const CaptureSource& src, const ImportChoice& choice, Mapping& map,
                    std::vector<std::string>& notes, std::string& error)
{
    const auto& list = src.channels();
    // A named --logic channel must exist. Otherwise a channel named "L" is preferred, then the
    // first logic channel. The result may stay -1.
    if (!choice.logic.empty()) {
        map.logic = findCaptureChannel(src, choice.logic);
        if (map.logic < 0) {
            error = "--logic: the capture has no channel \"" + choice.logic + "\"";
            return false;
        }
    } else {
        map.logic = findCaptureChannel(src, "L");
        for (size_t i = 0; map.logic < 0 && i < list.size(); ++i)
            if (list[i].logic)
                map.logic = int(i);
    }
    if (!choice.channels.empty()) {
        for (const auto& name : choice.channels) {
            const int c = findCaptureChannel(src, name);
            if (c < 0) {
                error = "--channels: the capture has no channel \"" + name + "\"";
                return false;
            }
            // Logic channels and repeated names are refused, so each input gets a distinct analog
            // source.
            if (list[size_t(c)].logic) {
                error = "--channels: \"" + name + "\" is a logic channel (map it with --logic)";
                return false;
            }
            if (std::find(map.analog.begin(), map.analog.end(), c) != map.analog.end()) {
                error = "--channels names \"" + name + "\" twice";
                return false;
            }
            map.analog.push_back(c);
        }
    } else {
        // By default every non-logic channel is used, except one already taken as the logic input,
        // such as an analog channel named "L".
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i].logic && int(i) != map.logic)
                map.analog.push_back(int(i));
    }
    if (map.analog.empty()) {
        error = "the capture has no analog channel to import";
        return false;
    }
    if (map.analog.size() > size_t(kAnalogChannels)) {
        error = fmt::format("the capture has {} analog channels; choose up to 8 with --channels",
                            map.analog.size());
        return false;
    }
    std::string dropped;
    // Dropped channels are those used neither as analog nor as logic, e.g. a second logic channel.
    for (size_t i = 0; i < list.size(); ++i)
        if (int(i) != map.logic &&
            std::find(map.analog.begin(), map.analog.end(), int(i)) == map.analog.end())
            dropped += (dropped.empty() ? "" : ", ") + list[i].name;
    if (!dropped.empty())
        notes.push_back("dropped: " + dropped);
    return true;
}

// The values' extremes per chosen channel, and the sample count.
bool scan(CaptureSource& src, const Mapping& map, std::vector<double>& lo, std::vector<double>& hi,
          uint64_t& samples, std::string& error)
{
    // The limits start at +inf and -inf so the first value replaces both.
    lo.assign(map.analog.size(), HUGE_VAL);
    hi.assign(map.analog.size(), -HUGE_VAL);
    samples = 0;
    CaptureBlock block;
    while (true) {
        // A block with count 0 marks the end of the capture.
        if (!src.read(kBlockSamples, block, error))
            return false;
        if (block.count == 0)
            return true;
        for (size_t a = 0; a < map.analog.size(); ++a) {
            for (double v : block.values[size_t(map.analog[a])]) {
                // NaN or infinity is refused. samples here counts only earlier blocks, so the
                // reported position is the start of this block, hence "near".
                if (!std::isfinite(v)) {
                    error = fmt::format("channel \"{}\" holds a value that is not a number "
                                        "near sample {}",
                                        src.channels()[size_t(map.analog[a])].name, samples);
                    return false;
                }
                lo[a] = std::min(lo[a], v);
                hi[a] = std::max(hi[a], v);
            }
        }
        samples += block.count;
    }
}

// Volts held by both converters of input ch in range r.
void rangeSpan(const CalibrationTables& t, int r, int ch, double& low, double& high)
{
    // A value must fit both converters, so the span is the larger offset up to the smaller top.
    // A's top is 4095 counts × 16 = 0xFFF0 and B's is 2047 × 32 = 0xFFE0, matching the clamps in
    // writeStream.
    low = std::max(t.OffsetA[r][ch], t.OffsetB[r][ch]);
    high = std::min(t.OffsetA[r][ch] + t.GainA[r][ch] * 0xFFF0,
                    t.OffsetB[r][ch] + t.GainB[r][ch] * 0xFFE0);
}

int narrowestRange(const CalibrationTables& t, int ch, double lo, double hi)
{
    // Tries range indices from the last down to 0 and returns the first whose span holds lo..hi.
    // It returns -1 when even range 0 cannot.
    for (int r = kRangeCount - 1; r >= 0; --r) {
        double low = 0;
        double high = 0;
        rangeSpan(t, r, ch, low, high);
        if (lo >= low && hi <= high)
            return r;
    }
    return -1;
}

TAdcStreamSetup makeSetup(const CalibrationTables& t, const std::vector<int>& ranges, double rate,
                          uint32_t preTrigger, uint64_t samples)
{
    // Zero-initialised. Every Range slot first gets 4, and the used ones are then overwritten.
    TAdcStreamSetup s{};
    const int n = int(ranges.size());
    s.ChannelCount = uint8_t(n);
    for (auto& r : s.Range)
        r = 4;
    for (int ch = 0; ch < n; ++ch) {
        s.Enabled[ch] = 1;
        s.Range[ch] = uint8_t(ranges[size_t(ch)]);
        // Input c sits in slot c and carries the calibration of its chosen range.
        s.SlotChannel[ch] = uint8_t(ch);
        s.OffsetA[ch] = t.OffsetA[ranges[size_t(ch)]][ch];
        s.OffsetB[ch] = t.OffsetB[ranges[size_t(ch)]][ch];
        s.GainA[ch] = t.GainA[ranges[size_t(ch)]][ch];
        s.GainB[ch] = t.GainB[ranges[size_t(ch)]][ch];
    }
    s.Rate = rate;
    s.WindowLength = kWindowLength;
    s.PreTrigger = preTrigger;
    s.StepBytes = uint32_t(3 * n);
    s.StepBytesPlus = s.StepBytes + 2;
    // For example, n = 3 gives (4 × 3 / 2) + 2 = 8.
    s.PairBytesPlus = uint32_t((n + n % 2) * 3 / 2 + 2);
    s.TransferBytes = 65536;
    s.TriggerChannel = kNoTriggerChannel;
    s.LogicThreshold = uint16_t(std::clamp(ThresholdToCounts(t, 4, 2.5), 0, 65535));
    // Two 12-bit values pack into 3 bytes, and the total is rounded up to whole pairs plus 2
    // bytes. For example, 3 channels × 5 samples = 15 values, giving 8 pairs and 26 bytes.
    // importDiskNeed and the check in writeStream use the same figure.
    const uint64_t pairs = (uint64_t(n) * samples + 1) / 2;
    s.StreamBytes = uint32_t(3 * pairs + 2);
    s.SampleCount = uint32_t(samples);
    return s;
}

// Writes the packed stream of the second pass to a scratch file beside the output: an
// unnamed one that is never put in place, so nothing of it outlives the import.
bool writeStream(CaptureSource& src, const Mapping& map, const TAdcStreamSetup& s, AtomicFile& file,
                 const std::string& path, std::string& error)
{
    const int n = s.ChannelCount;
    double scaleA[kAnalogChannels];
    double scaleB[kAnalogChannels];
    for (int c = 0; c < n; ++c) {
        // A count is (v - offset) / (gain × 16) for A and / (gain × 32) for B, matching the spans
        // in rangeSpan.
        scaleA[c] = 1.0 / (s.GainA[c] * 16);
        scaleB[c] = 1.0 / (s.GainB[c] * 32);
    }
    StreamPacker packer;
    std::vector<uint8_t> out;
    CaptureBlock block;
    // j's parity picks the converter. With odd n an input alternates between A and B from step to
    // step.
    uint64_t j = 0; // stream sample index over all channels
    uint64_t written = 0;
    bool previousLogic = false;
    // Second pass: it starts again from the first sample that scan read.
    if (!src.rewind(error))
        return false;
    while (true) {
        if (!src.read(kBlockSamples, block, error))
            return false;
        if (block.count == 0)
            break;
        const std::vector<double>* logic =
            map.logic >= 0 ? &block.values[size_t(map.logic)] : nullptr;
        out.clear();
        out.reserve(block.count * size_t(n) * 3 / 2 + 3);
        for (size_t i = 0; i < block.count; ++i) {
            // Logic is high from 0.5 up, whatever kind of channel feeds it.
            const bool state = logic && (*logic)[i] >= 0.5;
            for (int c = 0; c < n; ++c, ++j) {
                const double v = block.values[size_t(map.analog[size_t(c)])][i];
                uint16_t q;
                if ((j & 1) == 0) {
                    q = uint16_t(
                        std::clamp(std::nearbyint((v - s.OffsetA[c]) * scaleA[c]), 0.0, 4095.0));
                } else {
                    // B keeps 11 bits: its lowest bit is the logic input.
                    q = uint16_t(2 * std::clamp(std::nearbyint((v - s.OffsetB[c]) * scaleB[c]), 0.0,
                                                2047.0));
                    // The decoder counts a pair's logic bit in the time step of its A sample,
                    // which is the step before when B opens a step.
                    if (c == 0 ? previousLogic : state)
                        q |= 1;
                }
                packer.push(q, out);
            }
            // Kept for the next step, whose first value may be a B that reports this step's logic.
            previousLogic = state;
        }
        if (!file.write(out.data(), out.size())) {
            error = "cannot write " + path;
            return false;
        }
        written += out.size();
    }
    out.clear();
    packer.finish(out);
    written += out.size();
    if (!file.write(out.data(), out.size())) {
        error = "cannot write " + path;
        return false;
    }
    // StreamBytes comes from the first pass's count, so a different count in this pass ends here.
    if (written != s.StreamBytes) {
        error = "the capture changed while it was read";
        return false;
    }
    return true;
}

// A fresh panel's view of the recording, each axis spanning its channel's range.
DataFileWriteRequest panelFor(const TAdcStreamSetup& s, const std::vector<std::string>& names,
                              bool logic, const std::string& logicName, const std::string& outPath)
{
    AcquisitionParams p;
    const int n = int(names.size());
    for (int ch = 0; ch < n; ++ch)
        p.enabled[ch] = 1;
    p.rate = s.Rate;
    p.length = kWindowLength;
    DataFileWriteRequest r = panelDefaultRequest(p, DataFileMode::Stream, 30);
    r.fileName = outPath;
    r.streamSetup = s;
    // Pre-trigger samples come before time zero. For example, PreTrigger 1000 at 1000 Hz puts the
    // first sample at -1 s.
    const double first = -double(s.PreTrigger) / s.Rate;
    const double last = first + double(s.SampleCount - 1) / s.Rate;
    setViewRange(r, first, last, double(s.SampleCount) / s.Rate / 86400);
    // The span is capped at one window, i.e. 999 sample intervals.
    r.view.RangeSpan = std::min(last - first, (kWindowLength - 1) / s.Rate);
    r.view.ViewWidth =
        s.SampleCount > 1 ? std::min(double(kWindowLength - 1) / (s.SampleCount - 1), 1.0) : 1.0;
    r.channelOn[kLogicInput] = logic ? 1 : 0;
    for (int ch = 0; ch < n; ++ch) {
        TFileChannelRecord& c = r.channels[size_t(ch)];
        // The axis spans ± the full scale of the chosen range.
        c.RangeKnob = c.Maximum = kRangeFullScale[s.Range[ch]];
        c.Minimum = -c.Maximum;
        setFileString(c.Caption, names[size_t(ch)]);
    }
    if (logic)
        setFileString(r.channels[kLogicInput].Caption, logicName);
    return r;
}

// The name as the recording keeps it (cut to the caption's length, letters outside code page
// 1251 replaced), with the original beside it when they differ.
std::string storedName(const std::string& name, bool withOriginal)
{
    // Round-trips the name through a fixed-size caption to learn exactly what the file will hold.
    TFileChannelRecord record{};
    setFileString(record.Caption, name);
    const std::string stored = fileString(record.Caption);
    if (!withOriginal || stored == name)
        return stored;
    // The result's closing quote pairs with the opening quote the caller puts before it.
    return stored + "\" (from \"" + name + "\")";
}

} // namespace

uint64_t importDiskNeed(uint64_t samples, int channels)
{
    // This is the stream size from makeSetup, doubled for the scratch and the recording, plus
    // headroom.
    const uint64_t stream = 3 * ((uint64_t(channels) * samples + 1) / 2) + 2;
    return 2 * stream + kImportHeadroom;
}

namespace {

// Refuses, with both figures, a recording that cannot be made or would not fit on the disk.
bool fitsRecordingAndDisk(uint64_t samples, int n, const ImportChoice& choice,
                          const std::string& outPath, std::string& error)
{
    const uint64_t bytes = 3 * ((uint64_t(n) * samples + 1) / 2) + 2;
    // Samples are also limited to INT32_MAX. The one-channel figure is at most limit × 2/3, since
    // one channel takes 1.5 bytes per sample.
    if (bytes > kSwapFileLimit || samples > uint64_t(INT32_MAX)) {
        error = fmt::format("{} samples of {} channels make a {} stream; a recording holds at "
                            "most {} ({} samples of one channel)",
                            samples, n, humanBytes(bytes), humanBytes(kSwapFileLimit),
                            std::min<uint64_t>(uint64_t(INT32_MAX), kSwapFileLimit * 2 / 3));
        return false;
    }
    const auto slash = outPath.find_last_of('/');
    // For example, "out.qx" gives ".", "/out.qx" gives "/" and "a/b.qx" gives "a".
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : outPath.substr(0, slash));
    // If statvfs fails, free stays at its maximum and the disk check passes.
    uint64_t free = UINT64_MAX;
    if (choice.freeSpace) {
        free = choice.freeSpace(folder);
    } else if (struct statvfs vfs{}; ::statvfs(folder.c_str(), &vfs) == 0) {
        // Counts the blocks available to unprivileged users, times the fragment size.
        free = uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
    }
    const uint64_t need = importDiskNeed(samples, n);
    if (need > free) {
        error = fmt::format("the import needs {} on the disk ({} samples of {} channels, written "
                            "once as scratch and once as the recording), but only {} are free "
                            "in {}",
                            humanBytes(need), samples, n, humanBytes(free), folder);
        return false;
    }
    return true;
}

} // namespace

bool importCapture(CaptureSource& src, const ImportChoice& choice, const std::string& outPath,
                   std::vector<std::string>& notes, std::string& error)
{
    notes.clear();
    error.clear();
    Mapping map;
    if (!chooseChannels(src, choice, map, notes, error))
        return false;
    // A session states its size: a huge one is refused before anything is decompressed.
    if (src.knownSamples() > 0 &&
        !fitsRecordingAndDisk(src.knownSamples(), int(map.analog.size()), choice, outPath, error))
        return false;
    std::vector<double> lo;
    std::vector<double> hi;
    uint64_t samples = 0;
    // Rewinds before the first pass. writeStream rewinds again for the second.
    if (!src.rewind(error) || !scan(src, map, lo, hi, samples, error))
        return false;
    if (samples == 0) {
        error = "the capture holds no samples";
        return false;
    }
    const double rate = src.rate();
    // Written as a negation so a NaN rate is refused too.
    if (!(rate >= kImportMinRate && rate <= kImportMaxRate)) {
        error = rate > 0 ? fmt::format("the sample rate {} Hz is outside what a recording can "
                                       "carry ({} Hz .. {} Hz)",
                                       rate, kImportMinRate, kImportMaxRate)
                         : "the capture's sample rate is unknown (give --rate)";
        return false;
    }
    const int n = int(map.analog.size());
    if (!fitsRecordingAndDisk(samples, n, choice, outPath, error))
        return false;
    const CalibrationTables& t = builtInCalibrationTables();
    std::vector<int> ranges;
    std::vector<std::string> names;
    for (int c = 0; c < n; ++c) {
        const CaptureChannel& ch = src.channels()[size_t(map.analog[size_t(c)])];
        const int r = narrowestRange(t, c, lo[size_t(c)], hi[size_t(c)]);
        if (r < 0) {
            // The limit said is the one applied: what the widest range's counts can hold.
            double low = 0;
            double high = 0;
            rangeSpan(t, 0, c, low, high);
            error = fmt::format("channel \"{}\" reaches {:g} .. {:g}, beyond the widest input "
                                "range (±{:g} V, whose counts hold {:.6g} .. {:.6g} on input {})",
                                ch.name, lo[size_t(c)], hi[size_t(c)], kRangeFullScale[0], low,
                                high, c + 1);
            return false;
        }
        ranges.push_back(r);
        names.push_back(ch.name);
        // With an even channel count an input always lands on the same converter.
        const bool usesA = n % 2 == 1 || c % 2 == 0;
        const bool usesB = n % 2 == 1 || c % 2 == 1;
        const double step =
            std::max(usesA ? t.GainA[r][c] * 16 : 0.0, usesB ? t.GainB[r][c] * 32 : 0.0);
        notes.push_back(fmt::format("\"{}\" -> channel {}: range ±{:g} V, step {:.6g} {}",
                                    storedName(ch.name, true), c + 1, kRangeFullScale[size_t(r)],
                                    step, ch.unit.empty() ? "V" : ch.unit));
    }
    const std::string logicName =
        map.logic >= 0 ? src.channels()[size_t(map.logic)].name : std::string();
    if (map.logic >= 0)
        notes.push_back("\"" + storedName(logicName, true) + "\" -> logic input L" +
                        (src.channels()[size_t(map.logic)].logic ? "" : " (1 from 0.5 up)"));
    notes.push_back(fmt::format("{} samples per channel at {:g} Hz, quantised to 12-bit counts "
                                "with the instrument's nominal calibration",
                                samples, rate));

    const double start = src.startTime();
    // A negative start time becomes pre-trigger samples, rounded and capped at the sample count.
    // For example, -0.002 s at 1000 Hz gives 2.
    const uint32_t preTrigger =
        start < 0 ? uint32_t(std::min<double>(std::nearbyint(-start * rate), double(samples))) : 0;
    const TAdcStreamSetup setup = makeSetup(t, ranges, rate, preTrigger, samples);
    const std::string scratchName = outPath + ".stream";
    AtomicFile scratch;
    if (!scratch.open(scratchName)) {
        error = "cannot create " + scratchName;
        return false;
    }
    if (!writeStream(src, map, setup, scratch, scratchName, error))
        return false;
    DataFileWriteRequest request = panelFor(setup, names, map.logic >= 0, logicName, outPath);
    RecordingState state;
    state.source = dsRecSwap;
    // scratch stays in scope until the return, so its file exists while WriteDataFile reads the
    // stream from it.
    state.swapFileName = scratch.readPath();
    return WriteDataFile(request, state, error);
}

} // namespace rizud
