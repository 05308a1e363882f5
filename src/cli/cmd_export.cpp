// rizud-cli export: a recording's values as a text table, raw doubles or a spreadsheet.

#include "cli_support.h"
#include "export_interop.h"
#include "recording_selection.h"

#include "base/unit_texts.h"
#include "files/channel_views.h"

#include "files/raw_export.h"
#include "files/recording_series.h"
#include "files/spreadsheet_export.h"
#include "files/stream_exports.h"
#include "files/text_table.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>

namespace rizud::cli {

namespace {

// The navigation bar's axis name, the x title of every export.
const char* const kTimeAxisTitle = unit_text::TimeAxis;
// Character width of each text-table column, passed to both text writers; decodeLimit also uses it
// to estimate how many rows fit under the text table ceiling, so a change here moves that estimate
// too.
constexpr int kColumnWidth = 24;
// Raw doubles of a stream are decoded whole; beyond this many samples per channel the range
// must be narrowed.
constexpr uint64_t kMaxRawSamples = 32u * 1024 * 1024;

// Parsed command-line values: addExportCommand fills one shared instance and run reads it when the
// callback fires. CLI11 has already checked that format is one of txt, dbl, xls, sr or csv.
struct Options {
    RecordingSelection selection;
    std::string format;
    std::string out;
    bool json = false;
};

// Which file holds which column: raw doubles make one file per column, the other formats
// one file with every channel.
void printFiles(const Options& opt, const RecordingSeries& rec,
                const std::vector<RawSeriesFile>& raw)
{
    // Finds a series' index by pointer subtraction against rec.series, so the pointer must point
    // into that same vector. The index then picks the matching entry of rec.channels, which is
    // read as parallel to rec.series.
    const auto channelOf = [&rec](const PlainSeries* s) {
        return channelLabel(rec.channels[size_t(s - rec.series.data())]);
    };
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    if (opt.format == "dbl") {
        for (const RawSeriesFile& f : raw) {
            nlohmann::ordered_json j;
            // A raw file without a series is the time column, labelled x and titled with the time
            // axis name.
            if (f.series) {
                j["channel"] = channelOf(f.series);
                j["title"] = f.series->shownTitle();
            } else {
                j["channel"] = "x";
                j["title"] = kTimeAxisTitle;
            }
            j["path"] = f.path;
            files.push_back(j);
        }
    } else {
        // Every non-raw format gives a single entry that lists all channels under the path given
        // by --out.
        nlohmann::ordered_json channels = nlohmann::ordered_json::array();
        for (const PlainSeries& s : rec.series)
            channels.push_back(channelOf(&s));
        files.push_back({{"channels", channels}, {"path", opt.out}});
    }
    // With --json the list is printed for every format. The replace error handler swaps invalid
    // UTF-8 in titles or paths instead of letting dump throw.
    if (opt.json) {
        const nlohmann::ordered_json j = {{"format", opt.format}, {"files", files}};
        std::printf("%s\n",
                    j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return;
    }
    if (opt.format != "dbl")
        return; // the one file is the one named on the command line
    // Without --json only dbl prints, one tab-separated channel and path line per written file.
    for (const auto& f : files)
        std::printf("%s\t%s\n", f["channel"].get<std::string>().c_str(),
                    f["path"].get<std::string>().c_str());
}

// Caps how many samples per channel loadSelection decodes. xls and dbl allow one more than their
// own ceiling. For txt the cap is the text ceiling over one row's characters: channels plus two
// columns, each kColumnWidth wide plus one separator. For example, 3 channels give 25 × 5 = 125
// characters per row, so the cap is kTextTableCeiling / 125 + 2.
uint64_t decodeLimit(const std::string& format, size_t channels)
{
    if (format == "xls")
        return kSpreadsheetMaxValues + 1;
    if (format == "txt") // the table ends at its ceiling anyway
        return kTextTableCeiling / ((kColumnWidth + 1) * (channels + 2)) + 2;
    return kMaxRawSamples + 1;
}

// A recorder stream's table is written block by block, so no ceiling cuts it. False when the
// recording is not a stream (the series export takes it); every outcome else is reported.
bool streamTextExport(const Options& opt)
{
    OpenedSelection opened;
    // A failed open returns true, which stops run from trying the series export. No message is
    // printed here.
    if (!openSelection(opt.selection, opened))
        return true;
    // Only non-stream files return false, so run goes on to the series export for them.
    if (opened.content.mode != DataFileMode::Stream)
        return false;
    RecordingSeries outline;
    // The outline gives the time span for clipping and the channel list for printFiles.
    // SaveStreamTextTable reads and writes the samples itself.
    if (!streamSeriesOutline(opened.content, opened.conversions, outline)) {
        fail("the stream holds no samples");
        return true;
    }
    double min = 0, max = 0;
    // A false clip ends the export with the exit status unchanged and no message here.
    if (!clipSelection(opt.selection, outline.firstTime, outline.lastTime, min, max))
        return true;
    std::string error;
    if (!SaveStreamTextTable(opened.content, opened.file, opened.conversions, opt.out,
                             kTimeAxisTitle, kColumnWidth, true, true, min, max, nullptr, error)) {
        fail(oneLine(error));
        return true;
    }
    // An empty raw list is enough, because printFiles only uses it for dbl.
    printFiles(opt, outline, {});
    exitStatus() = 0;
    return true;
}

void run(const Options& opt)
{
    // Checked before any format branch, so the interop exports cannot write over the recording
    // they read either.
    if (refuseOutputOverInput(opt.out, opt.selection.file))
        return;
    // sigrok and CSV go through the interop writer, which reports every file it wrote. These
    // formats never reach the series path below.
    if (opt.format == "sr" || opt.format == "csv") {
        std::vector<InteropFile> written;
        if (!runInteropExport(opt.selection, opt.format, opt.out, written))
            return;
        nlohmann::ordered_json files = nlohmann::ordered_json::array();
        for (const auto& f : written)
            files.push_back({{"channels", f.channels}, {"path", f.path}});
        // Without --json nothing is printed on success.
        if (opt.json)
            std::printf("%s\n", nlohmann::ordered_json{{"format", opt.format}, {"files", files}}
                                    .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                                    .c_str());
        exitStatus() = 0;
        return;
    }
    // For streams, streamTextExport finishes txt whatever the outcome. For other files it returns
    // false and the series path below writes the table.
    if (opt.format == "txt" && streamTextExport(opt))
        return;
    SelectedRecording selected;
    const auto limit = [&opt](size_t channels) { return decodeLimit(opt.format, channels); };
    // A truncated dbl load is refused instead of being written in part. Truncated loads for txt
    // and xls pass.
    const auto rawFits = [&opt](const RecordingSeries& rec) {
        if (opt.format == "dbl" && rec.truncated) {
            fail("the range holds more than " + std::to_string(kMaxRawSamples) +
                 " samples per channel; narrow it with --from/--to");
            return false;
        }
        return true;
    };
    if (!loadSelection(opt.selection, limit, selected, rawFits))
        return;
    const RecordingSeries& rec = selected.rec;
    const double min = selected.min;
    const double max = selected.max;
    std::string error;

    // The writers get pointers into rec.series, so selected must outlive list.
    SeriesList list;
    for (const PlainSeries& s : rec.series)
        list.push_back(&s);
    // Every per-column raw file name is checked against the input before any file is written.
    if (opt.format == "dbl")
        for (const std::string& suffix : rawSeriesSuffixes(list, kTimeAxisTitle, true))
            if (refuseOutputOverInput(rawSeriesFileName(opt.out, suffix), opt.selection.file))
                return;
    bool ok = false;
    std::vector<RawSeriesFile> raw;
    if (opt.format == "txt")
        ok =
            SaveTextTable(opt.out, list, kTimeAxisTitle, kColumnWidth, true, true, min, max, error);
    else if (opt.format == "dbl")
        ok = SaveRawSeries(opt.out, list, kTimeAxisTitle, true, min, max, error, &raw);
    else
        ok = SaveSpreadsheet(opt.out, list, kTimeAxisTitle, true, min, max, error);
    if (!ok) {
        fail(oneLine(error));
        return;
    }
    printFiles(opt, rec, raw);
    // Success is set only here and in the early interop and stream branches, so every failing
    // return keeps the previous exit status.
    exitStatus() = 0;
}

} // namespace

// The options live in a shared_ptr captured by the callback, so they outlive this function until
// CLI11 parses the command line and runs it.
void addExportCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand(
        "export", "Export a .qx recording's values (volts, or sensor units where the program "
                  "folder's sensor catalog binds the channel's sensor)");
    auto opt = std::make_shared<Options>();
    opt->selection.addOptions(cmd);
    cmd->add_option("--format", opt->format,
                    "txt (text table), dbl (raw doubles, one file per column), xls "
                    "(spreadsheet), sr (sigrok session) or csv (for other tools)")
        ->required()
        ->check(CLI::IsMember({"txt", "dbl", "xls", "sr", "csv"}));
    cmd->add_option("--out", opt->out, "output file")->required();
    cmd->add_flag("--json", opt->json, "print the written files and their channels as JSON");
    cmd->callback([opt] { run(*opt); });
}

} // namespace rizud::cli
