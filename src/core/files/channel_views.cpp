#include "files/channel_views.h"

#include "catalogs/sensor_catalog.h"
#include "catalogs/sensor_scaling.h"
#include "files/data_file_reader.h"

#include <filesystem>

namespace rizud {

void channelViewsFromCatalog(const DataFileContent& content, const TCategorys& catalog,
                             ChannelView views[8])
{
    for (int ch = 0; ch < 8; ++ch)
        views[ch] = ChannelView{};
    for (const TFileChannelRecord& rec : content.channels) {
        if (rec.Channel > 7)
            continue;
        const std::string id = fileString(rec.SourceId);
        if (id.empty())
            continue;
        for (const TCategoryData& category : catalog)
            for (const TSensorData& sensor : category.Sensors) {
                if (sensor.SensorID != id)
                    continue;
                ChannelView& v = views[rec.Channel];
                v.xShiftMs = sensor.XShift;
                if (hasLinearConversion(sensor)) {
                    const SensorScale scale = sensorScale(sensor);
                    v.linear = true;
                    v.c = scale.c;
                    v.d = scale.d;
                    v.unit = unitText(sensor);
                }
            }
    }
}

TCategorys loadSensorCatalog(const std::string& folder)
{
    TCategorys catalog;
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
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file: " + path;
        return 2;
    }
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
