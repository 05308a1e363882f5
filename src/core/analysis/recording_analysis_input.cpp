/*
 * Builds what an analysis of a loaded recording needs from its parsed content and a sensor
 * catalog. channelSensor resolves a channel number to a catalog sensor through the file's channel
 * records. channelListText and recordingSampleCount feed recordingStartCheckInput.
 * recordingStreamRequest reuses channelSensor and the sample count to build a read request with
 * per-channel conversions. That request keeps a pointer to content.streamSetup, so the content
 * must outlive it.
 */
#include "analysis/recording_analysis_input.h"

#include "catalogs/sensor_catalog.h"

namespace rizud {

const TSensorData* channelSensor(const DataFileContent& content, const TCategorys& catalog,
                                 int channel)
{
    // Records are searched in file order. The first record of this channel whose SourceId resolves
    // in the catalog wins; a matching record with an unknown id is skipped, and the search goes
    // on.
    for (const TFileChannelRecord& rec : content.channels) {
        if (rec.Channel != channel)
            continue;
        if (const TSensorData* sensor = findSensorById(catalog, fileString(rec.SourceId)))
            return sensor;
    }
    return nullptr;
}

std::string channelListText(const DataFileContent& content, int channel)
{
    // Channels are shown one-based, so channel 2 with caption "Coil" gives "3. Coil".
    for (const TFileChannelRecord& rec : content.channels)
        if (rec.Channel == channel)
            return std::to_string(channel + 1) + ". " + fileString(rec.Caption);
    return std::to_string(channel + 1) + ". ";
}

uint32_t recordingSampleCount(const DataFileContent& content)
{
    // Recordings in other modes have no stream setup to count from, so they report 0.
    if (content.mode != DataFileMode::Stream)
        return 0;
    const TAdcStreamSetup& setup = content.streamSetup;
    // A SampleCount of 0 counts as unset; the count is then derived from the size of the data
    // block.
    return setup.SampleCount ? setup.SampleCount : SamplesForBytes(setup, content.dataBytes);
}

StartCheckInput recordingStartCheckInput(const DataFileContent& content, const TCategorys& catalog,
                                         const SecControls& controls, bool orderValid)
{
    // A null sensor, from a missing or unresolved record, is carried below as an empty id and
    // prefix 0.
    const TSensorData* negative = channelSensor(content, catalog, controls.chNegative);
    const TSensorData* positive = channelSensor(content, catalog, controls.chPositive);
    const bool stream = content.mode == DataFileMode::Stream;
    StartCheckInput check;
    check.recorderStream = stream;
    // Eight channel flags are filled, and all stay off unless the recording is a stream.
    for (int ch = 0; ch < 8; ++ch)
        check.channelOn[ch] = stream && content.streamSetup.Enabled[ch];
    check.sampleRate = content.streamSetup.Rate;
    check.sampleCount = recordingSampleCount(content);
    check.orderValid = orderValid;
    check.negativeText = channelListText(content, controls.chNegative);
    check.positiveText = channelListText(content, controls.chPositive);
    check.negativeSensorId = negative ? negative->SensorID : "";
    check.positiveSensorId = positive ? positive->SensorID : "";
    check.negativePrefix = negative ? negative->Prefix : 0;
    check.positivePrefix = positive ? positive->Prefix : 0;
    return check;
}

TStreamReadRequest recordingStreamRequest(const DataFileContent& content, const TCategorys& catalog,
                                          FileDescriptor fd)
{
    TStreamReadRequest request;
    // The request borrows the setup rather than copying it, which is why content must stay alive
    // while the request is used.
    request.Setup = &content.streamSetup;
    request.SourceKind = StreamSource::File;
    request.FileHandle = fd;
    request.DataOffset = static_cast<uint32_t>(content.dataOffset);
    request.FileBytes = static_cast<uint32_t>(content.dataBytes);
    request.TotalSamples = recordingSampleCount(content);
    ChannelConversions conversions;
    // A channel without a resolvable sensor keeps its default-constructed conversion.
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        if (const TSensorData* sensor = channelSensor(content, catalog, ch))
            conversions[size_t(ch)] = ChannelConversion::of(*sensor);
    // Conversions are applied once, after every analog channel has been looked at.
    applyConversions(request, conversions);
    return request;
}

} // namespace rizud
