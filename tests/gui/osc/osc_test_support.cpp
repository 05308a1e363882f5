/*
 * Sets up the simulator and panels for the oscilloscope tests. openSimulator installs a simulated
 * transport and device identity, opens the device and reads its calibration. closeSimulator closes
 * the device, then removes the transport. makePanel builds a panel wired to the acquisition link,
 * with its catalogs and swap file in a fresh folder.
 */
#include "osc_test_support.h"

#include "acquisition/device_acquisition_link.h"
#include "app/gui_test_env.h"
#include "device/calibration.h"
#include "device/device_link.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"

#include <gtest/gtest.h>

namespace rizud::test {

std::shared_ptr<sim::SimTransport> openSimulator()
{
    auto sim = std::make_shared<sim::SimTransport>();
    // The transport is installed before the device is opened, and closeSimulator removes it only
    // after CloseDevice.
    setDeviceTransport(sim);
    setDeviceIdentity({0x1209, 0x0001, "RiZud ADC"});
    EXPECT_TRUE(OpenDevice());
    ReadCalibration();
    return sim;
}

void closeSimulator()
{
    CloseDevice();
    setDeviceTransport(nullptr);
}

std::unique_ptr<TfmOsc> makePanel(const char* folder, UiDispatcher ui, size_t ringBytes)
{
    OscServices services;
    services.ringBytes = ringBytes;
    services.link = &deviceAcquisitionLink();
    services.ui = std::move(ui);
    services.catalogFolder = freshProgramFolder(folder).toStdString();
    services.swapFile = services.catalogFolder + "Swap.swp";
    auto panel = std::make_unique<TfmOsc>(nullptr, std::move(services));
    panel->resize(900, 600);
    return panel;
}

OscChartView* chartViewOf(const QObject& panel)
{
    auto* view = panel.findChild<OscChartView*>();
    // A missing view is recorded as a test failure but is still returned as null.
    EXPECT_NE(view, nullptr);
    return view;
}

void useChannels(TfmOsc& panel, std::initializer_list<int> channels)
{
    OscModel& model = panel.model();
    // The listed channels go on before the others go off, so with a non-empty list no step leaves
    // every analog channel off.
    for (int ch : channels)
        model.setChannelOn(ch, true);
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        if (std::find(channels.begin(), channels.end(), ch) == channels.end())
            model.setChannelOn(ch, false);
}

} // namespace rizud::test
