#pragma once
// What an analysis of an opened ".qx" recording takes from the file and the sensor catalog:
// the sensors of its channels, the start-check input and the stream read request. The command
// line and the analysis window build their runs with the same code.

#include "acquisition/stream_decode.h"
#include "analysis/start_checks.h"
#include "catalogs/catalog_records.h"
#include "files/data_file_model.h"

#include <cstdint>
#include <string>

namespace rizud {

// The catalog sensor whose SensorID the channel's record names, or nullptr.
const TSensorData* channelSensor(const DataFileContent& content, const TCategorys& catalog,
                                 int channel);

// The channel as the channel lists show it: "3. Caption" (only "3. " without a record).
std::string channelListText(const DataFileContent& content, int channel);

// Samples per channel of a recorder stream (from its setup, else from the data bytes); 0 for
// the other modes.
uint32_t recordingSampleCount(const DataFileContent& content);

// The start checks' view of an offline recording analysed with the given inputs.
StartCheckInput recordingStartCheckInput(const DataFileContent& content, const TCategorys& catalog,
                                         const SecControls& controls, bool orderValid);

// A read request over the stream of an opened file (fd), scaled to the units of each
// channel's linear sensor. The request points into content, which must outlive it.
TStreamReadRequest recordingStreamRequest(const DataFileContent& content, const TCategorys& catalog,
                                          FileDescriptor fd);

} // namespace rizud
