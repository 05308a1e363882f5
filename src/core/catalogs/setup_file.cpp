/*
 * Packs channel bindings into fixed-size entries, laid back to back with no header, and unpacks
 * them again. Each entry holds a little-endian order, the identifier as a short string of at most
 * 32 characters and, for sensors only, the accepted categories as 256 bits. writeSetupFile and
 * readSetupFile wrap this codec with whole-file I/O.
 */
#include "catalogs/setup_file.h"

#include "base/text_args.h"
#include "catalogs/catalog_texts.h"

#include "base/bytes.h"
#include "base/short_string.h"
#include "catalogs/catalog_io.h"

namespace rizud {

namespace {

constexpr size_t kOrderSize = 4;
constexpr size_t kIdSize = 33;
// 256 category bits at 8 per byte.
constexpr size_t kSetSize = 32;
static_assert(kOrderSize + kIdSize + kSetSize == 69);

} // namespace

size_t setupEntrySize(SetupKind kind)
{
    // Sensors take 4 + 33 + 32 = 69 bytes; logic channels take 4 + 33 = 37.
    return kOrderSize + kIdSize + (kind == SetupKind::Sensor ? kSetSize : 0);
}

std::vector<uint8_t> encodeSetupEntries(const std::vector<SetupEntry>& entries, SetupKind kind)
{
    const size_t entrySize = setupEntrySize(kind);
    // The buffer starts zero-filled, so only set bits need writing and unused identifier bytes
    // stay zero.
    std::vector<uint8_t> bytes(entries.size() * entrySize, 0);
    uint8_t* p = bytes.data();
    for (const SetupEntry& e : entries) {
        writeLE(p, e.order);
        writeShortString(p + kOrderSize, 32, e.id);
        if (kind == SetupKind::Sensor) {
            uint8_t* set = p + kOrderSize + kIdSize;
            for (size_t bit = 0; bit < 256; ++bit) {
                // Bit n goes into byte n / 8 at position n % 8, so category 10 sets mask 0x04 in
                // byte 1.
                if (e.categories.test(bit))
                    set[bit / 8] = static_cast<uint8_t>(set[bit / 8] | (1u << (bit % 8)));
            }
        }
        p += entrySize;
    }
    return bytes;
}

std::vector<SetupEntry> parseSetupEntries(const uint8_t* data, size_t size, SetupKind kind,
                                          size_t maxEntries)
{
    const size_t entrySize = setupEntrySize(kind);
    std::vector<SetupEntry> entries;
    // Trailing bytes too few for a whole entry are ignored: 150 bytes of sensor entries give two
    // entries (138 bytes) and drop the last 12.
    for (size_t pos = 0; entries.size() < maxEntries && pos + entrySize <= size; pos += entrySize) {
        const uint8_t* p = data + pos;
        SetupEntry& e = entries.emplace_back();
        e.order = readLE<uint32_t>(p);
        e.id = readShortString(p + kOrderSize, 32);
        if (kind == SetupKind::Sensor) {
            const uint8_t* set = p + kOrderSize + kIdSize;
            e.categories.reset();
            for (size_t bit = 0; bit < 256; ++bit)
                e.categories.set(bit, ((set[bit / 8] >> (bit % 8)) & 1) != 0);
        }
    }
    return entries;
}

bool writeSetupFile(const std::string& path, const std::vector<SetupEntry>& entries, SetupKind kind,
                    std::string& errorText)
{
    if (entries.empty()) {
        errorText = textArgs(catalog_text::SetupNoChannels, {path});
        return false;
    }
    return writeWholeFile(path, encodeSetupEntries(entries, kind), errorText);
}

bool readSetupFile(const std::string& path, SetupKind kind, size_t maxEntries,
                   std::vector<SetupEntry>& entries)
{
    entries.clear();
    std::vector<uint8_t> bytes;
    std::string error;
    // A read failure leaves entries empty, and the reader's error text is not passed on.
    if (!readWholeFile(path, bytes, error))
        return false;
    entries = parseSetupEntries(bytes.data(), bytes.size(), kind, maxEntries);
    return true;
}

} // namespace rizud
