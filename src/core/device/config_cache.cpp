/*
 * Keeps the process-wide record of the range word and threshold last sent, guarded by one mutex.
 * noteCommandSent updates it from each command the link sent successfully, and the getters return
 * copies.
 */
#include "device/config_cache.h"

#include <mutex>

namespace rizud {

namespace {

std::mutex g_mutex;
ConfigCache g_cache;

void takeRange(ConfigCache& cache, const std::vector<uint8_t>& c, size_t at)
{
    // A command too short to reach these bytes leaves the cached word unchanged.
    if (c.size() >= at + 4)
        cache.rangeWord = {c[at], c[at + 1], c[at + 2], c[at + 3]};
}

void takeThreshold(ConfigCache& cache, const std::vector<uint8_t>& c, size_t at)
{
    if (c.size() >= at + 2)
        cache.threshold = static_cast<uint16_t>(c[at] | (c[at + 1] << 8));
}

} // namespace

ConfigCache configCache()
{
    std::lock_guard lock(g_mutex);
    return g_cache;
}

void resetConfigCache()
{
    std::lock_guard lock(g_mutex);
    g_cache = ConfigCache{};
}

void setConfigCache(const ConfigCache& cache)
{
    std::lock_guard lock(g_mutex);
    g_cache = cache;
}

void noteCommandSent(const std::vector<uint8_t>& c)
{
    std::lock_guard lock(g_mutex);
    // The three command shapes are told apart by byte 0 and by byte 4 or 2. In each, the threshold
    // sits just before the range word.
    if (c.size() >= 5 && c[0] == 0x07 && c[4] == 0x0B) {
        takeThreshold(g_cache, c, 27);
        takeRange(g_cache, c, 29);
    } else if (c.size() >= 5 && c[0] == 0x07 && c[4] == 0x0A) {
        takeThreshold(g_cache, c, 13);
        takeRange(g_cache, c, 15);
    } else if (c.size() >= 3 && c[0] == 0x08 && c[2] == 0x0C) {
        takeThreshold(g_cache, c, 18);
        takeRange(g_cache, c, 20);
    }
}

} // namespace rizud
