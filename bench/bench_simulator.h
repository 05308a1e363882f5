#pragma once
// The simulated instrument as the device of a benchmark program (after its QApplication).

#include "device/calibration.h"
#include "device/device_link.h"
#include "sim/sim_transport.h"

#include <memory>

namespace rizud::bench {

// Installed, opened and its calibration read; nullptr when it did not open.
inline std::shared_ptr<sim::SimTransport> openSimulator()
{
    auto simulator = std::make_shared<sim::SimTransport>();
    setDeviceTransport(simulator);
    setDeviceIdentity({0x1209, 0x0001, "RiZud ADC"});
    if (!OpenDevice())
        return nullptr;
    ReadCalibration();
    return simulator;
}

inline void closeSimulator()
{
    CloseDevice();
    setDeviceTransport(nullptr);
}

} // namespace rizud::bench
