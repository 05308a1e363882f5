// Bulk reads of the recorder stream through the real libusb and an emulated instrument, against
// the simulator transport reading the same stream in the same run. A sanity check that the
// libusb path does not throttle the recorder: the instrument's top rate is 750000 stream bytes
// per second. Wall-clock time: the emulated device works in umockdev's own thread, so the
// reading thread's CPU time would flatter the libusb path. Re-runs itself under
// umockdev-wrapper when the emulation is not preloaded.

#include "device/command_builder.h"
#include "device/device_link.h"
#include "device/libusb_transport.h"
#include "emulated_instrument.h"
#include "sim/signal_sources.h"
#include "sim/sim_transport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace rizud;

constexpr uint16_t kVendor = 0x1209;
constexpr uint16_t kProduct = 0x0001;
constexpr double kInstrumentTopRate = 750000; // stream bytes per second

void sources(sim::Firmware& f)
{
    f.setSource(0, std::make_shared<sim::SineSource>(3.0, 120.0));
    f.setStreamTruthLimit(0);
}

// Streams one channel at 500 kHz (65536-byte transfers) through whatever transport is set.
void readStream(benchmark::State& state)
{
    TAdcStreamSetup setup{};
    setup.Enabled[0] = 1;
    setup.Rate = 500000;
    setup.TriggerChannel = 255;
    if (!SendCommand(BuildStreamCommand(setup, false))) {
        state.SkipWithError(deviceErrorText().c_str());
        return;
    }
    std::vector<uint8_t> block(setup.TransferBytes);
    for (auto _ : state) {
        if (!ReadPipe(block.data(), block.size(), 2000)) {
            state.SkipWithError(deviceErrorText().c_str());
            break;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
    ResetDevice(0);
}

void BM_SimulatorTransport(benchmark::State& state)
{
    auto sim = std::make_shared<sim::SimTransport>();
    sim->setRealTime(false);
    sources(sim->firmware());
    setDeviceTransport(sim);
    if (!OpenDevice()) {
        state.SkipWithError("the simulator did not attach");
        return;
    }
    readStream(state);
    setDeviceTransport(nullptr);
}
BENCHMARK(BM_SimulatorTransport)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

void BM_LibusbEmulatedInstrument(benchmark::State& state)
{
    test::EmulatedBus bus;
    const int d = bus.plug(kVendor, kProduct, "RiZud ADC");
    bus.withFirmware(d, [](sim::Firmware& f) { sources(f); });
    setDeviceTransport(std::make_shared<LibusbTransport>());
    setDeviceIdentity({kVendor, kProduct, "RiZud ADC"});
    if (!OpenDevice()) {
        state.SkipWithError(deviceErrorText().c_str());
        return;
    }
    readStream(state);
    setDeviceTransport(nullptr);
}
BENCHMARK(BM_LibusbEmulatedInstrument)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

// Prints each transport's rate as a multiple of the instrument's top rate and the libusb path
// against the simulator transport.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end() && !run.error_occurred)
                m_rates[run.run_name.function_name] = it->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double sim = m_rates["BM_SimulatorTransport"];
        const double usb = m_rates["BM_LibusbEmulatedInstrument"];
        for (const auto& [name, rate] : m_rates)
            std::printf("%s: %.0f bytes/s, %.1f x the instrument's top rate\n", name.c_str(), rate,
                        rate / kInstrumentTopRate);
        if (sim > 0 && usb > 0)
            std::printf("libusb + emulated instrument / simulator transport: %.3f\n", usb / sim);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    if (!rizud::test::EmulatedBus::emulationActive()) {
        std::vector<char*> args = {const_cast<char*>("umockdev-wrapper")};
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::perror("umockdev-wrapper");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
