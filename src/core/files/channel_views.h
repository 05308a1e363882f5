#pragma once
// How each channel of an opened recording is shown: volts, or the unit of the sensor that a
// sensor catalog binds to the channel's stored sensor ID; and opening a file for the command
// line.

#include "base/file_handle.h"
#include "catalogs/catalog_records.h"
#include "catalogs/channel_conversion.h"
#include "files/data_file_model.h"

#include <string>

namespace rizud {

// Channels whose SourceId names a sensor of the catalog take its conversion; all others show
// volts.
ChannelConversions channelConversions(const DataFileContent& content, const TCategorys& catalog);

// Reads "Sensors.sns" from the folder (with a trailing '/'); an empty catalog when the file is
// missing or unreadable.
TCategorys loadSensorCatalog(const std::string& folder);

// Opens a ".qx" file for the command line: 0 on success, else an exit status with a one-line
// error (2 missing or not ".qx", 3 the reader's message).
int openRecordingFile(const std::string& path, DataFileContent& content, FileHandle& file,
                      std::string& error);

// A message of the file routines on one line ("\r\n" become spaces).
std::string oneLine(const std::string& text);

} // namespace rizud
