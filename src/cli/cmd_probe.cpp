// rizud-cli probe: whether an instrument answers, and which calibration it carries.

#include "cli_support.h"

#include "base/ini_file.h"
#include "base/program_folder.h"
#include "device/device_link.h"
#include "sim/instrument.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace rizud::cli {

namespace {

// Opens the instrument or the simulator with the settings from RiZud.ini in the program folder,
// reads what it reports, closes it again and prints the result as text or JSON. addProbeCommand
// binds the two flags into a shared ProbeOptions, and the sub-command callback hands it to
// runProbe after parsing. The exit status ends as 0 when an instrument answered and 1 otherwise.
struct ProbeOptions {
    bool simulate = false;
    bool json = false;
};

void runProbe(const ProbeOptions& options)
{
    IniFile ini(programFolder() + "RiZud.ini");
    ini.load(); // a missing or unreadable file leaves the defaults
    const DeviceSettings settings = readDeviceSettings(ini, options.simulate);
    std::string error;
    InstrumentInfo info;
    // Whether the instrument answered is taken from info.answered below; error holds the reason
    // when it did not.
    openInstrument(settings, error, &info);
    // Closing the device and clearing the transport straight away means the probe keeps no link
    // open, whether or not anything answered.
    CloseDevice();
    setDeviceTransport(nullptr);

    if (options.json) {
        nlohmann::ordered_json j = {
            {"answered", info.answered},
            {"simulated", info.simulated},
            {"vendorId", settings.identity.vendorId},
            {"productId", settings.identity.productId},
            {"product", info.product},
        };
        // The calibration fields are reported only for an answering instrument; otherwise the JSON
        // carries the error text instead.
        if (info.answered) {
            j["calibrationId"] = info.calibrationId;
            j["calibrationDate"] = info.calibrationDate;
            j["defaultsUsed"] = info.defaultsUsed;
            j["calibrationReadFailed"] = info.calibrationReadFailed;
        } else {
            j["error"] = error;
        }
        // error_handler_t::replace replaces invalid UTF-8 in the product or calibration strings
        // instead of letting dump throw.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else if (info.answered) {
        // Each ID is printed as four upper-case hex digits, so vendor 0x1234 and product 0xAB give
        // "1234:00AB".
        char ids[32];
        std::snprintf(ids, sizeof ids, "%04X:%04X", settings.identity.vendorId,
                      settings.identity.productId);
        std::cout << "instrument: " << (info.simulated ? "simulator" : "USB") << " " << ids
                  << "\nproduct: " << info.product << "\ncalibration: " << info.calibrationId
                  << "\ndate: " << info.calibrationDate
                  << "\ndefaults used: " << (info.defaultsUsed ? "yes" : "no") << "\n";
    }
    // In JSON mode the error is already in the output, so only the status is set; text mode
    // reports the error through fail.
    if (!info.answered) {
        if (options.json)
            exitStatus() = 1;
        else
            fail("no instrument answered: " + error, 1);
        return;
    }
    exitStatus() = 0;
}

} // namespace

void addProbeCommand(CLI::App& app)
{
    // A shared_ptr keeps the options alive after this function returns: the flag bindings write
    // into it and the callback holds a copy.
    auto options = std::make_shared<ProbeOptions>();
    CLI::App* cmd = app.add_subcommand(
        "probe", "Open the instrument (or the simulator), read its calibration and report it");
    cmd->add_flag("--simulate", options->simulate, "Use the built-in simulator");
    cmd->add_flag("--json", options->json, "Print the result as JSON");
    cmd->callback([options] { runProbe(*options); });
}

} // namespace rizud::cli
