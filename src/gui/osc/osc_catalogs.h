#pragma once
// The catalogs the panel owns: the sensor catalog with a binding per analog channel and the
// reference, the logic-channel catalog with the logic input's binding. Loaded when the panel
// is made, saved once when it closes; a damaged file leaves its channels untitled.

#include "catalogs/sensor_binding.h"
#include "catalogs/sensor_box.h"
#include "catalogs/slogic_binding.h"
#include "catalogs/slogic_box.h"

#include "osc/osc_slots.h"

#include <QObject>

#include <array>
#include <string>

namespace rizud {

class OscCatalogs : public QObject {
    Q_OBJECT
public:
    explicit OscCatalogs(QObject* parent = nullptr);
    ~OscCatalogs() override;
    OscCatalogs(const OscCatalogs&) = delete;
    OscCatalogs& operator=(const OscCatalogs&) = delete;

    void load(const std::string& folder);
    void save();

    SensorCatalogBox& sensors() { return m_sensors; }
    SlogicCatalogBox& slogics() { return m_slogics; }
    // slot 0..7 or 9.
    SensorBinding& sensor(int slot);
    SlogicBinding& slogic() { return m_slogic; }

signals:
    // slot 0..7 analog, 8 the logic input, 9 the reference.
    void bindingChanged(int slot);

private:
    SensorCatalogBox m_sensors;
    SlogicCatalogBox m_slogics;
    std::array<SensorBinding, kAnalogChannels + 1> m_sensorItems; // 0..7, then the reference
    SlogicBinding m_slogic;
    bool m_saved = false;
};

} // namespace rizud
