// rizud-cli export: a recording's values as a text table, raw doubles or a spreadsheet.

#include "cli_support.h"

#include "base/program_folder.h"
#include "files/channel_views.h"
#include "files/raw_export.h"
#include "files/recording_series.h"
#include "files/spreadsheet_export.h"
#include "files/text_table.h"

#include <cmath>
#include <limits>

namespace rizud::cli {

namespace {

// The navigation bar's axis name, the x title of every export.
const char* const kTimeAxisTitle = "Время";
constexpr int kColumnWidth = 24;
// Raw doubles of a stream are decoded whole; beyond this many samples per channel the range
// must be narrowed.
constexpr uint64_t kMaxRawSamples = 32u * 1024 * 1024;

struct Options {
    std::string file;
    std::string format;
    std::string out;
    double from = std::numeric_limits<double>::quiet_NaN();
    double to = std::numeric_limits<double>::quiet_NaN();
    uint32_t frame = 0;
};

uint64_t decodeLimit(const std::string& format, size_t channels)
{
    if (format == "xls")
        return kSpreadsheetMaxValues + 1;
    if (format == "txt") // the table ends at its ceiling anyway
        return kTextTableCeiling / ((kColumnWidth + 1) * (channels + 2)) + 2;
    return kMaxRawSamples + 1;
}

void run(const Options& opt)
{
    DataFileContent content;
    FileHandle file;
    std::string error;
    if (const int status = openRecordingFile(opt.file, content, file, error)) {
        fail(error, status);
        return;
    }
    if (opt.frame != 0 && content.mode != DataFileMode::Frames) {
        fail("--frame applies to frame recordings only; this file is not one");
        return;
    }
    if (!std::isnan(opt.from) && !std::isnan(opt.to) && opt.from >= opt.to) {
        fail("impossible range: --from must be below --to");
        return;
    }

    ChannelView views[8];
    channelViewsFromCatalog(content, loadSensorCatalog(programFolder()), views);

    const bool ranged = !std::isnan(opt.from) || !std::isnan(opt.to);
    const double from = std::isnan(opt.from) ? -std::numeric_limits<double>::infinity()
                                             : opt.from;
    const double to = std::isnan(opt.to) ? std::numeric_limits<double>::infinity() : opt.to;
    RecordingSeries rec;
    if (!loadRecordingSeries(content, file, views, opt.frame, ranged ? from : 1,
                             ranged ? to : 0, decodeLimit(opt.format, content.channels.size()),
                             rec, error)) {
        fail(error);
        return;
    }
    if (opt.format == "dbl" && rec.truncated) {
        fail("the range holds more than " + std::to_string(kMaxRawSamples) +
             " samples per channel; narrow it with --from/--to");
        return;
    }
    const double min = std::max(from, rec.firstTime);
    const double max = std::min(to, rec.lastTime);
    if (min >= max) {
        fail("impossible range: the recording spans " + std::to_string(rec.firstTime) + " .. " +
             std::to_string(rec.lastTime) + " s");
        return;
    }

    SeriesList list;
    for (const PlainSeries& s : rec.series)
        list.push_back(&s);
    bool ok = false;
    if (opt.format == "txt")
        ok = SaveTextTable(opt.out, list, kTimeAxisTitle, kColumnWidth, true, true, min, max,
                           error);
    else if (opt.format == "dbl")
        ok = SaveRawSeries(opt.out, list, kTimeAxisTitle, true, min, max, error);
    else
        ok = SaveSpreadsheet(opt.out, list, kTimeAxisTitle, true, min, max, error);
    if (!ok) {
        fail(oneLine(error));
        return;
    }
    exitStatus() = 0;
}

} // namespace

void addExportCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand(
        "export", "Export a .qx recording's values (volts, or sensor units where the program "
                  "folder's sensor catalog binds the channel's sensor)");
    auto opt = std::make_shared<Options>();
    cmd->add_option("FILE", opt->file, "the .qx file")->required();
    cmd->add_option("--format", opt->format, "txt (text table), dbl (raw doubles, one file per "
                                             "column) or xls (spreadsheet)")
        ->required()
        ->check(CLI::IsMember({"txt", "dbl", "xls"}));
    cmd->add_option("--from", opt->from, "start, seconds on the recording's axis (0 = trigger)");
    cmd->add_option("--to", opt->to, "end, seconds on the recording's axis");
    cmd->add_option("--frame", opt->frame, "frame number (1-based) of a frame recording")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--out", opt->out, "output file")->required();
    cmd->callback([opt] { run(*opt); });
}

} // namespace rizud::cli
