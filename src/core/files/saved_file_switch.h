#pragma once
// The last step of saving a whole frame or recorder recording: the written file becomes the
// open data file in place of the swap file or the previously open file.

#include "base/atomic_file.h"
#include "base/file_handle.h"
#include "files/data_file_model.h"

#include <functional>
#include <string>

namespace rizud {

struct RecordingState;

// The file-system calls of the switch; tests replace them to make a step fail.
struct SavedFileOps {
    // rename(2): 0, or the errno value of the failure.
    std::function<int(const std::string& from, const std::string& to)> rename;
    std::function<FileHandle(const std::string& path)> openRead;

    static const SavedFileOps& system();
};

struct SavedFile {
    std::string target;
    DataFileMode mode = DataFileMode::Frames;
    uint64_t dataOffset = 0; // payload position of the data chunk in the written file
};

// Puts the written file in place of the target and makes it the open data file. The recording
// stays reachable whatever fails: the previous source (swap file or open file) is given up
// only once the new file is open and in place, and a failure leaves the state and the target
// as they were, with the cannot-overwrite message in error.
bool switchToSavedFile(RecordingState& state, AtomicFile& written, const SavedFile& saved,
                       std::string& error, const SavedFileOps& ops = SavedFileOps::system());

} // namespace rizud
