// rizud-cli info: what a ".qx" file holds, read from its headers only.

#include "cli_support.h"

#include "files/channel_views.h"
#include "files/data_file_reader.h"
#include "files/recording_series.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace rizud::cli {

namespace {

using nlohmann::ordered_json;

// Elements of a packed record's array, copied out one by one (no reference into the record).
template <typename T> ordered_json array(const void* values, size_t count)
{
    // memcpy reads each element from a possibly unaligned packed field. values must span at least
    // count × sizeof(T) bytes.
    ordered_json a = ordered_json::array();
    for (size_t i = 0; i < count; ++i) {
        T v;
        std::memcpy(&v, static_cast<const uint8_t*>(values) + i * sizeof(T), sizeof v);
        a.push_back(v);
    }
    return a;
}

// Channel numbers 0 to 8 get their label, and any larger value prints "none".
std::string triggerChannelText(uint8_t channel)
{
    return channel <= 8 ? channelLabel(channel) : std::string("none");
}

// Reads eight doubles from each of the four calibration arrays. Both setup kinds use it, so frame
// and stream JSON share these keys.
ordered_json calibration(const void* offA, const void* offB, const void* gainA, const void* gainB)
{
    return {{"OffsetA", array<double>(offA, 8)},
            {"OffsetB", array<double>(offB, 8)},
            {"GainA", array<double>(gainA, 8)},
            {"GainB", array<double>(gainB, 8)}};
}

// Unary + turns each packed field into a plain value, so no reference binds to a packed member,
// and small integers become int. Range holds nine entries, one more than the other per-channel
// arrays.
ordered_json frameSetupJson(const TAdcFrameSetup& s)
{
    ordered_json j = {{"ChannelCount", +s.ChannelCount},
                      {"SlotCount", +s.SlotCount},
                      {"Enabled", array<uint8_t>(s.Enabled, 8)},
                      {"Range", array<uint8_t>(s.Range, 9)},
                      {"Rate", +s.Rate},
                      {"DoubleRate", +s.DoubleRate},
                      {"Length", +s.Length},
                      {"PreTrigger", +s.PreTrigger},
                      {"Edge", +s.Edge},
                      {"TriggerType", +s.TriggerType},
                      {"TriggerLevel", +s.TriggerLevel},
                      {"TriggerChannel", +s.TriggerChannel},
                      {"FrameBytes", +s.FrameBytes},
                      {"TriggerOffset", +s.TriggerOffset},
                      {"AddressMask", +s.AddressMask},
                      {"SlotChannel", array<uint8_t>(s.SlotChannel, 8)}};
    // update appends the calibration keys after the setup keys, keeping the printed key order.
    j.update(calibration(s.OffsetA, s.OffsetB, s.GainA, s.GainB));
    return j;
}

ordered_json streamSetupJson(const TAdcStreamSetup& s)
{
    ordered_json j = {{"ChannelCount", +s.ChannelCount},
                      {"Enabled", array<uint8_t>(s.Enabled, 8)},
                      {"Range", array<uint8_t>(s.Range, 9)},
                      {"Rate", +s.Rate},
                      {"WindowLength", +s.WindowLength},
                      {"PreTrigger", +s.PreTrigger},
                      {"StepBytes", +s.StepBytes},
                      {"StepBytesPlus", +s.StepBytesPlus},
                      {"PairBytesPlus", +s.PairBytesPlus},
                      {"TransferBytes", +s.TransferBytes},
                      {"Edge", +s.Edge},
                      {"TriggerType", +s.TriggerType},
                      {"LevelA", +s.LevelA},
                      {"LevelB", +s.LevelB},
                      {"TriggerChannel", +s.TriggerChannel},
                      {"LogicThreshold", +s.LogicThreshold},
                      {"SlotChannel", array<uint8_t>(s.SlotChannel, 8)}};
    j.update(calibration(s.OffsetA, s.OffsetB, s.GainA, s.GainB));
    // These two keys come after calibration, so they end the stream setup listing.
    j["StreamBytes"] = +s.StreamBytes;
    j["SampleCount"] = +s.SampleCount;
    return j;
}

// Reports from the headers already held in c. Only Frames mode reads the file, and then only the
// current frame's setup record.
ordered_json describe(const std::string& path, const DataFileContent& c, FileHandle& file)
{
    static const char* const modeNames[] = {"", "oscilloscope", "frames", "recorder"};
    const TFileViewHeader& v = c.view;
    ordered_json j;
    j["file"] = path;
    j["mode"] = modeNames[int(c.mode)];
    j["modeId"] = int(c.mode);

    ordered_json setup;
    double rate = 0;
    // Duration is stored in days, so × 86400 gives seconds (0.5 gives 43200 s). This header value
    // stays as the result for Frames mode. Osc and Stream replace it with samples divided by rate.
    double seconds = v.Duration * 86400;
    if (c.mode == DataFileMode::Osc) {
        setup = frameSetupJson(c.frameSetup);
        rate = c.frameSetup.Rate;
        j["samples"] = +c.frameSetup.Length;
        // A zero rate gives zero seconds instead of a division by zero. For example, 10000 samples
        // at 20000 Hz give 0.5 s.
        seconds = rate > 0 ? c.frameSetup.Length / rate : 0;
    } else if (c.mode == DataFileMode::Frames) {
        j["frames"] = c.frameIndex.frameCount();
        j["currentFrame"] = c.frameIndex.CurrentFrame;
        j["dataBytes"] = c.dataBytes;
        TAdcFrameSetup fs{};
        std::vector<uint8_t> samples;
        std::string error;
        // CurrentFrame counts from 1, and frame k's record starts at frameStart(k − 1) past
        // dataOffset. A k out of range or a failed read leaves setup null and writes no samples
        // key.
        const uint32_t k = c.frameIndex.CurrentFrame;
        // Only the shown frame's setup is read: its 315 bytes, not its samples.
        if (k >= 1 && k <= c.frameIndex.frameCount() &&
            file.readAt(c.dataOffset + c.frameIndex.frameStart(k - 1), &fs, sizeof fs)) {
            setup = frameSetupJson(fs);
            rate = fs.Rate;
            j["samples"] = +fs.Length;
        }
    } else {
        setup = streamSetupJson(c.streamSetup);
        rate = c.streamSetup.Rate;
        seconds = rate > 0 ? c.streamSetup.SampleCount / rate : 0;
        j["samples"] = +c.streamSetup.SampleCount;
        j["dataBytes"] = c.dataBytes;
    }
    j["rate"] = rate;
    j["duration"] = seconds;
    j["trigger"] = {{"on", bool(v.TriggerOn)},
                    {"edge", v.TriggerFalling ? "falling" : "rising"},
                    {"type", v.TriggerDif ? "dif" : "abs"},
                    {"channel", triggerChannelText(v.TriggerChannel)},
                    {"level", +v.TriggerLevel},
                    {"delta", fileString(v.TriggerDelta)}};
    ordered_json channels = ordered_json::array();
    for (const TFileChannelRecord& r : c.channels) {
        // A channel number above 8 shows "?" and counts as off, so ChannelOn is only indexed for 0
        // to 8.
        channels.push_back({{"channel", r.Channel <= 8 ? channelLabel(r.Channel) : "?"},
                            {"caption", fileString(r.Caption)},
                            {"on", r.Channel <= 8 && c.channelHead.ChannelOn[r.Channel] != 0},
                            {"range", +r.RangeKnob},
                            {"sourceId", fileString(r.SourceId)},
                            {"inverse", bool(r.Inverse)},
                            {"axis", {{"minimum", +r.Minimum}, {"maximum", +r.Maximum}}}});
    }
    j["activeTab"] = c.channelHead.ActiveTab;
    j["channels"] = channels;
    j["view"] = {{"RangeMin", +v.RangeMin},    {"RangeMax", +v.RangeMax},
                 {"RangeSpan", +v.RangeSpan},  {"ViewPos", +v.ViewPos},
                 {"ViewWidth", +v.ViewWidth},  {"ZoomStep", +v.ZoomStep},
                 {"RateKnob", +v.RateKnob},    {"RecordLength", +v.RecordLength},
                 {"PreTrigger", +v.PreTrigger}};
    // The ruler key appears only when the file has a ruler.
    if (c.hasRuler)
        j["ruler"] = {{"visible", bool(c.ruler.Visible)},
                      {"RulerMin", +c.ruler.RulerMin},
                      {"RulerMax", +c.ruler.RulerMax}};
    j["setup"] = setup;
    return j;
}

// Strings print without quotes. Numbers, booleans, null and arrays print as compact JSON.
std::string scalarText(const ordered_json& v)
{
    if (v.is_string())
        return v.get<std::string>();
    return v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Objects nest by two more spaces. An array whose first element is an object prints one line per
// element, with key=value pairs two spaces apart. Anything else prints as "key: value".
void printText(const ordered_json& j, int indent)
{
    const std::string pad(size_t(indent), ' ');
    for (const auto& [key, value] : j.items()) {
        if (value.is_object()) {
            std::cout << pad << key << ":\n";
            printText(value, indent + 2);
        } else if (value.is_array() && !value.empty() && value.front().is_object()) {
            std::cout << pad << key << ":\n";
            for (const auto& item : value) {
                std::string line;
                for (const auto& [k, field] : item.items())
                    line += (line.empty() ? "" : "  ") + k + "=" + scalarText(field);
                std::cout << pad << "  " << line << "\n";
            }
        } else {
            std::cout << pad << key << ": " << scalarText(value) << "\n";
        }
    }
}

} // namespace

void addInfoCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand("info", "Print what a .qx recording holds: mode, channels, "
                                           "rate, counts, duration, trigger and setup");
    struct Options {
        std::string file;
        bool json = false;
    };
    auto opt = std::make_shared<Options>();
    cmd->add_option("FILE", opt->file, "the .qx file")->required();
    cmd->add_flag("--json", opt->json, "print JSON");
    cmd->callback([opt] {
        DataFileContent content;
        FileHandle file;
        std::string error;
        // A nonzero status from openRecordingFile becomes the exit code.
        if (const int status = openRecordingFile(opt->file, content, file, error)) {
            fail(error, status);
            return;
        }
        // file stays open here, because describe reads the current frame's setup from it in Frames
        // mode.
        const ordered_json j = describe(opt->file, content, file);
        if (opt->json)
            std::cout << j.dump(2, ' ', false, ordered_json::error_handler_t::replace) << "\n";
        else
            printText(j, 0);
        exitStatus() = 0;
    });
}

} // namespace rizud::cli
