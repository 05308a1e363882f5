/*
 * Appends frames to a swap file, each as a setup record followed by its sample bytes, and reads
 * them back by 1-based number. The index holds each frame's end offset, so frame k starts where
 * frame k-1 ends and frame 1 starts at the data offset. StoreFrame grows the index and m_end only
 * after both writes succeed, and create resets both for a new file.
 */
#include "acquisition/frame_store.h"

#include <cstring>

namespace rizud {

bool FrameStore::create(const std::string& path)
{
    m_index.clear();
    m_totalDays = 0;
    m_end = 0;
    if (!m_file.create(path)) {
        m_error = m_file.errorText();
        return false;
    }
    return true;
}

void FrameStore::close()
{
    m_file.close();
}

StoreFrameResult FrameStore::StoreFrame(const TAdcFrameSetup& setup, const uint8_t* samples,
                                        FrameNavigation& nav)
{
    StoreFrameResult result;
    // The new frame's end offset is the previous end plus setup and samples; for example, an empty
    // store with 1000 sample bytes ends at sizeof setup + 1000.
    const uint64_t entry =
        uint64_t(m_index.empty() ? 0 : m_index.back()) + sizeof setup + setup.FrameBytes;
    if (setup.FrameBytes > kMaxFrameBytes || entry > m_limit) {
        m_error = "frame store full";
        return result;
    }
    // A short write of either part fails the frame; the index only grows on success, so
    // frames already stored stay readable.
    if (m_file.writeAt(m_end, &setup, sizeof setup) != sizeof setup ||
        m_file.writeAt(m_end + sizeof setup, samples, setup.FrameBytes) != setup.FrameBytes) {
        m_error = m_file.errorText();
        return result;
    }
    m_end = entry;
    result.ok = true;
    // An empty store (current 0, count 0) counts as showing the newest, so its first frame becomes
    // current 1.
    result.showNewest = nav.current == nav.count;
    if (result.showNewest)
        ++nav.current;
    ++nav.count;
    m_index.push_back(static_cast<uint32_t>(entry));
    if (setup.Rate > 0)
        m_totalDays += setup.Length / setup.Rate / 86400.0;
    return result;
}

bool FrameStore::LoadFrame(uint32_t frame, TAdcFrameSetup& setup, std::vector<uint8_t>& samples)
{
    return rizud::LoadFrame(m_file, 0, m_index, frame, setup, samples);
}

bool LoadFrame(SwapFile& file, uint64_t dataOffset, const std::vector<uint32_t>& index,
               uint32_t frame, TAdcFrameSetup& setup, std::vector<uint8_t>& samples)
{
    if (frame == 0 || frame > index.size())
        return false;
    uint64_t o = dataOffset;
    // Frame 1 starts at the data offset; frame k starts at index[k-2], the end of frame k-1.
    if (frame >= 2)
        o += index[frame - 2];
    TAdcFrameSetup s{};
    if (!file.readAt(o, &s, sizeof s))
        return false;
    if (s.FrameBytes > kMaxFrameBytes)
        return false;
    std::vector<uint8_t> data(s.FrameBytes);
    if (!file.readAt(o + sizeof s, data.data(), data.size()))
        return false;
    // Outputs are assigned only after both reads succeed, so a failed load leaves them untouched.
    setup = s;
    samples = std::move(data);
    return true;
}

} // namespace rizud
