/*
 * List operations and the file codec for the logic-channel catalog. The file is a version byte, an
 * int32 count and then, for each setting, a record block followed by an image block. Versions 1
 * and 2 are read, with version 1 records sized SizeV1, and version 2 is always written. Every
 * parse or read failure leaves the list empty.
 */
#include "catalogs/slogic_catalog.h"

#include "base/text_args.h"
#include "catalogs/catalog_texts.h"

#include "catalogs/catalog_io.h"
#include "catalogs/list_ops.h"
#include "catalogs/record_codec.h"

namespace rizud {

namespace L = catalog_layout;

bool addSlogic(TSlogics& list)
{
    if (list.size() >= kMaxSlogics)
        return false;
    list.push_back(newSlogic());
    return true;
}

void deleteSlogic(TSlogics& list, int index)
{
    list_ops::erase(list, index);
}

void swapSlogics(TSlogics& list, int i, int j)
{
    list_ops::swap(list, i, j);
}

void moveSlogicUp(TSlogics& list, int index)
{
    list_ops::moveUp(list, index);
}

void moveSlogicDown(TSlogics& list, int index)
{
    list_ops::moveDown(list, index);
}

namespace {

// Empties the list and returns a result carrying only the error text.
CatalogFileResult failed(TSlogics& list, std::string text)
{
    list.clear();
    CatalogFileResult r;
    r.errorText = std::move(text);
    return r;
}

} // namespace

CatalogFileResult parseSlogicCatalog(const uint8_t* data, size_t size, TSlogics& list)
{
    list.clear();
    CatalogReader in(data, size);
    uint8_t version = 0;
    int32_t count = 0;
    if (!in.readByte(version) || !in.readInt32(count))
        return failed(list, catalog_text::SlogicFileShort);
    // Checked before the version. The unsigned cast makes a negative count huge (for example, -1
    // becomes 4294967295), so it is refused as well.
    if (static_cast<uint32_t>(count) > kMaxSlogics)
        return failed(list, catalog_text::SlogicTooMany);
    if (version != 1 && version != 2)
        return failed(list, catalog_text::SlogicUnknownVersion);
    const size_t expected = version == 1 ? L::slogic::SizeV1 : L::slogic::Size;
    // Records are read into place, and a bad record or image anywhere discards the whole list.
    list.resize(static_cast<size_t>(count));
    for (TSlogicData& s : list) {
        SlogicRecordBytes record;
        if (!in.readRecordBlock(record, expected) || !in.readImageBlock(s.Image))
            return failed(list, catalog_text::SlogicBadRecord);
        decodeSlogic(record, s);
    }
    CatalogFileResult r;
    r.ok = true;
    r.version = version;
    return r;
}

CatalogFileResult readSlogicCatalog(const std::string& path, TSlogics& list)
{
    list.clear();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error))
        return failed(list, error);
    CatalogFileResult r = parseSlogicCatalog(bytes.data(), bytes.size(), list);
    if (!r.ok)
        r.errorText += "\r\n\"" + path + "\"";
    return r;
}

std::vector<uint8_t> serializeSlogicCatalog(const TSlogics& list)
{
    if (list.empty())
        return {};
    CatalogWriter out;
    out.writeByte(kSlogicFileVersion);
    // There is no limit check here; writeSlogicCatalog refuses lists over kMaxSlogics before this
    // runs.
    out.writeInt32(static_cast<int32_t>(list.size()));
    for (const TSlogicData& s : list) {
        out.writeRecordBlock(encodeSlogic(s));
        out.writeImageBlock(s.Image);
    }
    return out.bytes();
}

bool writeSlogicCatalog(const TSlogics& list, const std::string& path, std::string& errorText)
{
    if (list.size() > kMaxSlogics) {
        errorText = catalog_text::SlogicCatalogTooLarge;
        return false;
    }
    // An empty list first writes an empty file and only then reports failure.
    if (!writeWholeFile(path, serializeSlogicCatalog(list), errorText))
        return false;
    if (list.empty()) {
        errorText = textArgs(catalog_text::SlogicCatalogEmpty, {path});
        return false;
    }
    return true;
}

} // namespace rizud
