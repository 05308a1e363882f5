#include "files/saved_file_switch.h"

#include "base/pending_file.h"
#include "files/data_file_writer.h"
#include "files/export_messages.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace rizud {

const SavedFileOps& SavedFileOps::system()
{
    static const SavedFileOps ops{
        [](const std::string& from, const std::string& to) {
            return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        },
        [](const std::string& path) { return FileHandle::openRead(path); }};
    return ops;
}

bool switchToSavedFile(RecordingState& state, const SavedFile& saved, std::string& error,
                       const SavedFileOps& ops)
{
    const bool tmpRoute = saved.writtenName != saved.target;
    // Until it is the open data file, the written file is removed on failure.
    PendingFile pending(saved.writtenName);
    if (tmpRoute) {
        // The old file stays open meanwhile: its handle keeps reading the old recording even
        // after the rename has replaced the name.
        if (const int code = ops.rename(saved.writtenName, saved.target); code != 0) {
            error = msg::cannotOverwrite(uint32_t(code), saved.target);
            return false;
        }
        // Renamed, it already is the recording under the old name: it stays whatever follows.
        pending.keep();
    }
    FileHandle reopened = ops.openRead(saved.target);
    if (!reopened.isOpen()) {
        error = msg::cannotOverwrite(uint32_t(reopened.lastError()), saved.target);
        return false;
    }
    pending.keep();

    if (state.source == dsFrameSwap || state.source == dsRecSwap) {
        if (state.releaseSwap)
            state.releaseSwap();
        ::unlink(state.swapFileName.c_str());
    }
    state.source = saved.mode == DataFileMode::Frames ? dsFrameFile : dsRecFile;
    state.openFile = std::move(reopened);
    state.openFileName = saved.target;
    state.dataOffset = saved.dataOffset;
    return true;
}

} // namespace rizud
