/*
 * Edits, parses and writes the option catalog: categories of settings entries, each with an icon
 * and a settings file name, plus one default file name. The edit functions leave index checks to
 * list_ops and act only inside a category index that list_ops accepts. The file holds a version
 * byte and a category count. Each category then holds its option count, a fixed-size record and an
 * icon block, followed by each option's record, icon and file name. The default file name comes
 * last. serializeOptionCatalog writes in the same order that parseOptionCatalog reads, so the two
 * must change together, and any parse failure leaves the catalog empty.
 */
#include "catalogs/option_catalog.h"

#include "base/text_args.h"
#include "catalogs/catalog_texts.h"

#include "catalogs/catalog_io.h"
#include "catalogs/list_ops.h"
#include "catalogs/record_codec.h"

namespace rizud {

namespace L = catalog_layout;

void addOptionCategory(TCtgrOptns& catalog)
{
    catalog.push_back(newOptionCategory());
}

void deleteOptionCategory(TCtgrOptns& catalog, int index)
{
    list_ops::erase(catalog, index);
}

void swapOptionCategories(TCtgrOptns& catalog, int i, int j)
{
    list_ops::swap(catalog, i, j);
}

void moveOptionCategoryUp(TCtgrOptns& catalog, int index)
{
    list_ops::moveUp(catalog, index);
}

void moveOptionCategoryDown(TCtgrOptns& catalog, int index)
{
    list_ops::moveDown(catalog, index);
}

// Returns false when list_ops rejects the category index; the new setting always goes at the end
// of that category.
bool addOption(TCtgrOptns& catalog, int category)
{
    if (!list_ops::valid(catalog, category))
        return false;
    catalog[static_cast<size_t>(category)].Options.push_back(newOption());
    return true;
}

// A bad category index is ignored without a result; the option index is checked inside list_ops.
void deleteOption(TCtgrOptns& catalog, int category, int option)
{
    if (list_ops::valid(catalog, category))
        list_ops::erase(catalog[static_cast<size_t>(category)].Options, option);
}

void swapOptions(TCtgrOptns& catalog, int category, int i, int j)
{
    if (list_ops::valid(catalog, category))
        list_ops::swap(catalog[static_cast<size_t>(category)].Options, i, j);
}

void moveOptionUp(TCtgrOptns& catalog, int category, int option)
{
    if (list_ops::valid(catalog, category))
        list_ops::moveUp(catalog[static_cast<size_t>(category)].Options, option);
}

void moveOptionDown(TCtgrOptns& catalog, int category, int option)
{
    if (list_ops::valid(catalog, category))
        list_ops::moveDown(catalog[static_cast<size_t>(category)].Options, option);
}

// The setting is moved out and then erased, so its strings and icon end up only in the target.
// Example: moving option 2 of category 0 to category 1 shifts options 3 and later of category 0
// down by one and appends the moved one after category 1's last option.
bool moveOptionToCategory(TCtgrOptns& catalog, int fromCategory, int option, int toCategory)
{
    if (fromCategory == toCategory || !list_ops::valid(catalog, fromCategory) ||
        !list_ops::valid(catalog, toCategory))
        return false;
    TOptions& from = catalog[static_cast<size_t>(fromCategory)].Options;
    if (!list_ops::valid(from, option))
        return false;
    TOptionData moved = std::move(from[static_cast<size_t>(option)]);
    from.erase(from.begin() + option);
    catalog[static_cast<size_t>(toCategory)].Options.push_back(std::move(moved));
    return true;
}

namespace {

// The least a category or a setting can occupy: three 32-bit lengths with empty blocks.
constexpr size_t kMinEntryBytes = 12;

// Resets the catalog to empty so a failed parse never leaves part of a file behind, and returns a
// result that carries only the error text.
CatalogFileResult failed(OptionCatalog& catalog, std::string text)
{
    catalog = OptionCatalog{};
    CatalogFileResult r;
    r.errorText = std::move(text);
    return r;
}

// The stored 32-bit value is reinterpreted as unsigned, so -1 becomes 4294967295 and is refused. A
// count passes only if every entry could take kMinEntryBytes of what remains: with 120 bytes left,
// 10 passes and 11 fails. The check runs before any reserve, so a corrupt count cannot ask for a
// huge allocation.
bool readCount(CatalogReader& in, size_t& count)
{
    int32_t stored = 0;
    if (!in.readInt32(stored))
        return false;
    count = static_cast<uint32_t>(stored);
    return count <= in.remaining() / kMinEntryBytes;
}

} // namespace

// The version byte is returned in the result but not compared with kOptionFileVersion. Category
// and option records are both read as L::option::Size blocks because the two share one layout.
CatalogFileResult parseOptionCatalog(const uint8_t* data, size_t size, OptionCatalog& catalog)
{
    catalog = OptionCatalog{};
    CatalogReader in(data, size);
    uint8_t version = 0;
    size_t categoryCount = 0;
    if (!in.readByte(version) || !readCount(in, categoryCount))
        return failed(catalog, catalog_text::OptionFileShort);
    catalog.Categories.reserve(categoryCount);
    for (size_t i = 0; i < categoryCount; ++i) {
        // The element is appended before its fields are read; on failure, failed() throws it away
        // with the rest.
        TCtgrOptnData& category = catalog.Categories.emplace_back();
        size_t optionCount = 0;
        OptionRecordBytes record;
        // A category's option count comes before its record and icon, matching the order
        // serializeOptionCatalog writes.
        if (!readCount(in, optionCount) || !in.readRecordBlock(record, L::option::Size) ||
            !in.readImageBlock(category.Image))
            return failed(catalog, catalog_text::OptionBadCategory);
        // The decoder fills only the name, hint and visibility; the icon was already read straight
        // into the category.
        decodeOptionCategory(record, category);
        category.Options.reserve(optionCount);
        for (size_t k = 0; k < optionCount; ++k) {
            TOptionData& option = category.Options.emplace_back();
            if (!in.readRecordBlock(record, L::option::Size) || !in.readImageBlock(option.Image) ||
                !in.readTextBlock(option.FileName))
                return failed(catalog, catalog_text::OptionBadRecord);
            decodeOption(record, option);
        }
    }
    // A file that ends before the default name is refused even when every category parsed.
    if (!in.readTextBlock(catalog.DefaultFileName))
        return failed(catalog, catalog_text::OptionNoDefault);
    CatalogFileResult r;
    r.ok = true;
    r.version = version;
    return r;
}

// readWholeFile's error text is passed through as it is; a parse error gets the path appended on a
// new line in double quotes.
CatalogFileResult readOptionCatalog(const std::string& path, OptionCatalog& catalog)
{
    catalog = OptionCatalog{};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error))
        return failed(catalog, error);
    CatalogFileResult r = parseOptionCatalog(bytes.data(), bytes.size(), catalog);
    if (!r.ok)
        r.errorText += "\r\n\"" + path + "\"";
    return r;
}

std::vector<uint8_t> serializeOptionCatalog(const OptionCatalog& catalog)
{
    // A catalog with no categories and no default name gives zero bytes, not a header with a zero
    // count.
    if (catalog.Categories.empty() && catalog.DefaultFileName.empty())
        return {};
    CatalogWriter out;
    out.writeByte(kOptionFileVersion);
    out.writeInt32(static_cast<int32_t>(catalog.Categories.size()));
    for (const TCtgrOptnData& category : catalog.Categories) {
        out.writeInt32(static_cast<int32_t>(category.Options.size()));
        out.writeRecordBlock(encodeOptionCategory(category));
        out.writeImageBlock(category.Image);
        for (const TOptionData& option : category.Options) {
            out.writeRecordBlock(encodeOption(option));
            out.writeImageBlock(option.Image);
            out.writeTextBlock(option.FileName);
        }
    }
    out.writeTextBlock(catalog.DefaultFileName);
    return out.bytes();
}

bool writeOptionCatalog(const OptionCatalog& catalog, const std::string& path,
                        std::string& errorText)
{
    const std::vector<uint8_t> bytes = serializeOptionCatalog(catalog);
    if (!writeWholeFile(path, bytes, errorText))
        return false;
    // An empty catalog still writes a zero-byte file, then returns false with the path filled into
    // OptionCatalogEmpty.
    if (bytes.empty()) {
        errorText = textArgs(catalog_text::OptionCatalogEmpty, {path});
        return false;
    }
    return true;
}

} // namespace rizud
