#include "files/saved_file_switch.h"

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
    if (tmpRoute) {
        // The old file stays open meanwhile: its handle keeps reading the old recording even
        // after the rename has replaced the name.
        if (const int code = ops.rename(saved.writtenName, saved.target); code != 0) {
            ::unlink(saved.writtenName.c_str());
            error = msg::cannotOverwrite(uint32_t(code), saved.target);
            return false;
        }
    }
    FileHandle reopened = ops.openRead(saved.target);
    if (!reopened.isOpen()) {
        // Without the ".tmp" route the new file is a copy under another name that cannot be
        // used: remove it. After a rename it already is the recording under the old name.
        if (!tmpRoute)
            ::unlink(saved.target.c_str());
        error = msg::cannotOverwrite(uint32_t(reopened.lastError()), saved.target);
        return false;
    }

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
