// rizud-cli record: records through the acquisition engines (instrument or simulator) and
// saves the recording as a ".qx" file: one oscilloscope frame, frames, or a recorder stream.

#include "cli_support.h"
#include "record_engine.h"

#include "acquisition/acquisition_params.h"
#include "acquisition/device_acquisition_link.h"
#include "acquisition/frame_engine.h"
#include "acquisition/frame_store.h"
#include "acquisition/recorder.h"
#include "base/ini_file.h"
#include "base/program_folder.h"
#include "base/ui_dispatcher.h"
#include "catalogs/saved_bindings.h"
#include "device/adc_setup.h"
#include "device/calibration.h"
#include "device/command_encoding.h"
#include "device/device_link.h"
#include "files/channel_views.h"
#include "files/data_file_writer.h"
#include "files/panel_defaults.h"
#include "sim/instrument.h"
#include "sim/signal_sources.h"
#include "sim/sim_transport.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace rizud::cli {

namespace {

using namespace std::chrono_literals;

// Turns the record sub-command's options into a checked plan, opens the instrument or the
// simulator, runs one of three acquisitions and writes the result as a .qx file through
// WriteDataFile. The callback of addRecordCommand notes whether --frames was given and calls
// runRecord. runRecord builds a RecordPlan with makePlan, loads the sensors and device settings
// and opens an InstrumentSession. It installs the engine and dispatches to recordOsc, recordFrames
// or recordStream, each driving an EventLoop until its engine reports the end. Frames and recorder
// streams pass through Swap.swp in the program folder.
struct RecordOptions {
    bool simulate = false;
    std::string mode;
    std::string channels;
    // The option is required, and makePlan refuses any value that is not a finite number above 0.
    double rate = 0;
    // In recorder mode this is the display window, not a record length.
    uint32_t length = 1000;
    uint32_t pretrigger = 0;
    // makePlan refuses values of 0 or below and only warns about values above the widest range.
    double rangeVolts = 30;
    std::string trigger = "none";
    std::string triggerChannel;
    double level = 0;
    std::string edge = "rising";
    // 0 means "not given": recordFrames then records 10 frames, or as many as --seconds allows.
    uint32_t frames = 0;
    // 0 means "not given"; the recorder then records 1 s.
    double seconds = 0;
    std::shared_ptr<EngineOptions> engine = std::make_shared<EngineOptions>(); // --engine
    std::string out;
    bool json = false;
    bool framesGiven = false; // --frames was on the command line (0 is then refused)
};

// What the options come to, checked.
struct RecordPlan {
    // makePlan overwrites this from the --mode text.
    DataFileMode mode = DataFileMode::Osc;
    AcquisitionParams params;
    // The sensors the panel binds its channels to: the file names them, and its trigger level
    // and axes are in their units.
    std::array<TSensorData, kAnalogChannels> sensors;
};

// Parses "1,2,L"; channels are numbered as on the panel's tabs.
bool parseChannel(const std::string& text, int& channel)
{
    // L maps to index 8, one past the analog inputs, so makePlan's `ch < kAnalogChannels` test
    // treats it as the logic input.
    if (text == "L" || text == "l") {
        channel = 8;
        return true;
    }
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '8') {
        // The digits '1'..'8' map to indexes 0..7, so "3" gives 2. Anything else is refused,
        // including "10" and the empty item of "1,,2".
        channel = text[0] - '1';
        return true;
    }
    return false;
}

bool makePlan(const RecordOptions& o, RecordPlan& plan)
{
    // The CLI check admits only osc, frame and rec, so every other value reaching here is "rec",
    // which maps to Stream.
    plan.mode = o.mode == "osc"     ? DataFileMode::Osc
                : o.mode == "frame" ? DataFileMode::Frames
                                    : DataFileMode::Stream;
    std::stringstream list(o.channels);
    std::string item;
    int count = 0;
    // L is accepted but neither enables a channel nor counts. A repeated channel such as "1,1"
    // enables it once and counts twice, which is harmless because count is only tested against
    // zero.
    while (std::getline(list, item, ',')) {
        int ch = 0;
        if (!parseChannel(item, ch))
            return fail("bad channel \"" + item + "\" in --channels (use 1..8 and L)") == 0;
        if (ch < kAnalogChannels) {
            plan.params.enabled[ch] = 1;
            ++count;
        }
    }
    if (count == 0)
        return fail("--channels needs at least one analog channel 1..8") == 0;
    // `!(rate > 0)` also refuses NaN, since every comparison with NaN is false; isfinite refuses
    // infinity.
    if (!(o.rate > 0) || !std::isfinite(o.rate))
        return fail("--rate must be a number of hertz above 0", 105) == 0;
    if (!std::isfinite(o.level))
        return fail("--level must be a number of volts", 105) == 0;
    if (!(o.rangeVolts > 0) || !std::isfinite(o.rangeVolts))
        return fail("--range must be a number of volts above 0", 105) == 0;
    // 0 passes because it stands for "not given"; only negative and non-finite values are refused.
    if (o.seconds < 0 || !std::isfinite(o.seconds))
        return fail("--seconds must be a number above 0", 105) == 0;
    // Without framesGiven, an explicit --frames 0 would look the same as the default.
    if (o.framesGiven && o.frames == 0)
        return fail("--frames must be 1 or more", 105) == 0;
    // This is only a warning: recording goes on with whatever range RangeIndexFor picks for the
    // asked volts.
    if (o.rangeVolts > kRangeFullScale[0])
        std::fprintf(stderr,
                     "rizud-cli: --range %g V is beyond the widest input range; "
                     "recording at ±%g V\n",
                     o.rangeVolts, kRangeFullScale[0]);
    AcquisitionParams& a = plan.params;
    a.setAllRanges(RangeIndexFor(o.rangeVolts));
    a.rate = o.rate;
    a.length = o.length;
    a.preTrigger = o.pretrigger;
    // The CLI allows only rising and falling, so any value other than "rising" is a falling edge.
    a.rising = o.edge == "rising";
    a.level = o.level;
    // abs maps to Level and dif to Differential; logic, the only value left, maps to Logic.
    if (o.trigger != "none") {
        a.trigger = o.trigger == "abs"   ? AdcTrigger::Level
                    : o.trigger == "dif" ? AdcTrigger::Differential
                                         : AdcTrigger::Logic;
        int ch = 0;
        if (o.triggerChannel.empty() || !parseChannel(o.triggerChannel, ch))
            return fail("--trigger " + o.trigger + " needs --trigger-channel 1..8 or L") == 0;
        // The logic trigger must use L and the others must use 1..8, so `--trigger abs
        // --trigger-channel L` is refused here.
        if ((a.trigger == AdcTrigger::Logic) != (ch == kLogicInput))
            return fail("the logic trigger takes channel L, the others 1..8") == 0;
        a.triggerChannel = uint8_t(ch);
        // --level serves as the logic threshold too, and it is also left in a.level.
        if (a.trigger == AdcTrigger::Logic)
            a.logicThreshold = o.level;
    }
    // Frame mode accepts either --frames or --seconds, since the CLI already refuses both
    // together. The recorder takes only --seconds, and osc mode takes neither.
    if (plan.mode == DataFileMode::Stream && o.frames != 0)
        return fail("--frames applies to --mode frame; the recorder takes --seconds") == 0;
    if (plan.mode == DataFileMode::Osc && (o.frames != 0 || o.seconds != 0))
        return fail("--mode osc records one frame; --frames and --seconds do not apply") == 0;
    return true;
}

// The instrument records at the nearest rate it can do; one that is far from the asked one
// (a rate beyond its limits) is said, so that nothing is changed silently.
void noteRateUsed(double asked, double used)
{
    // The tolerance is 1 % of the asked rate: asked 1000 Hz, 1005 Hz passes silently and 1020 Hz
    // is reported. A used rate of 0 or below is never reported.
    if (used > 0 && std::fabs(used - asked) > 0.01 * asked)
        std::fprintf(stderr,
                     "rizud-cli: --rate %g Hz is beyond what the instrument does here; "
                     "recorded at %g Hz\n",
                     asked, used);
}

// Demo signals of the simulator: a sine of its own on every analog input, a square wave on
// the logic input.
void installDemoSignals(sim::SimTransport& simulator)
{
    // Every analog input 0..7 gets its own SineSource, with both parameters growing with the input
    // index so that the traces differ.
    for (int input = 0; input < 8; ++input)
        simulator.setSource(input,
                            std::make_shared<sim::SineSource>(1.0 + input, 50.0 * (input + 1)));
    // Index 8 is the logic input, the same index parseChannel gives L.
    simulator.setSource(8, std::make_shared<sim::SquareSource>(0.0, 5.0, 25.0));
}

// Shows a single progress line on stderr, only when stderr is a terminal. The destructor calls
// finish, so the line is ended on every way out of the recording functions.
class TerminalProgress {
public:
    TerminalProgress() : m_tty(isatty(STDERR_FILENO) != 0) {}
    ~TerminalProgress() { finish(); }
    void show(const std::string& text)
    {
        if (!m_tty)
            return;
        // `\r` returns to the line's start, and the 60-column padding blanks out any longer text
        // shown before.
        std::fprintf(stderr, "\r%-60s", text.c_str());
        m_shown = true;
    }
    void finish()
    {
        if (m_shown)
            std::fprintf(stderr, "\n");
        m_shown = false;
    }

private:
    bool m_tty;
    bool m_shown = false;
};

// Records one frame into the engine's buffer; false with a message printed.
bool acquireFrame(FrameEngine& engine, EventLoop& loop)
{
    bool finished = false;
    // failed starts true, so a callback that never arrives counts as a failure.
    bool failed = true;
    if (!engine.StartFrameAcquisition(false, [&](bool f) {
            failed = f;
            finished = true;
        }))
        return fail("a frame acquisition is still under way") == 0;
    // The wait is the engine's expected duration plus a 5 s margin.
    const auto wait = std::chrono::milliseconds(engine.expectedDuration()) + 5s;
    if (!loop.runUntil([&] { return finished; }, wait)) {
        // After a timeout the frame is stopped, and the engine gets up to 2 s to report it while
        // the captured locals still exist.
        engine.StopFrameAcquisition();
        loop.runUntil([&] { return finished; }, 2s);
        // The seconds are shown rounded down: an expected 1500 ms gives a 6500 ms wait, printed as
        // "6 s".
        return fail("no frame within " + std::to_string(wait.count() / 1000) +
                    " s (no trigger?)") == 0;
    }
    if (failed)
        return fail("the instrument failed: " + deviceErrorText()) == 0;
    return true;
}

bool recordOsc(const RecordOptions& o, const RecordPlan& p, EventLoop& loop)
{
    FrameEngine engine(deviceAcquisitionLink(), loop.dispatcher());
    FillFrameSetup(p.params, workingCalibration(), engine.workingSetup());
    if (!acquireFrame(engine, loop))
        return false;
    // After showAcquired, the file is written from the displayed setup and samples, not from the
    // working buffer.
    engine.showAcquired();
    const TAdcFrameSetup& s = engine.displayedSetup();
    DataFileWriteRequest r = panelDefaultRequest(p.params, p.mode, o.rangeVolts, p.sensors);
    r.fileName = o.out;
    r.frameSetup = s;
    r.frameSamples = engine.displayedSamples().data();
    // The byte count is capped at the frame size, so a larger display buffer adds nothing beyond
    // the frame.
    r.frameSampleBytes = std::min<size_t>(engine.displayedSamples().size(), s.FrameBytes);
    noteRateUsed(o.rate, s.Rate);
    // The view runs from the first pre-trigger sample to the last sample, in seconds: Length 1000,
    // PreTrigger 200 and Rate 1000 give -0.2 to 0.799.
    setViewRange(r, -double(s.PreTrigger) / s.Rate, (double(s.Length) - 1 - s.PreTrigger) / s.Rate,
                 0);
    RecordingState state;
    state.source = dsOscMemory;
    std::string error;
    if (!WriteDataFile(r, state, error))
        return fail(oneLine(error)) == 0;
    return true;
}

bool recordFrames(const RecordOptions& o, const RecordPlan& p, EventLoop& loop)
{
    const std::string swap = programFolder() + "Swap.swp";
    FrameStore store;
    if (!store.create(swap))
        return fail(oneLine(store.errorText())) == 0;
    FrameEngine engine(deviceAcquisitionLink(), loop.dispatcher());
    FrameNavigation nav;
    TAdcFrameSetup last{};
    // An explicit --frames wins. With only --seconds the loop is bounded by time, and with neither
    // it records 10 frames.
    const uint32_t frames = o.frames ? o.frames : (o.seconds > 0 ? UINT32_MAX : 10);
    const auto start = std::chrono::steady_clock::now();
    TerminalProgress progress;
    for (uint32_t k = 0; k < frames; ++k) {
        // The clock is checked before each frame, so a frame started just before the deadline
        // still completes and the run can overrun by up to one frame.
        if (o.seconds > 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(o.seconds))
            break;
        // The working setup is refilled from the same plan before every frame.
        FillFrameSetup(p.params, workingCalibration(), engine.workingSetup());
        if (!acquireFrame(engine, loop))
            return false;
        // Each frame is stored from the working setup and the acquisition buffer; nav tracks the
        // count and the current frame.
        if (!store.StoreFrame(engine.workingSetup(), engine.acquisitionBuffer().data(), nav).ok)
            return fail(oneLine(store.errorText())) == 0;
        // The file header describes the frames with the last frame's setup.
        last = engine.workingSetup();
        progress.show("frame " + std::to_string(nav.count));
    }
    progress.finish();
    if (nav.count == 0)
        return fail("no frame was recorded") == 0;
    DataFileWriteRequest r = panelDefaultRequest(p.params, p.mode, o.rangeVolts, p.sensors);
    r.fileName = o.out;
    r.frameSetup = last;
    r.frameIndex.CurrentFrame = nav.current;
    r.frameIndex.entries = store.index();
    noteRateUsed(o.rate, last.Rate);
    setViewRange(r, -double(last.PreTrigger) / last.Rate,
                 (double(last.Length) - 1 - last.PreTrigger) / last.Rate, store.totalDuration());
    RecordingState state;
    state.source = dsFrameSwap;
    state.swapFileName = swap;
    // WriteDataFile receives a way to close the store; the capture by reference holds because
    // store lives until this function returns.
    state.releaseSwap = [&store] { store.close(); };
    std::string error;
    if (!WriteDataFile(r, state, error))
        return fail(oneLine(error)) == 0;
    return true;
}

// The ring's hold-backs: a warning line for the user and the figures for scripts.
void reportRingPressure(const RingPressure& pressure, nlohmann::ordered_json& summary)
{
    // Only a ring that fell behind prints a warning, but the figures always go into the JSON
    // summary.
    if (pressure.fellBehind())
        std::fprintf(stderr, "rizud-cli: warning: %s\n",
                     oneLine(ringPressureText(pressure)).c_str());
    summary["ring"] = {
        {"fullWaits", pressure.fullWaits},
        {"waitedSeconds", pressure.waitedSeconds},
        {"longestWaitSeconds", pressure.longestWaitSeconds},
        {"peakBacklogBytes", pressure.peakBacklog},
        {"ringBytes", pressure.ringBytes},
    };
}

bool recordStream(const RecordOptions& o, const RecordPlan& p, EventLoop& loop,
                  nlohmann::ordered_json& summary)
{
    const std::string swap = programFolder() + "Swap.swp";
    Recorder recorder(deviceAcquisitionLink(), loop.dispatcher());
    FillStreamSetup(p.params, workingCalibration(), recorder.workingSetup());
    bool done = false;
    RecorderStartError result = RecorderStartError::None;
    TerminalProgress progress;
    const RecorderStartError startError = recorder.StartRecorder(
        swap, false,
        [&](RecorderStartError error) {
            result = error;
            done = true;
        },
        [&](uint64_t, uint32_t samples) {
            progress.show(std::to_string(samples) + " samples");
            // On every progress report the sample count is shown and allowNextRedraw is called.
            recorder.allowNextRedraw();
        });
    if (startError != RecorderStartError::None)
        return fail("the recorder did not start: " +
                    oneLine(recorderErrorText(startError, 0, swap))) == 0;
    const double seconds = o.seconds > 0 ? o.seconds : 1.0;
    const auto start = std::chrono::steady_clock::now();
    // Until a trigger arrives, the stop test gives up after 30 s. After that it waits for the
    // wanted number of samples, which for 2 s at 1000 Hz is 2000.
    loop.runUntil(
        [&] {
            // The time counts from the trigger when there is one.
            if (p.params.trigger != AdcTrigger::None && !recorder.triggerTaken())
                return done || std::chrono::steady_clock::now() - start > 30s;
            const double rate = recorder.workingSetup().Rate;
            return done || (rate > 0 && recorder.availableSamples() >= seconds * rate);
        },
        std::chrono::milliseconds(int64_t(seconds * 1000) + 35000));
    // The recorder is stopped whether the loop ended by its test or by the cap, and the end
    // callback is then awaited for up to 10 s.
    recorder.StopRecorder();
    if (!loop.runUntil([&] { return done; }, 10s))
        return fail("the recorder did not stop") == 0;
    progress.finish();
    // Said even when the recording then failed: the user learns why data may be missing.
    reportRingPressure(recorder.ringPressure(), summary);
    // A recorder that received nothing gets its own message, which points to a trigger that never
    // came.
    if (result == RecorderStartError::NothingReceived)
        return fail("nothing was recorded (no trigger?)") == 0;
    if (result != RecorderStartError::None) {
        std::string text = "the recording failed: " + oneLine(recorder.startErrorText());
        if (result == RecorderStartError::DeviceReadFailed && !deviceErrorText().empty())
            text += " (" + oneLine(deviceErrorText()) + ")";
        return fail(text) == 0;
    }
    const TAdcStreamSetup& s = recorder.workingSetup();
    DataFileWriteRequest r = panelDefaultRequest(p.params, p.mode, o.rangeVolts, p.sensors);
    r.fileName = o.out;
    r.streamSetup = s;
    noteRateUsed(o.rate, s.Rate);
    // Time 0 is the trigger, so with PreTrigger 100 at 1000 Hz the view starts at -0.1 s. The
    // third value is the sample span divided by 86400, i.e. in days.
    const double first = -double(s.PreTrigger) / s.Rate;
    setViewRange(r, first, first + (double(s.SampleCount) - 1) / s.Rate,
                 double(s.SampleCount) / s.Rate / 86400);
    const double span = r.view.RangeSpan; // packed: no reference into the record
    // The span shown is limited to the display window.
    r.view.RangeSpan = std::min(span, (s.WindowLength - 1) / s.Rate);
    // The width is the fraction of the recording the window covers: WindowLength 1001 over
    // SampleCount 5001 gives 0.2. It is capped at 1, and a recording with one sample or none gets
    // 1.
    r.view.ViewWidth =
        s.SampleCount > 1 ? std::min(double(s.WindowLength - 1) / (s.SampleCount - 1), 1.0) : 1.0;
    r.streamOverview = &recorder.overview();
    RecordingState state;
    state.source = dsRecSwap;
    state.swapFileName = swap;
    std::string error;
    if (!WriteDataFile(r, state, error))
        return fail(oneLine(error)) == 0;
    summary["rate"] = s.Rate; // the rate used, not the one asked
    summary["samples"] = uint32_t(s.SampleCount);
    summary["streamBytes"] = uint32_t(s.StreamBytes);
    return true;
}

void runRecord(const RecordOptions& o)
{
    // Options are checked before the device is opened, so invalid options never touch the
    // instrument.
    RecordPlan plan;
    if (!makePlan(o, plan))
        return;
    plan.sensors = savedChannelSensors(programFolder());
    IniFile ini(programFolder() + "RiZud.ini");
    ini.load();
    const DeviceSettings settings = readDeviceSettings(ini, o.simulate);
    std::string error;
    bool ok = false;
    // The summary starts with the output and mode; recordStream adds the ring and stream figures.
    nlohmann::ordered_json summary = {{"out", o.out}, {"mode", o.mode}};
    {
        // The session lives only for this block, so the instrument stays open just while
        // recording.
        InstrumentSession session;
        if (!session.open(settings, error)) {
            fail("no instrument answered: " + oneLine(error));
            return;
        }
        if (auto simulator = installedSimulator())
            installDemoSignals(*simulator);
        EventLoop loop;
        // The engine gets the recording time, with 1 s when --seconds is absent.
        if (!installEngine(installedSimulator().get(), *o.engine, o.seconds > 0 ? o.seconds : 1.0))
            ok = false; // the simulated engine (record_engine.cpp) could not be set up
        else if (plan.mode == DataFileMode::Osc)
            ok = recordOsc(o, plan, loop);
        else if (plan.mode == DataFileMode::Frames)
            ok = recordFrames(o, plan, loop);
        else
            ok = recordStream(o, plan, loop, summary);
    } // the instrument is reset and closed here, before the ground truth is written
    ok = ok && writeGroundTruth(*o.engine);
    // The JSON summary is printed only after a successful recording.
    if (ok && o.json)
        std::cout << summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    // Only a full success sets status 0; otherwise the status is left as an earlier fail set it.
    if (ok)
        exitStatus() = 0;
}

} // namespace

void addRecordCommand(CLI::App& app)
{
    auto o = std::make_shared<RecordOptions>();
    auto* cmd = app.add_subcommand(
        "record", "Record from the instrument (or the simulator) and save a .qx file");
    cmd->add_flag("--simulate", o->simulate, "use the built-in simulator");
    cmd->add_option("--mode", o->mode, "osc (one frame), frame (frames) or rec (recorder)")
        ->required()
        ->check(CLI::IsMember({"osc", "frame", "rec"}));
    cmd->add_option("--channels", o->channels, "channels as on the panel's tabs, e.g. 1,2,L")
        ->required();
    cmd->add_option("--rate", o->rate, "sampling rate per channel, Hz")->required();
    cmd->add_option("--length", o->length, "record length in samples (recorder: display window)")
        ->capture_default_str();
    cmd->add_option("--pretrigger", o->pretrigger, "pre-trigger samples")->capture_default_str();
    cmd->add_option("--range", o->rangeVolts, "input range of all channels, volts (full scale)")
        ->capture_default_str();
    cmd->add_option("--trigger", o->trigger, "none, abs, dif or logic")
        ->capture_default_str()
        ->check(CLI::IsMember({"none", "abs", "dif", "logic"}));
    cmd->add_option("--trigger-channel", o->triggerChannel, "trigger channel 1..8 or L");
    cmd->add_option("--level", o->level,
                    "trigger level, volts (dif: the difference; logic: the threshold)");
    cmd->add_option("--edge", o->edge, "rising or falling")
        ->capture_default_str()
        ->check(CLI::IsMember({"rising", "falling"}));
    auto* frames = cmd->add_option("--frames", o->frames, "frames to record (--mode frame)");
    auto* seconds = cmd->add_option("--seconds", o->seconds, "seconds to record");
    // --frames and --seconds cannot both be given.
    frames->excludes(seconds);
    cmd->add_option("--out", o->out, "the .qx file to write")->required();
    cmd->add_flag("--json", o->json,
                  "print what was recorded as JSON (recorder: with how far the ring fell behind)");
    addEngineOptions(cmd, *o->engine);
    cmd->callback([o, frames] {
        // Counting the occurrences of --frames tells an explicit 0 from the default, which
        // o->frames alone cannot.
        o->framesGiven = frames->count() > 0;
        runRecord(*o);
    });
}

} // namespace rizud::cli
