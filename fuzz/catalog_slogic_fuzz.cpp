// libFuzzer target: the logic-channel catalog reader over arbitrary bytes must fail with an
// empty list or give a list within its limit that writes back and reads back.

#include "catalogs/slogic_catalog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rizud::TSlogics list;
    const rizud::CatalogFileResult r = rizud::parseSlogicCatalog(data, size, list);
    if (!r.ok) {
        if (!list.empty() || r.errorText.empty())
            std::abort();
        return 0;
    }
    if (list.size() > rizud::kMaxSlogics || (r.version != 1 && r.version != 2))
        std::abort();
    size_t images = 0;
    for (const rizud::TSlogicData& s : list)
        images += s.Image.size();
    if (images > size)
        std::abort();
    const std::vector<uint8_t> bytes = rizud::serializeSlogicCatalog(list);
    rizud::TSlogics again;
    const rizud::CatalogFileResult r2 =
        rizud::parseSlogicCatalog(bytes.data(), bytes.size(), again);
    if (list.empty() ? r2.ok : !r2.ok)
        std::abort();
    return 0;
}
