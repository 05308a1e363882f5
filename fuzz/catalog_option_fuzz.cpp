// libFuzzer target: the option catalog reader has no count limits of its own; over arbitrary
// bytes it must fail with an empty catalog or give one no larger than the input could hold.

#include "catalogs/option_catalog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rizud::OptionCatalog catalog;
    const rizud::CatalogFileResult r = rizud::parseOptionCatalog(data, size, catalog);
    if (!r.ok) {
        if (!(catalog == rizud::OptionCatalog{}) || r.errorText.empty())
            std::abort();
        return 0;
    }
    // Every category and setting costs at least 12 bytes of the file.
    size_t entries = catalog.Categories.size();
    for (const rizud::TCtgrOptnData& c : catalog.Categories)
        entries += c.Options.size();
    if (entries * 12 > size)
        std::abort();
    const std::vector<uint8_t> bytes = rizud::serializeOptionCatalog(catalog);
    rizud::OptionCatalog again;
    const bool empty = catalog.Categories.empty() && catalog.DefaultFileName.empty();
    const rizud::CatalogFileResult r2 =
        rizud::parseOptionCatalog(bytes.data(), bytes.size(), again);
    if (empty ? r2.ok : !r2.ok)
        std::abort();
    return 0;
}
