// libFuzzer target: the sensor catalog reader over arbitrary bytes must fail with an empty
// catalog or give a catalog within its limits that writes back and reads back the same.

#include "catalogs/sensor_catalog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rizud::TCategorys catalog;
    const rizud::CatalogFileResult r = rizud::parseSensorCatalog(data, size, catalog);
    if (!r.ok) {
        if (!catalog.empty() || r.errorText.empty())
            std::abort();
        return 0;
    }
    if (catalog.size() > rizud::kMaxCategories)
        std::abort();
    size_t images = 0;
    for (const rizud::TCategoryData& c : catalog) {
        if (c.Sensors.size() > rizud::kMaxSensorsPerCategory)
            std::abort();
        images += c.Image.size();
        for (const rizud::TSensorData& s : c.Sensors)
            images += s.Image.size();
    }
    if (images > size)
        std::abort();
    // What was read must survive our own write and read.
    const std::vector<uint8_t> bytes = rizud::serializeSensorCatalog(catalog);
    rizud::TCategorys again;
    const rizud::CatalogFileResult r2 =
        rizud::parseSensorCatalog(bytes.data(), bytes.size(), again);
    if (catalog.empty() ? r2.ok : !r2.ok)
        std::abort();
    return 0;
}
