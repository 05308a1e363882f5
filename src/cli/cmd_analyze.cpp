// rizud-cli analyze: the ignition analysis of a recorder-mode ".qx" recording.

#include "cli_support.h"

#include "analysis/recording_analysis_input.h"
#include "analysis/secondary_analysis.h"
#include "analysis/start_checks.h"
#include "analysis/stream_block_source.h"
#include "base/ini_file.h"
#include "base/program_folder.h"
#include "catalogs/default_catalogs.h"
#include "files/channel_views.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>
#include <iostream>
#include <optional>

namespace rizud::cli {

namespace {

// Holds the analyze options as CLI11 parses them; channel numbers stay 1-based here and become
// 0-based only in run(), and the four optional amplitudes replace the settings-file values only
// when given.
struct Options {
    std::string file;
    std::string type = "classic";
    std::string order = "1-3-4-2";
    // Empty keeps the polarity defaults already in SecControls; see parsePolarity.
    std::string polarity;
    int negative = 1;
    int positive = 2;
    std::string sync = "logic";
    int cylinder = 1;
    std::string mode = "general";
    double advance = 0.0;
    std::optional<double> sparkMin, sparkMax, burnMin, burnMax;
    bool json = false;
    std::string report;
};

// JSON keys by parameter number, in the same order as the labels in printResults; setJson indexes
// it for every p below kSecParamCount.
const char* const kParamNames[] = {"breakdown", "burn",      "burn_time_ms",
                                   "dwell_ms",  "dwell_deg", "dwell_pct"};

// Local wall-clock time as HH:MM:SS for the start and end lines; the eight characters fit the
// 16-byte buffer with room for the terminator.
std::string timeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &tm);
    return text;
}

// Fills controls.positive slot by slot from '+' and '-', ignoring commas anywhere: "-,-,+,+" sets
// slots 0..3 to false, false, true, true, and "-+" sets the first two like "-,+". Empty text
// returns true and leaves the defaults; any other character, more signs than kMaxCylinders, or
// commas alone return false. Slots past the last sign keep their earlier values.
bool parsePolarity(const std::string& text, SecControls& controls)
{
    if (text.empty())
        return true;
    size_t slot = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',')
            continue;
        if ((c != '+' && c != '-') || slot >= kMaxCylinders)
            return false;
        controls.positive[slot++] = c == '+';
    }
    return slot > 0;
}

nlohmann::json statJson(const TParamStat& s)
{
    // A parameter with no values becomes JSON null rather than a row of zeros.
    if (s.count == 0)
        return nullptr;
    return {{"min", s.minimum}, {"mean", s.mean}, {"max", s.maximum}, {"count", s.count}};
}

nlohmann::json setJson(const StatSet& set, int slot)
{
    nlohmann::json j;
    for (int p = 0; p < kSecParamCount; ++p)
        j[kParamNames[p]] = statJson(set.stat[p][slot]);
    return j;
}

void printStat(const char* name, const TParamStat& s)
{
    if (s.count == 0)
        fmt::print("    {:<14} -\n", name);
    else
        fmt::print("    {:<14} min {:.4g}  mean {:.4g}  max {:.4g}  ({} values)\n", name, s.minimum,
                   s.mean, s.maximum, s.count);
}

// Prints the result lines, then the cylinder number, misfires and statistics for each order slot;
// waste statistics appear only when two inputs were analysed.
void printResults(const TSecondaryCalcPrm& p, const ResultList& list)
{
    for (const auto& line : list.lines())
        fmt::print("{}\n", line);
    const int n = p.snap.cylinders;
    const char* labels[] = {"breakdown", "burn voltage", "burn time ms",
                            "dwell ms",  "dwell deg",    "dwell %"};
    for (int k = 0; k < n; ++k) {
        fmt::print("slot {} cylinder {}: misfires {}\n", k + 1, p.snap.order[k], p.misfires[k]);
        fmt::print("  working:\n");
        for (int q = 0; q < kSecParamCount; ++q)
            printStat(labels[q], p.working.stat[q][k]);
        if (p.inputCount == 2) {
            fmt::print("  waste:\n");
            for (int q = 0; q < kSecParamCount; ++q)
                printStat(labels[q], p.waste.stat[q][k]);
        }
    }
    // lo = 0 means not yet set, and cycles without a positive speed are skipped: speeds 0, 900,
    // 750 give lo 750 and hi 900; with none positive, hi stays 0 and "-" is printed.
    double lo = 0, hi = 0;
    for (const TCycleRec& c : p.cycles) {
        if (c.speed <= 0)
            continue;
        lo = lo == 0 ? c.speed : std::min(lo, c.speed);
        hi = std::max(hi, c.speed);
    }
    fmt::print("cycles: {}\n", p.cycles.size());
    if (hi > 0)
        fmt::print("speed: {:.0f} .. {:.0f} rpm\n", lo, hi);
    else
        fmt::print("speed: -\n");
}

// When the analysis never started, only the lines and started=false are written, so the parameter
// set passed in that case is never read further.
nlohmann::json resultsJson(const TSecondaryCalcPrm& p, const ResultList& list, bool started)
{
    using nlohmann::json;
    json doc;
    doc["lines"] = list.lines();
    doc["started"] = started;
    if (!started)
        return doc;
    doc["aborted"] = p.aborted;
    doc["sample_rate"] = p.d.fs;
    json slots = json::array();
    for (int k = 0; k < p.snap.cylinders; ++k) {
        slots.push_back({{"slot", k},
                         {"cylinder", p.snap.order[k]},
                         {"working", setJson(p.working, k)},
                         {"waste", p.inputCount == 2 ? setJson(p.waste, k) : json(nullptr)},
                         {"misfires", p.misfires[k]}});
    }
    doc["slots"] = slots;
    json cycles = json::array();
    for (const TCycleRec& c : p.cycles) {
        // Per-cycle arrays are cut to the configured cylinder count.
        std::vector<int32_t> working(c.working.begin(), c.working.begin() + p.snap.cylinders);
        std::vector<int32_t> waste(c.waste.begin(), c.waste.begin() + p.snap.cylinders);
        cycles.push_back({{"speed", c.speed},
                          {"reference", c.reference},
                          {"working", working},
                          {"waste", waste}});
    }
    doc["cycles"] = cycles;
    json sparks;
    const char* names[] = {"negative", "positive"};
    // Input 0 is written as "negative" and input 1 as "positive"; positions are sample indices
    // converted with fs, so at fs 1000000 a burnSamples of 1500 gives burn_ms 1.5.
    for (int in = 0; in < p.inputCount; ++in) {
        json list = json::array();
        for (const TSparkRec& s : p.inputs[in].sparks)
            list.push_back({{"position", s.position},
                            {"time", s.position / p.d.fs},
                            {"interval", s.interval},
                            {"breakdown", s.breakdown},
                            {"burn", s.burnVoltage},
                            {"burn_ms", s.burnSamples / p.d.fs * 1000.0},
                            {"dwell_ms", s.dwellSamples / p.d.fs * 1000.0}});
        sparks[names[in]] = list;
    }
    doc["sparks"] = sparks;
    return doc;
}

// Prints the results and writes the report; false when the report could not be written.
bool finish(const Options& opt, const TSecondaryCalcPrm* p, const ResultList& list)
{
    // The report is written before anything is printed; a failed write goes to standard error, the
    // results are still printed, and only the return value carries the failure.
    bool reported = true;
    if (!opt.report.empty()) {
        std::string error;
        reported = list.saveReport(opt.report, error);
        if (!reported)
            std::cerr << "rizud-cli: " << oneLine(error) << "\n";
    }
    if (opt.json) {
        // Gives resultsJson a reference when p is null; with started false it returns before
        // reading it.
        static const TSecondaryCalcPrm empty;
        std::cout << resultsJson(p ? *p : empty, list, p != nullptr).dump(1) << "\n";
    } else if (p) {
        printResults(*p, list);
    } else {
        for (const auto& line : list.lines())
            fmt::print("{}\n", line);
    }
    return reported;
}

// Numbers the option checks let through (nan passes every range) or that only make sense
// together; refused with one line.
bool validNumbers(const Options& opt)
{
    // Written as a negated range so that nan, for which both comparisons are false, is refused.
    // fail() returns 105, never 0, so each refusal here returns false.
    if (!(opt.advance >= 0 && opt.advance <= 90))
        return fail("--advance must be a number of degrees in 0..90", 105) == 0;
    if (opt.cylinder < 1)
        return fail("--cylinder must be a cylinder number, 1 or more", 105) == 0;
    // Optional amplitudes are checked only when given; infinity is refused along with nan.
    for (const auto& [name, value] :
         {std::pair{"--spark-min", opt.sparkMin}, std::pair{"--spark-max", opt.sparkMax},
          std::pair{"--burn-min", opt.burnMin}, std::pair{"--burn-max", opt.burnMax}})
        if (value && !std::isfinite(*value))
            return fail(std::string(name) + " must be a number of volts", 105) == 0;
    // Equal minimum and maximum are accepted; only an inverted pair is refused.
    if (opt.sparkMin && opt.sparkMax && *opt.sparkMin > *opt.sparkMax)
        return fail("--spark-min is above --spark-max", 105) == 0;
    if (opt.burnMin && opt.burnMax && *opt.burnMin > *opt.burnMax)
        return fail("--burn-min is above --burn-max", 105) == 0;
    return true;
}

void run(const Options& opt)
{
    DataFileContent content;
    FileHandle file;
    std::string error;
    // openRecordingFile returns 0 on success; 3 is passed through and any other code becomes 1.
    if (const int code = openRecordingFile(opt.file, content, file, error); code != 0) {
        // A damaged file is 3 as for every command; 2 is kept for a start refused by the
        // checks, so a missing file is 1.
        fail(error, code == 3 ? 3 : 1);
        return;
    }
    // The report path is checked before the numbers and before the analysis, so nothing is written
    // over the recording.
    if (!opt.report.empty() && refuseOutputOverInput(opt.report, opt.file))
        return;
    if (!validNumbers(opt))
        return;
    SecControls controls;
    // Values outside the CLI11 member lists would fall back to General and Classic; the option
    // checks keep them from arriving.
    controls.mode = opt.mode == "single"       ? SecMode::SingleCylinder
                    : opt.mode == "sequential" ? SecMode::Sequential
                                               : SecMode::General;
    controls.ignitionType = opt.type == "dis"          ? IgnitionType::Dis
                            : opt.type == "individual" ? IgnitionType::Individual
                                                       : IgnitionType::Classic;
    controls.orderText = opt.order;
    controls.advance = opt.advance;
    controls.chNegative = opt.negative - 1;
    controls.chPositive = opt.positive - 1;
    controls.cylinderTrigger = opt.cylinder;
    if (opt.sync == "logic") {
        controls.chTrigger = kLogicChannel;
    } else {
        // A std::stoi that throws leaves ch at 0, which the range test refuses; a leading number
        // is taken as it stands, so "3x" gives 3 and chTrigger 2.
        int ch = 0;
        try {
            ch = std::stoi(opt.sync);
        } catch (...) {
        }
        if (ch < 1 || ch > 8) {
            fail("--sync must be \"logic\" or a channel number 1..8");
            return;
        }
        controls.chTrigger = ch - 1;
    }
    if (!parsePolarity(opt.polarity, controls)) {
        fail("--polarity must list \"+\" or \"-\" per order slot, e.g. -,-,+,+");
        return;
    }

    // The sensor catalog comes from the program folder, or the built-in table when it reads as
    // empty; an invalid firing order is not refused here but handed to the start checks.
    const std::string folder = programFolder();
    TCategorys catalog = loadSensorCatalog(folder);
    if (catalog.empty())
        catalog = defaultSensorCatalog();
    std::vector<int> parsed;
    const bool orderValid = parseFiringOrder(opt.order, controls.ignitionType, parsed);
    const StartCheckInput check = recordingStartCheckInput(content, catalog, controls, orderValid);

    ResultList list;
    // A refused start exits 2 only if the report was also written, otherwise 1; the lines are
    // printed either way.
    if (!runStartChecks(controls, check, list)) {
        exitStatus() = finish(opt, nullptr, list) ? 2 : 1;
        return;
    }

    // Analysis settings come from RiZud.ini in the program folder, then each amplitude given on
    // the command line overrides its value.
    IniFile ini(folder + "RiZud.ini");
    ini.load();
    SecRunSetup run;
    run.settings.read(ini);
    if (opt.sparkMin)
        run.settings.sparkAmpMin = *opt.sparkMin;
    if (opt.sparkMax)
        run.settings.sparkAmpMax = *opt.sparkMax;
    if (opt.burnMin)
        run.settings.burnAmpMin = *opt.burnMin;
    if (opt.burnMax)
        run.settings.burnAmpMax = *opt.burnMax;
    bool snapshotOrderValid = false;
    run.snap = buildSnapshot(controls, parsed, snapshotOrderValid);
    // Rate and total sample count come from the recording itself, so the offline run covers the
    // whole file.
    run.sampleRate = content.streamSetup.Rate;
    run.totalSamples = recordingSampleCount(content);
    run.negativePrefix = check.negativePrefix;

    // The source reads through file's descriptor, which stays open for the rest of run().
    StreamBlockSource source(recordingStreamRequest(content, catalog, file.fd()));
    SecondaryAnalysis analysis;
    // A failed start prints the lines it added and exits 1, whether or not the report was written.
    if (!analysis.start(run, list)) {
        finish(opt, nullptr, list);
        exitStatus() = 1;
        return;
    }
    list.addInfo(std::string(sec_text::kStartLine) + timeOfDay());
    analysis.runOffline(source, list);
    // The end line is added only when the run was not aborted; a run without cycles gets its own
    // explicit line.
    if (!analysis.aborted())
        list.addInfo(std::string(sec_text::kEndLine) + timeOfDay());
    if (analysis.prm().cycles.empty())
        list.addInfo(sec_text::kNoCycles);
    // stop() comes before finish, which reads prm() from the stopped analysis; exit 0 requires the
    // report to have been written when one was asked for.
    analysis.stop();
    exitStatus() = finish(opt, &analysis.prm(), list) ? 0 : 1;
}

} // namespace

void addAnalyzeCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand(
        "analyze", "Ignition analysis of a recorder-mode .qx recording: sparks, cylinders, "
                   "misfires. Exit status 0 when the analysis ran, 2 when a start check refused "
                   "it.");
    // The options live in a shared_ptr because CLI11 writes into them during parsing and the
    // callback runs after this function has returned.
    auto opt = std::make_shared<Options>();
    cmd->add_option("FILE", opt->file, "the .qx file")->required();
    cmd->add_option("--type", opt->type, "ignition type: classic, dis or individual")
        ->check(CLI::IsMember({"classic", "dis", "individual"}));
    cmd->add_option("--order", opt->order, "firing order, e.g. 1-3-4-2");
    cmd->add_option("--polarity", opt->polarity,
                    "DIS: spark polarity per order slot, e.g. -,-,+,+ (default - - + + - + ...)");
    cmd->add_option("--negative", opt->negative, "channel (1..8) of the negative input")
        ->check(CLI::Range(1, 8));
    cmd->add_option("--positive", opt->positive, "channel (1..8) of the positive input (DIS)")
        ->check(CLI::Range(1, 8));
    cmd->add_option("--sync", opt->sync,
                    "synchronisation channel: logic, or a channel number (refused by the checks)");
    cmd->add_option("--cylinder", opt->cylinder,
                    "synchronisation cylinder (general mode) or current cylinder");
    cmd->add_option("--mode", opt->mode, "general, single or sequential")
        ->check(CLI::IsMember({"general", "single", "sequential"}));
    // --advance and --cylinder carry no CLI11 check; validNumbers refuses their bad values with
    // status 105.
    cmd->add_option("--advance", opt->advance, "spark advance angle, degrees (0..90)");
    cmd->add_option("--spark-min", opt->sparkMin, "lowest breakdown amplitude, V (SparkAmpMin)")
        ->check(CLI::Range(0.1, 50000.0));
    cmd->add_option("--spark-max", opt->sparkMax, "highest breakdown amplitude, V (SparkAmpMax)")
        ->check(CLI::Range(0.1, 50000.0));
    cmd->add_option("--burn-min", opt->burnMin, "lowest burn amplitude, V (BurnAmpMin)")
        ->check(CLI::Range(0.01, 5000.0));
    cmd->add_option("--burn-max", opt->burnMax, "highest burn amplitude, V (BurnAmpMax)")
        ->check(CLI::Range(0.01, 5000.0));
    cmd->add_flag("--json", opt->json, "print everything as one JSON object");
    cmd->add_option("--report", opt->report, "write the result lines to this text file");
    cmd->callback([opt] { run(*opt); });
}

} // namespace rizud::cli
