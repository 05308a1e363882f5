/*
 * Opens a recording for the command line and maps its channels to sensor conversions.
 * openRecordingFile checks the path and extension before handing it to ReadDataFile;
 * channelConversions looks up each analog channel's stored sensor ID in a catalog from
 * loadSensorCatalog.
 */
#include "files/channel_views.h"

#include "catalogs/sensor_catalog.h"
#include "files/data_file_reader.h"
#include "files/export_messages.h"

#include <filesystem>

namespace rizud {

ChannelConversions channelConversions(const DataFileContent& content, const TCategorys& catalog)
{
    ChannelConversions out;
    // Only channels below kAnalogChannels are looked up; a channel with no matching sensor gets no
    // entry.
    for (const TFileChannelRecord& rec : content.channels)
        if (rec.Channel < kAnalogChannels)
            if (const TSensorData* s = findSensorById(catalog, fileString(rec.SourceId)))
                out[rec.Channel] = ChannelConversion::of(*s);
    return out;
}

TCategorys loadSensorCatalog(const std::string& folder)
{
    TCategorys catalog;
    // The folder is joined as given, so it needs its trailing '/'.
    const std::string path = folder + "Sensors.sns";
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        readSensorCatalog(path, catalog);
    return catalog;
}

int openRecordingFile(const std::string& path, DataFileContent& content, FileHandle& file,
                      std::string& error)
{
    std::error_code ec;
    // With an error_code the filesystem calls report failure by returning false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        // A pipe or a device would block or never end: it is not read. The cause is the one
        // the window gives.
        ReadFailure failure;
        failure.cause =
            std::filesystem::exists(path, ec) ? ReadCause::NotRegularFile : ReadCause::NotFound;
        error = oneLine(withReadCause(msg::cannotOpen(path), failure));
        return 2;
    }
    // The comparison is case-sensitive: "data.QX" is refused.
    if (std::filesystem::path(path).extension() != ".qx") {
        error = "not a \".qx\" file: " + path;
        return 2;
    }
    if (!ReadDataFile(path, content, error, &file)) {
        error = oneLine(error);
        return 3;
    }
    return 0;
}

std::string oneLine(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only "\r\n" pairs become one space: "a\r\nb" gives "a b"; a lone '\r' or '\n' stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace rizud
