/*
 * Declares the message builders; each one returns a finished text that shows the file name or the
 * operating system error code it is given.
 */
#pragma once
// Texts shown by the callers of the data file writer and the exports.

#include <cstdint>
#include <string>

namespace rizud::msg {

std::string cannotCreate(const std::string& fileName);
std::string cannotWrite(const std::string& fileName);
// The code is shown in hexadecimal.
std::string cannotCreateKernelObject(uint32_t code);
std::string cannotAccessData(uint32_t code);
// code and fileName fill the message's first and second placeholders, in that order.
std::string cannotOverwrite(uint32_t code, const std::string& fileName);
std::string cannotWriteTempFile(const std::string& fileName);
std::string cannotWriteSelectionIntoOpenFile(const std::string& fileName);
std::string selectionTooSmall();
std::string cannotOpen(const std::string& fileName);
std::string cannotRead(const std::string& fileName);
std::string unsupportedFormat(const std::string& fileName);
std::string cannotReadRecordingData();
std::string noDataToSave();

} // namespace rizud::msg
