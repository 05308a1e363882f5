#include "files/overview_builder.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace rizud {

OverviewBuilder::~OverviewBuilder()
{
    cancel();
}

void OverviewBuilder::cancel()
{
    m_cancel = true;
    wait();
}

void OverviewBuilder::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool OverviewBuilder::start(const std::string& path, const TAdcStreamSetup& setup,
                            uint64_t dataOffset, uint64_t dataBytes, const std::string& cachePath)
{
    cancel();
    m_cancel = false;
    m_fromCache = false;
    m_complete = false;
    m_done = true;
    m_cachePath = cachePath;
    m_file = FileHandle::openRead(path);
    if (!m_file.isOpen() || !overviewKeyOf(m_file.fd(), setup, dataOffset, dataBytes, m_key)) {
        m_overview.reset(setup);
        return false;
    }
    if (loadOverview(cachePath, m_key, setup, m_overview)) {
        m_fromCache = true;
        m_complete = true;
        return true;
    }
    m_overview.reset(setup, setup.SampleCount);
    m_done = false;
    m_thread = std::thread([this, dataOffset, dataBytes, samples = setup.SampleCount] {
        build(dataOffset, dataBytes, samples);
    });
    return true;
}

void OverviewBuilder::build(uint64_t dataOffset, uint64_t dataBytes, uint64_t samples)
{
    // Plain positioned reads into one buffer: resident memory stays at the buffer's size
    // however long the stream is.
    constexpr size_t kChunk = 4u << 20;
    std::vector<uint8_t> buffer(kChunk);
    ::posix_fadvise(m_file.fd(), off_t(dataOffset), off_t(dataBytes), POSIX_FADV_SEQUENTIAL);
    uint64_t done = 0;
    bool ok = true;
    while (done < dataBytes && !m_cancel) {
        const size_t part = size_t(std::min<uint64_t>(kChunk, dataBytes - done));
        if (!m_file.readAt(dataOffset + done, buffer.data(), part)) {
            ok = false;
            break;
        }
        m_overview.append(buffer.data(), part);
        done += part;
    }
    if (ok && !m_cancel) {
        m_overview.finish(samples);
        m_complete = true;
        saveOverview(m_cachePath, m_key, m_overview);
    }
    m_file = FileHandle{};
    m_done = true;
}

} // namespace rizud
