#pragma once
// Opening the configured instrument, real or simulated: the one call the start-up timer and
// the command line need.

#include "device/device_settings.h"

#include <memory>
#include <string>

namespace rizud::sim {
class SimTransport;
}

namespace rizud {

struct InstrumentInfo {
    bool answered = false; // an instrument attached within the wait
    bool simulated = false;
    std::string product;         // the product string it was opened with
    std::string calibrationId;   // RecordId of the calibration in use
    std::string calibrationDate; // RecordDate of the calibration in use
    bool defaultsUsed = false;   // the built-in calibration replaced the instrument's
    bool calibrationReadFailed = false;
};

// A new transport of the configured kind (wrapped for RIZUD_USB_TRACE when set).
std::shared_ptr<UsbTransport> makeTransport(const DeviceSettings& settings);

// Installs the transport for the settings, opens the instrument (waiting at most 1 s) and
// reads its calibration. False with `error` set when no instrument answered; the built-in
// calibration is loaded then, as after a failed read.
bool openInstrument(const DeviceSettings& settings, std::string& error,
                    InstrumentInfo* info = nullptr);

// The instrument opened for one job: whichever way the job ends, an opened instrument is reset
// and closed, and the transport is removed.
class InstrumentSession {
public:
    InstrumentSession() = default;
    ~InstrumentSession();
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    // openInstrument for the session.
    bool open(const DeviceSettings& settings, std::string& error, InstrumentInfo* info = nullptr);

private:
    bool m_opened = false;
};

// The simulator behind the installed transport, or null when a real instrument is in use.
std::shared_ptr<sim::SimTransport> installedSimulator();

} // namespace rizud
