#pragma once
// The acquisition link over the process-wide device operations (real instrument or simulator,
// whichever transport is set).

#include "acquisition/acquisition_link.h"

namespace rizud {

class DeviceAcquisitionLink : public AcquisitionLink {
public:
    std::vector<uint8_t> frameCommand(TAdcFrameSetup& setup, bool compare) override;
    std::vector<uint8_t> streamCommand(TAdcStreamSetup& setup, bool compare) override;
    std::vector<uint8_t> logicCommand(TAdcLogicSetup& setup, bool compare) override;
    bool send(const std::vector<uint8_t>& command, unsigned timeoutMs) override;
    bool readBulk(uint8_t* buffer, size_t size, unsigned timeoutMs, size_t& received) override;
    bool cancelBulkRead() override;
    bool readMemory(uint8_t* buffer, uint32_t size, uint32_t address, MemoryReadMode mode) override;
    bool resetInstrument(int pauseMs) override;
    int lastStatus() const override;
};

// The one link the program uses.
DeviceAcquisitionLink& deviceAcquisitionLink();

} // namespace rizud
