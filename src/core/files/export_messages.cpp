/*
 * Builds the user-facing error texts from the files_text messages. textArgs fills the file name
 * and any error code into the numbered placeholders, and the three messages without placeholders
 * are returned as they stand.
 */
#include "files/export_messages.h"

#include "base/text_args.h"
#include "files/files_texts.h"

#include <cstdio>

namespace rizud::msg {

namespace {

// The code is printed as at least eight uppercase hex digits with leading zeros, so 5 gives
// "00000005".
std::string hex8(uint32_t code)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.8X", code);
    return buf;
}

} // namespace

std::string cannotCreate(const std::string& fileName)
{
    return textArgs(files_text::CannotCreate, {fileName});
}

std::string cannotWrite(const std::string& fileName)
{
    return textArgs(files_text::CannotWrite, {fileName});
}

std::string cannotCreateKernelObject(uint32_t code)
{
    return textArgs(files_text::CannotCreateKernelObject, {hex8(code)});
}

std::string cannotAccessData(uint32_t code)
{
    return textArgs(files_text::CannotAccessData, {hex8(code)});
}

std::string cannotOverwrite(uint32_t code, const std::string& fileName)
{
    // The code comes first and the file second, to match %1 and %2 of that message.
    return textArgs(files_text::CannotOverwrite, {hex8(code), fileName});
}

std::string cannotWriteTempFile(const std::string& fileName)
{
    return textArgs(files_text::CannotWriteTempFile, {fileName});
}

std::string cannotWriteSelectionIntoOpenFile(const std::string& fileName)
{
    return textArgs(files_text::CannotWriteSelectionIntoOpenFile, {fileName});
}

std::string selectionTooSmall()
{
    // This message has no placeholder, so the text is returned directly, as are the other two
    // messages that take no argument.
    return files_text::SelectionTooSmall;
}

std::string cannotOpen(const std::string& fileName)
{
    return textArgs(files_text::CannotOpen, {fileName});
}

std::string cannotRead(const std::string& fileName)
{
    return textArgs(files_text::CannotRead, {fileName});
}

std::string unsupportedFormat(const std::string& fileName)
{
    return textArgs(files_text::UnsupportedFormat, {fileName});
}

std::string cannotReadRecordingData()
{
    return files_text::CannotReadRecordingData;
}

std::string noDataToSave()
{
    return files_text::NoDataToSave;
}

} // namespace rizud::msg
