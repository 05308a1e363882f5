#pragma once
// What the acquisition engines need of the instrument: command building, sending, the bulk
// pipe and memory reads. The device layer provides it for the real instrument and the
// simulator; tests can put a scripted link in its place.

#include "device/adc_setup.h"
#include "device/device_link.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rizud {

class AcquisitionLink {
public:
    virtual ~AcquisitionLink() = default;

    // Complete the setup and return the command bytes.
    virtual std::vector<uint8_t> buildFrameCommand(TAdcFrameSetup& setup, bool compare) = 0;
    virtual std::vector<uint8_t> buildStreamCommand(TAdcStreamSetup& setup, bool compare) = 0;
    virtual std::vector<uint8_t> buildLogicCommand(TAdcLogicSetup& setup, bool compare) = 0;

    virtual bool sendCommand(const std::vector<uint8_t>& command, unsigned timeoutMs) = 0;
    // Reads exactly size bytes from the bulk pipe; timeoutMs 0 waits without limit.
    virtual bool readPipe(uint8_t* buffer, size_t size, unsigned timeoutMs) = 0;
    // Cancels a pending readPipe from another thread.
    virtual bool haltPipe() = 0;
    virtual bool readDeviceMemory(uint8_t* buffer, uint32_t size, uint32_t address,
                                  MemoryReadMode mode) = 0;
    virtual bool resetDevice(int pauseMs) = 0;
    // Status of the last failed call (the kit status).
    virtual int lastStatus() const = 0;
};

} // namespace rizud
