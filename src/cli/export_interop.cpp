/*
 * Exports a selected recording as sigrok sessions or CSV files. openSelection opens the file, and
 * each job reads one frame's data through RecordingBlocks and passes it to writeSigrokSession or
 * writeCsv. A frames file with frame 0 selected becomes one file per frame; every other selection
 * gives one file. Each file written is added to `written` with its channel labels.
 */
#include "export_interop.h"

#include "cli_support.h"

#include "files/channel_views.h"
#include "files/raw_export.h"
#include "interop/csv_export.h"
#include "interop/recording_blocks.h"
#include "interop/sigrok_session_writer.h"

namespace rizud::cli {

bool runInteropExport(const RecordingSelection& selection, const std::string& format,
                      const std::string& out, std::vector<InteropFile>& written)
{
    OpenedSelection opened;
    if (!openSelection(selection, opened))
        return false;
    const DataFileContent& content = opened.content;
    std::string error;

    std::vector<std::pair<uint32_t, std::string>> jobs;
    // Frames are numbered from 1, so frame 0 stands for all frames, each named by
    // rawSeriesFileName with its number.
    if (content.mode == DataFileMode::Frames && selection.frame == 0)
        for (uint32_t k = 1; k <= content.frameIndex.frameCount(); ++k)
            jobs.emplace_back(k, rawSeriesFileName(out, std::to_string(k)));
    else
        jobs.emplace_back(selection.frame, out);
    // Every target is checked against the input before anything is written.
    for (const auto& job : jobs)
        if (refuseOutputOverInput(job.second, selection.file))
            return false;
    for (const auto& [frame, path] : jobs) {
        RecordingBlocks rec;
        if (!rec.open(content, opened.file, opened.conversions, frame, opened.from, opened.to,
                      error)) {
            fail(oneLine(error));
            return false;
        }
        const bool ok =
            format == "sr" ? writeSigrokSession(rec, path, error) : writeCsv(rec, path, error);
        if (!ok) {
            fail(oneLine(error));
            return false;
        }
        InteropFile f{path, {}};
        for (const auto& a : rec.analog())
            f.channels.push_back(channelLabel(a.channel));
        if (rec.hasLogic())
            f.channels.push_back(channelLabel(8));
        // A failure on a later frame leaves the earlier files on disk and listed in `written`.
        written.push_back(std::move(f));
    }
    return true;
}

} // namespace rizud::cli
