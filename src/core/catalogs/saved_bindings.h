#pragma once
// What the panel's channels will be bound to at its next start, read without the panel and
// without writing anything: the command line records with the same sensors.

#include "catalogs/catalog_records.h"
#include "device/adc_setup.h"

#include <array>
#include <string>

namespace rizud {

// The analog channels' sensors: the folder's setup file ("Sensors.cfg") looked up in its
// sensor catalog (the restore file, else the delivered table, when the catalog file is
// missing) exactly as the panel's bindings look them up; untitled where nothing is bound.
std::array<TSensorData, kAnalogChannels> savedChannelSensors(const std::string& folder);

} // namespace rizud
