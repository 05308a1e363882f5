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
    virtual std::vector<uint8_t> frameCommand(TAdcFrameSetup& setup, bool compare) = 0;
    virtual std::vector<uint8_t> streamCommand(TAdcStreamSetup& setup, bool compare) = 0;
    virtual std::vector<uint8_t> logicCommand(TAdcLogicSetup& setup, bool compare) = 0;

    virtual bool send(const std::vector<uint8_t>& command, unsigned timeoutMs) = 0;
    // Reads exactly size bytes from the bulk pipe; timeoutMs 0 waits without limit. `received`
    // gets the bytes that arrived, also when the read fails part way.
    virtual bool readBulk(uint8_t* buffer, size_t size, unsigned timeoutMs, size_t& received) = 0;
    // Cancels a pending readBulk from another thread.
    virtual bool cancelBulkRead() = 0;
    virtual bool readMemory(uint8_t* buffer, uint32_t size, uint32_t address,
                            MemoryReadMode mode) = 0;
    virtual bool resetInstrument(int pauseMs) = 0;
    // Status of the last failed call (the kit status).
    virtual int lastStatus() const = 0;
};

} // namespace rizud
