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

bool switchToSavedFile(RecordingState& state, AtomicFile& written, const SavedFile& saved,
                       std::string& error, const SavedFileOps& ops)
{
    // Opened before it takes the name: a failure here leaves the old target untouched. The
    // old file stays open meanwhile; its handle keeps reading the old recording even after
    // the rename has replaced the name.
    FileHandle reopened = ops.openRead(written.readPath());
    if (!reopened.isOpen()) {
        error = msg::cannotOverwrite(uint32_t(reopened.lastError()), saved.target);
        return false;
    }
    if (!written.commit(ops.rename)) {
        error = msg::cannotOverwrite(uint32_t(written.errorCode()), saved.target);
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
