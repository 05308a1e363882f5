#include "analysis/block_source.h"

namespace rizud {

uint64_t MemoryBlockSource::availableSamples()
{
    if (available)
        return available;
    uint64_t n = logic.size();
    for (const auto& c : channels)
        n = std::max<uint64_t>(n, c.size());
    return n;
}

bool MemoryBlockSource::read(const SecReadRequest& request, SecBlock& block)
{
    if (failAfter && request.first + request.count > failAt)
        return false;
    for (int k = 0; k < 2; ++k) {
        block.values[k].clear();
        const int ch = request.channels[k];
        if (ch < 0)
            continue;
        if (ch >= static_cast<int>(channels.size()))
            return false;
        const auto& src = channels[ch];
        if (request.first + request.count > src.size())
            return false;
        block.values[k].assign(src.begin() + request.first,
                               src.begin() + request.first + request.count);
        if (request.invert[k])
            for (double& v : block.values[k])
                v = -v;
    }
    block.logic.assign(request.count, 0);
    if (request.logic) {
        for (uint64_t i = 0; i < request.count; ++i)
            if (request.first + i < logic.size())
                block.logic[i] = logic[request.first + i];
    }
    return true;
}

} // namespace rizud
