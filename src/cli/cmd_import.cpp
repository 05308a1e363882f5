// rizud-cli import: a capture of another tool (sigrok session or CSV) becomes a recorder-mode
// ".qx" recording.

#include "cli_support.h"

#include "base/file_handle.h"
#include "interop/csv_capture_reader.h"
#include "interop/recording_import.h"
#include "interop/sigrok_session_reader.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace rizud::cli {

namespace {

// rate stays 0 unless --rate is given. channels is split from one comma-separated option.
struct ImportOptions {
    std::string capture;
    std::string out;
    std::vector<std::string> channels;
    std::string logic;
    double rate = 0;
};

// Recognises a ZIP archive by its local-file-header signature "PK\3\4". A file that is shorter
// than four bytes or unreadable gives false, and is then read as CSV.
bool isZip(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    return in.gcount() == 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

void runImport(const ImportOptions& o)
{
    int code = 0;
    // The capture is opened only to check that it is a regular file that can be opened, failing
    // with status 2 otherwise. The descriptor is closed at once, and the readers reopen the file
    // by path.
    const int fd = openRegularFile(o.capture, code);
    if (fd < 0) {
        fail("cannot open " + o.capture + ": " + openErrorText(code), 2);
        return;
    }
    ::close(fd);
    if (refuseOutputOverInput(o.out, o.capture))
        return;
    // Zero passes, because it stands for no --rate given. Only a negative value is refused, with
    // status 105.
    if (o.rate < 0) {
        fail("--rate must be above 0 Hz", 105);
        return;
    }
    std::string error;
    std::unique_ptr<CaptureSource> source;
    // A ZIP is read as a sigrok session, anything else as CSV. --rate reaches only the CSV reader.
    if (isZip(o.capture)) {
        auto sr = std::make_unique<SigrokSessionReader>();
        if (!sr->openFile(o.capture, error)) {
            fail(error);
            return;
        }
        source = std::move(sr);
    } else {
        auto csv = std::make_unique<CsvCaptureReader>();
        if (!csv->openFile(o.capture, o.rate, error)) {
            fail(error);
            return;
        }
        source = std::move(csv);
    }
    ImportChoice choice;
    choice.channels = o.channels;
    choice.logic = o.logic;
    std::vector<std::string> notes;
    // The notes are printed to stderr only after a successful import. On failure only the error is
    // reported.
    if (!importCapture(*source, choice, o.out, notes, error)) {
        fail(error);
        return;
    }
    for (const auto& line : notes)
        std::fprintf(stderr, "rizud-cli: %s\n", line.c_str());
    exitStatus() = 0;
}

} // namespace

void addImportCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand(
        "import", "Turn a sigrok session (.sr) or a CSV capture into a recorder .qx recording");
    auto o = std::make_shared<ImportOptions>();
    cmd->add_option("CAPTURE", o->capture, "the sigrok session or CSV file")->required();
    cmd->add_option("--out", o->out, "the .qx file to write")->required();
    cmd->add_option("--channels", o->channels,
                    "analog channels to take, by name, in input order (at most 8)")
        ->delimiter(',');
    cmd->add_option("--logic", o->logic,
                    "the channel for the logic input (default: one named L, else the first "
                    "logic channel)");
    cmd->add_option("--rate", o->rate, "CSV: samples per second when the file has no time column");
    cmd->callback([o] { runImport(*o); });
}

} // namespace rizud::cli
