/*
 * Holds the single transport, the instrument identity and the last failure, all under one mutex,
 * and wraps the transport's calls into the operations the engines use. Each operation fetches the
 * transport anew, so a replacement takes effect on the next call. A failure records its status and
 * text. A success leaves the last failure in place. Memory reads are split into blocks, and each
 * block is one read command followed by one pipe read.
 */
#include "device/device_link.h"

#include "base/text_args.h"
#include "device/device_texts.h"

#include "device/calibration.h"
#include "device/config_cache.h"

#include <algorithm>
#include <mutex>

namespace rizud {

namespace {

std::mutex g_mutex;
std::shared_ptr<UsbTransport> g_transport;
DeviceIdentity g_identity;
int g_status = 0;
std::string g_errorText;

void noteFailure(int status, std::string text)
{
    std::lock_guard lock(g_mutex);
    g_status = status;
    g_errorText = std::move(text);
}

bool noteResult(bool ok, const UsbTransport& t)
{
    if (!ok)
        noteFailure(t.lastStatus(), t.lastStatusText());
    return ok;
}

std::shared_ptr<UsbTransport> transportOrFail()
{
    auto t = deviceTransport();
    if (!t)
        noteFailure(static_cast<int>(UsbStatus::NotAttached), device_text::NotAttached);
    return t;
}

} // namespace

void setDeviceTransport(std::shared_ptr<UsbTransport> transport)
{
    std::shared_ptr<UsbTransport> old;
    {
        std::lock_guard lock(g_mutex);
        old = std::move(g_transport);
        g_transport = std::move(transport);
    }
    // The old transport is closed outside the lock, because a close may block: the libusb one
    // waits up to 5 s for calls in use. It is not closed when the same transport was set again.
    if (old && old != deviceTransport())
        old->close();
}

std::shared_ptr<UsbTransport> deviceTransport()
{
    std::lock_guard lock(g_mutex);
    return g_transport;
}

void setDeviceIdentity(const DeviceIdentity& identity)
{
    std::lock_guard lock(g_mutex);
    g_identity = identity;
}

DeviceIdentity deviceIdentity()
{
    std::lock_guard lock(g_mutex);
    return g_identity;
}

bool OpenDevice()
{
    auto t = transportOrFail();
    if (!t)
        return false;
    // Installed before open, so the first attach inside open already resets the cache, as each
    // later re-attach does.
    t->setAttachHook([] { resetConfigCache(); });
    const DeviceIdentity id = deviceIdentity();
    return noteResult(t->open(id.vendorId, id.productId, id.product), *t);
}

void CloseDevice()
{
    if (auto t = deviceTransport())
        t->close();
}

bool ResetDevice(int pauseMs)
{
    auto t = transportOrFail();
    return t && noteResult(t->reset(pauseMs), *t);
}

bool SendCommand(const std::vector<uint8_t>& command, unsigned timeoutMs)
{
    auto t = transportOrFail();
    if (!t)
        return false;
    if (command.size() < 5) {
        noteFailure(static_cast<int>(UsbStatus::InvalidParam), device_text::CommandTooShort);
        return false;
    }
    // bmRequestType, bRequest, wValue, wIndex, wLength; the words travel little-endian, so
    // command bytes 1..2 and 3..4 keep their order on the wire.
    const size_t dataSize = command.size() - 5;
    // 0x40 is a vendor request from host to device, addressed to the device.
    const SetupPacket setup = {0x40,       command[0], command[1],        command[2],
                               command[3], command[4], uint8_t(dataSize), uint8_t(dataSize >> 8)};
    const bool ok =
        t->controlOut(setup, dataSize ? command.data() + 5 : nullptr, dataSize, timeoutMs);
    // The cache follows only confirmed commands. A command that never arrived therefore cannot
    // lead a later one to leave out its range word.
    if (ok)
        noteCommandSent(command);
    return noteResult(ok, *t);
}

bool ReadPipe(void* buffer, size_t size, unsigned timeoutMs, size_t* received)
{
    if (received)
        *received = 0;
    auto t = transportOrFail();
    if (!t)
        return false;
    size_t got = 0;
    bool ok = t->bulkRead(kBulkInPipe, static_cast<uint8_t*>(buffer), size, got, timeoutMs);
    if (received)
        *received = std::min(got, size);
    // A transport that reports success with fewer bytes still fails here, with both counts in the
    // text.
    if (ok && got != size) {
        noteFailure(static_cast<int>(UsbStatus::ShortTransfer),
                    textArgs(device_text::ShortRead, {std::to_string(got), std::to_string(size)}));
        return false;
    }
    return noteResult(ok, *t);
}

bool HaltPipe()
{
    auto t = transportOrFail();
    return t && noteResult(t->halt(kBulkInPipe), *t);
}

bool DeviceAttached()
{
    auto t = deviceTransport();
    return t && t->attached();
}

int deviceStatus()
{
    std::lock_guard lock(g_mutex);
    return g_status;
}

std::string deviceErrorText()
{
    std::lock_guard lock(g_mutex);
    return g_errorText;
}

std::vector<uint32_t> memoryReadBlocks(uint32_t count, uint32_t startAddress, MemoryReadMode mode)
{
    std::vector<uint32_t> blocks;
    uint32_t address = startAddress;
    uint32_t remaining = count;
    bool first = true;
    while (remaining > 0) {
        const uint32_t offset = address & 0xFFFF;
        // The part of the count beyond whole pages, or a whole page when the count is a multiple
        // of 65536.
        const uint32_t pageRest = remaining % 65536 ? remaining % 65536 : 65536;
        uint32_t s = 0;
        switch (mode) {
        // Example, 150000 bytes: the triggered mode reads 65536, 18928 and 65536. The page-wise
        // mode reads the 18928 first, then 65536 twice.
        case MemoryReadMode::TriggeredMultiPage:
            s = first ? 65536 : pageRest;
            break;
        case MemoryReadMode::PageWise:
            s = pageRest;
            break;
        case MemoryReadMode::Simple:
            s = std::min<uint32_t>(remaining, 65536);
            break;
        case MemoryReadMode::WithinPage:
            // Never crosses a 64 KiB boundary. From offset 0xF000 the first block is at most 4096
            // bytes, and later blocks are whole pages.
            s = std::min<uint32_t>(remaining, 65536 - offset);
            break;
        }
        // A short frame read in the triggered mode must not overrun the caller's buffer.
        s = std::min(s, remaining);
        blocks.push_back(s);
        address += s;
        remaining -= s;
        first = false;
    }
    return blocks;
}

std::vector<uint8_t> memoryReadCommand(uint32_t page, uint32_t offset, uint32_t size)
{
    // The first five bytes form the setup fields. The last five are the data stage, with page,
    // offset and size high byte first. A 65536-byte block's size wraps to 00 00 in both places.
    return {0x07,
            uint8_t(size >> 8),
            uint8_t(size),
            0x07,
            0x03,
            uint8_t(page),
            uint8_t(offset >> 8),
            uint8_t(offset),
            uint8_t(size >> 8),
            uint8_t(size)};
}

bool ReadDeviceMemory(void* buffer, uint32_t count, uint32_t startAddress, MemoryReadMode mode)
{
    auto* out = static_cast<uint8_t*>(buffer);
    // The page goes up by one per block whatever the block's size, while the offset follows the
    // running address.
    uint32_t page = startAddress >> 16;
    uint32_t address = startAddress;
    for (uint32_t s : memoryReadBlocks(count, startAddress, mode)) {
        if (!SendCommand(memoryReadCommand(page, address & 0xFFFF, s)))
            return false;
        if (!ReadPipe(out, s, kMemoryReadTimeoutMs))
            return false;
        ++page;
        address += s;
        out += s;
    }
    return true;
}

std::vector<uint8_t> calibrationReadCommand()
{
    return {0x07, 0x09, 0xB0, 0x04, 0x1C, 0x09, 0xB0};
}

bool ReadCalibrationBlock(uint8_t* buffer)
{
    return SendCommand(calibrationReadCommand()) &&
           ReadPipe(buffer, kCalibrationRecordSize, kCalibrationTimeoutMs);
}

} // namespace rizud
