/*
 * Serves analysis reads from vectors held in memory, copying each requested stretch into the
 * object's own buffers so the returned block stays valid until the next read.
 */
#include "analysis/block_source.h"

#include <algorithm>

namespace rizud {

uint64_t MemoryBlockSource::availableSamples()
{
    // A nonzero count overrides the data's own length, which is the longest of the logic and
    // channel arrays.
    if (available)
        return available;
    uint64_t n = logic.size();
    for (const auto& c : channels)
        n = std::max<uint64_t>(n, c.size());
    return n;
}

bool MemoryBlockSource::read(const SecReadRequest& request, SecBlock& block)
{
    // A simulated failure: any read reaching sample failAt or beyond fails.
    if (failAfter && request.first + request.count > failAt)
        return false;
    for (int k = 0; k < 2; ++k) {
        block.values[k] = nullptr;
        const int ch = request.channels[k];
        if (ch < 0)
            continue;
        // A channel index without an array, or a stretch past its end, fails the read.
        if (ch >= static_cast<int>(channels.size()))
            return false;
        const auto& src = channels[ch];
        if (request.first + request.count > src.size())
            return false;
        m_values[k].assign(src.begin() + request.first,
                           src.begin() + request.first + request.count);
        if (request.invert[k])
            for (double& v : m_values[k])
                v = -v;
        block.values[k] = m_values[k].data();
    }
    // The logic is zero-filled, so samples past the logic array, or a request without logic, read
    // as low.
    m_logic.assign(request.count, 0);
    if (request.logic) {
        for (uint64_t i = 0; i < request.count; ++i)
            if (request.first + i < logic.size())
                m_logic[i] = logic[request.first + i];
    }
    block.logic = m_logic.data();
    return true;
}

} // namespace rizud
