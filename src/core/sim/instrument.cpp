/*
 * Builds a transport of the configured kind, installs it, opens the instrument and loads a
 * calibration, and lets callers find the simulator behind whatever transport is installed.
 * makeTransport records each new simulator in a weak pointer. installedSimulator returns it only
 * while it is alive and is the installed transport, either directly or as the inner transport of a
 * trace wrapper. InstrumentSession pairs openInstrument with a destructor that resets and closes
 * an opened instrument and always clears the installed transport.
 */
#include "sim/instrument.h"

#include "device/calibration.h"
#include "device/libusb_transport.h"
#include "device/trace_transport.h"
#include "sim/sim_transport.h"

namespace rizud {

namespace {

// Weak, so this module does not keep a simulator alive after the last transport holding it is
// dropped.
std::weak_ptr<sim::SimTransport> g_simulator;

} // namespace

std::shared_ptr<UsbTransport> makeTransport(const DeviceSettings& settings)
{
    std::shared_ptr<UsbTransport> transport;
    if (settings.kind == DeviceKind::Simulator) {
        auto simulator = std::make_shared<sim::SimTransport>();
        // Recorded before wrapping, because the trace wrapper may hide the simulator from the
        // installed pointer.
        g_simulator = simulator;
        transport = simulator;
    } else {
        transport = std::make_shared<LibusbTransport>();
    }
    return withTraceFromEnvironment(std::move(transport));
}

std::shared_ptr<sim::SimTransport> installedSimulator()
{
    auto transport = deviceTransport();
    auto simulator = g_simulator.lock();
    if (!transport || !simulator)
        return nullptr;
    if (transport == simulator)
        return simulator;
    // Under a trace wrapper the installed pointer differs from the simulator, so the wrapper's
    // inner transport is compared by address.
    if (auto* traced = dynamic_cast<TraceTransport*>(transport.get());
        traced && &traced->inner() == simulator.get())
        return simulator;
    return nullptr;
}

bool openInstrument(const DeviceSettings& settings, std::string& error, InstrumentInfo* info)
{
    setDeviceTransport(makeTransport(settings));
    setDeviceIdentity(settings.identity);
    const bool answered = OpenDevice();
    if (!answered) {
        error = deviceErrorText();
        applyCalibration(false, CalibrationBytes{});
    } else {
        error.clear();
        ReadCalibration();
    }
    if (info) {
        const CalibrationRecord record = currentCalibrationRecord();
        info->answered = answered;
        info->simulated = settings.kind == DeviceKind::Simulator;
        info->product = settings.identity.product;
        info->calibrationId = record.RecordId;
        info->calibrationDate = record.RecordDate;
        info->defaultsUsed = calibrationDefaultsUsed();
        info->calibrationReadFailed = calibrationReadFailed();
    }
    return answered;
}

InstrumentSession::~InstrumentSession()
{
    if (m_opened) {
        ResetDevice(10);
        CloseDevice();
    }
    // Runs even when open failed, so a session never leaves its transport installed after it ends.
    setDeviceTransport(nullptr);
}

bool InstrumentSession::open(const DeviceSettings& settings, std::string& error,
                             InstrumentInfo* info)
{
    m_opened = openInstrument(settings, error, info);
    return m_opened;
}

} // namespace rizud
