/*
 * Serves fixed per-channel sample arrays through the CaptureSource interface. rewind resets a
 * single shared position. Each read copies up to the requested number of samples from every
 * channel, starting at that position, then advances it, and gives an empty block once all samples
 * are served. Channel descriptions, rate and start time go into the base class fields.
 */
#pragma once
// A capture held in memory, for driving the importer with exactly known values.

#include "interop/capture_source.h"

namespace rizud::test {

class MemoryCapture : public CaptureSource {
public:
    MemoryCapture(std::vector<CaptureChannel> channels, std::vector<std::vector<double>> values,
                  double rate, double startTime = 0)
        : m_values(std::move(values))
    {
        m_channels = std::move(channels);
        m_rate = rate;
        m_startTime = startTime;
    }

    bool rewind(std::string&) override
    {
        m_pos = 0;
        return true;
    }

    bool read(size_t maxSamples, CaptureBlock& block, std::string&) override
    {
        const size_t total = m_values.empty() ? 0 : m_values.front().size();
        block.count = std::min(maxSamples, total - m_pos);
        block.values.resize(m_values.size());
        for (size_t c = 0; c < m_values.size(); ++c)
            block.values[c].assign(m_values[c].begin() + long(m_pos),
                                   m_values[c].begin() + long(m_pos + block.count));
        m_pos += block.count;
        return true;
    }

private:
    std::vector<std::vector<double>> m_values;
    size_t m_pos = 0;
};

} // namespace rizud::test
