#pragma once
// Where the analysis gets its samples from: any stretch of a recording as per-channel values
// in engineering units plus one logic state per sample.

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

struct SecReadRequest {
    uint64_t first = 0;        // absolute sample
    uint64_t count = 0;        // samples per channel
    int channels[2] = {0, -1}; // analog channels wanted, -1 = none
    bool invert[2] = {false, false};
    bool logic = false;
};

// The block points into storage of the source, valid until its next read.
struct SecBlock {
    const double* values[2] = {nullptr, nullptr}; // per requested channel, count values each
    const uint8_t* logic = nullptr;               // one byte per sample, nonzero = high
};

class SecBlockSource {
public:
    virtual ~SecBlockSource() = default;
    // Samples per channel available now (grows while a recording runs).
    virtual uint64_t availableSamples() = 0;
    virtual bool read(const SecReadRequest& request, SecBlock& block) = 0;
};

// A source over arrays in memory, for tests and the engine model.
class MemoryBlockSource : public SecBlockSource {
public:
    std::vector<std::vector<double>> channels; // per analog channel 0..7 (may be empty)
    std::vector<uint8_t> logic;
    uint64_t available = 0; // 0 = the length of the data
    bool failAfter = false;
    uint64_t failAt = 0; // reads touching samples at or beyond this fail when failAfter

    uint64_t availableSamples() override;
    bool read(const SecReadRequest& request, SecBlock& block) override;

private:
    std::vector<double> m_values[2];
    std::vector<uint8_t> m_logic;
};

} // namespace rizud
