#pragma once
// How each channel of an opened recording is shown: volts, or the unit of the sensor that a
// sensor catalog binds to the channel's stored sensor ID.

#include "catalogs/catalog_records.h"
#include "files/data_file_model.h"
#include "files/recording_series.h"

#include <string>

namespace rizud {

// Fills views[0..7] from the channel records: channels whose SourceId names a sensor of the
// catalog take its scaling, unit and time shift; all others show volts.
void channelViewsFromCatalog(const DataFileContent& content, const TCategorys& catalog,
                             ChannelView views[8]);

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
