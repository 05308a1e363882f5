/*
 * Turns the shared FILE, --from, --to and --frame options into a decoded recording. openSelection
 * checks the range and the frame against the file and binds the sensors. loadRecordingSeries then
 * decodes the asked stretch. clipSelection narrows that stretch to the span actually decoded.
 * loadSelection runs these steps in that order and stops at the first failure. NaN in from or to
 * means the option was not given.
 */
#include "recording_selection.h"

#include "cli_support.h"

#include "base/program_folder.h"
#include "files/channel_views.h"

#include <algorithm>
#include <cmath>

namespace rizud::cli {

void RecordingSelection::addOptions(CLI::App* cmd)
{
    cmd->add_option("FILE", file, "the .qx file")->required();
    cmd->add_option("--from", from, "start, seconds on the recording's axis (0 = trigger)");
    cmd->add_option("--to", to, "end, seconds on the recording's axis");
    cmd->add_option("--frame", frame, "frame number (1-based) of a frame recording")
        ->check(CLI::PositiveNumber);
}

bool openSelection(const RecordingSelection& selection, OpenedSelection& out)
{
    // Both bounds given and not rising, for example --from 2 --to 2, is refused before the file is
    // even opened. A NaN makes this test false.
    if (!std::isnan(selection.from) && !std::isnan(selection.to) &&
        selection.from >= selection.to) {
        fail("impossible range: --from must be below --to");
        return false;
    }
    std::string error;
    // A nonzero status is the failure and goes to fail() together with the message.
    if (const int status = openRecordingFile(selection.file, out.content, out.file, error)) {
        fail(error, status);
        return false;
    }
    // Frame 0 means --frame was not given, since the option's check allows only positive numbers.
    if (selection.frame != 0 && out.content.mode != DataFileMode::Frames) {
        fail("--frame applies to frame recordings only; this file is not one");
        return false;
    }
    out.conversions = channelConversions(out.content, loadSensorCatalog(programFolder()));
    // A missing side becomes an infinity only when the other side was given, for example --to 5
    // alone gives -inf..5. With neither bound, from stays 1 and to stays 0, which means the whole
    // recording.
    if (!std::isnan(selection.from) || !std::isnan(selection.to)) {
        out.from =
            std::isnan(selection.from) ? -std::numeric_limits<double>::infinity() : selection.from;
        out.to = std::isnan(selection.to) ? std::numeric_limits<double>::infinity() : selection.to;
    }
    return true;
}

bool clipSelection(const RecordingSelection& selection, double firstTime, double lastTime,
                   double& min, double& max)
{
    // Example: a span of -0.1..2.0 with --from 1 and no --to gives 1..2.0. --from 3 gives min 3
    // and max 2.0, which fails. So do equal ends.
    min = std::isnan(selection.from) ? firstTime : std::max(selection.from, firstTime);
    max = std::isnan(selection.to) ? lastTime : std::min(selection.to, lastTime);
    if (!(min < max)) {
        fail("impossible range: the recording spans " + std::to_string(firstTime) + " .. " +
             std::to_string(lastTime) + " s");
        return false;
    }
    return true;
}

bool loadSelection(const RecordingSelection& selection,
                   const std::function<uint64_t(size_t channels)>& limit, SelectedRecording& out,
                   const std::function<bool(const RecordingSeries&)>& beforeRange)
{
    OpenedSelection opened;
    if (!openSelection(selection, opened))
        return false;
    std::string error;
    if (!loadRecordingSeries(opened.content, opened.file, opened.conversions, selection.frame,
                             opened.from, opened.to, limit(opened.content.channels.size()), out.rec,
                             error)) {
        fail(oneLine(error));
        return false;
    }
    // A refusal by beforeRange is passed on as false without a report here, and the range is never
    // checked.
    if (beforeRange && !beforeRange(out.rec))
        return false;
    return clipSelection(selection, out.rec.firstTime, out.rec.lastTime, out.min, out.max);
}

} // namespace rizud::cli
