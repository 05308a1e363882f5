/*
 * Each method passes straight through to a process-wide device function, so the link holds no
 * state of its own. Which instrument answers depends on the transport currently set.
 * deviceAcquisitionLink hands out the single shared instance that the engines take as their
 * AcquisitionLink.
 */
#include "acquisition/device_acquisition_link.h"

#include "device/command_builder.h"

namespace rizud {

std::vector<uint8_t> DeviceAcquisitionLink::frameCommand(TAdcFrameSetup& setup, bool compare)
{
    return BuildFrameCommand(setup, compare);
}

std::vector<uint8_t> DeviceAcquisitionLink::streamCommand(TAdcStreamSetup& setup, bool compare)
{
    return BuildStreamCommand(setup, compare);
}

std::vector<uint8_t> DeviceAcquisitionLink::logicCommand(TAdcLogicSetup& setup, bool compare)
{
    return BuildLogicCommand(setup, compare);
}

bool DeviceAcquisitionLink::send(const std::vector<uint8_t>& command, unsigned timeoutMs)
{
    return SendCommand(command, timeoutMs);
}

bool DeviceAcquisitionLink::readBulk(uint8_t* buffer, size_t size, unsigned timeoutMs,
                                     size_t& received)
{
    // received is passed by address, so the byte count reaches the caller even when the read stops
    // part way.
    return ReadPipe(buffer, size, timeoutMs, &received);
}

bool DeviceAcquisitionLink::cancelBulkRead()
{
    // Meant to be called from a thread other than the one blocked in readBulk.
    return HaltPipe();
}

bool DeviceAcquisitionLink::readMemory(uint8_t* buffer, uint32_t size, uint32_t address,
                                       MemoryReadMode mode)
{
    return ReadDeviceMemory(buffer, size, address, mode);
}

bool DeviceAcquisitionLink::resetInstrument(int pauseMs)
{
    return ResetDevice(pauseMs);
}

int DeviceAcquisitionLink::lastStatus() const
{
    return deviceStatus();
}

DeviceAcquisitionLink& deviceAcquisitionLink()
{
    // A function-local static, built on the first call in a thread-safe way and the same object on
    // every later call.
    static DeviceAcquisitionLink link;
    return link;
}

} // namespace rizud
