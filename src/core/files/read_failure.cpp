/*
 * Maps errno values to read causes and turns a cause into the single line appended to read
 * messages. readCauseText picks the line and fills in byte counts or an error code where the cause
 * carries them; withReadCause joins it to a message.
 */
#include "files/read_failure.h"

#include "base/file_handle.h"
#include "base/text_args.h"
#include "files/files_texts.h"

#include <cerrno>
#include <cstdio>

namespace rizud {

ReadCause causeOfError(int error)
{
    switch (error) {
    case 0:
        return ReadCause::None;
    case ENOENT:
    case ENOTDIR:
        return ReadCause::NotFound;
    case EACCES:
    case EPERM:
        return ReadCause::NoPermission;
    // kNotRegularFile shares its cause with EISDIR; any errno not listed counts as an I/O error.
    case kNotRegularFile:
    case EISDIR:
        return ReadCause::NotRegularFile;
    default:
        return ReadCause::IoError;
    }
}

std::string readCauseText(const ReadFailure& f)
{
    const char* line = nullptr;
    switch (f.cause) {
    case ReadCause::None:
        return {};
    case ReadCause::NotFound:
        line = files_text::CauseNotFound;
        break;
    case ReadCause::NoPermission:
        line = files_text::CauseNoPermission;
        break;
    case ReadCause::NotRegularFile:
        line = files_text::CauseNotRegularFile;
        break;
    case ReadCause::Empty:
        line = files_text::CauseEmpty;
        break;
    case ReadCause::CutShort:
        // CutShort is filled with two numbers: first what the file holds, then what its chunks
        // promise.
        return textArgs(files_text::CauseCutShort,
                        {std::to_string(f.fileBytes), std::to_string(f.neededBytes)});
    case ReadCause::NotRecording:
        line = files_text::CauseNotRecording;
        break;
    case ReadCause::NoData:
        line = files_text::CauseNoData;
        break;
    case ReadCause::Damaged:
        line = files_text::CauseDamaged;
        break;
    case ReadCause::IoError: {
        char code[16];
        // The code prints as eight uppercase hex digits: error 5 gives "00000005".
        std::snprintf(code, sizeof code, "%.8X", unsigned(f.error));
        return textArgs(files_text::CauseIoError, {code});
    }
    }
    return line;
}

std::string withReadCause(const std::string& message, const ReadFailure& failure)
{
    const std::string cause = readCauseText(failure);
    return cause.empty() ? message : message + "\r\n" + cause;
}

} // namespace rizud
