#pragma once
// Frames of the frame mode, spooled one after another into the swap file as a setup record
// followed by its samples, with an index of where each frame ends.

#include "acquisition/swap_file.h"
#include "device/adc_setup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

inline constexpr uint32_t kMaxFrameBytes = 524288;

// Which frame the chart shows (1-based) and how many there are.
struct FrameNavigation {
    uint32_t current = 0;
    uint32_t count = 0;
};

struct StoreFrameResult {
    bool ok = false;
    bool showNewest = false; // the newest frame was on screen, so the new one is shown
};

class FrameStore {
public:
    // Starts an empty store in a new swap file.
    bool create(const std::string& path);
    void close();

    // Appends setup and samples; on success updates the navigation and the index. A frame that
    // would take the store past its size limit is refused and nothing is written.
    StoreFrameResult StoreFrame(const TAdcFrameSetup& setup, const uint8_t* samples,
                                FrameNavigation& nav);

    // The size the store never grows past (the swap file's limit unless set lower).
    void setSizeLimit(uint64_t bytes) { m_limit = bytes; }
    uint64_t sizeLimit() const { return m_limit; }

    // Reads frame number `frame` (1-based).
    bool LoadFrame(uint32_t frame, TAdcFrameSetup& setup, std::vector<uint8_t>& samples);

    const std::vector<uint32_t>& index() const { return m_index; }
    double totalDuration() const { return m_totalDays; } // days
    SwapFile& file() { return m_file; }
    const std::string& errorText() const { return m_error; }

private:
    SwapFile m_file;
    std::vector<uint32_t> m_index;
    double m_totalDays = 0;
    uint64_t m_end = 0;
    uint64_t m_limit = kSwapFileLimit;
    std::string m_error;
};

// Reads frame `frame` (1-based) from a frame store at `dataOffset` of an open file, using its
// index. Shared by the swap file and opened data files.
bool LoadFrame(SwapFile& file, uint64_t dataOffset, const std::vector<uint32_t>& index,
               uint32_t frame, TAdcFrameSetup& setup, std::vector<uint8_t>& samples);

} // namespace rizud
