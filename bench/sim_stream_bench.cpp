// How fast the simulator produces the packed stream, against copying the same bytes. The
// instrument's top rate is 750000 stream bytes per second (500 kHz over all channels); the
// simulator must stay well above that to pace a recording in real time.

#include "device/command_builder.h"
#include "sim/firmware.h"
#include "sim/signal_sources.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlock = 65536;

void BM_SimStream8Channels(benchmark::State& state)
{
    rizud::sim::Firmware firmware;
    for (int ch = 0; ch < 8; ++ch)
        firmware.setSource(ch, std::make_shared<rizud::sim::SineSource>(3.0, 100.0 + ch));
    firmware.setSource(8, std::make_shared<rizud::sim::SquareSource>(0.0, 5.0, 50.0));
    firmware.setStreamTruthLimit(0);
    rizud::TAdcStreamSetup setup{};
    for (auto& e : setup.Enabled)
        e = 1;
    setup.Rate = 62500;
    firmware.powerUp();
    firmware.handleCommand(rizud::encodeStreamCommand(
        setup, false, rizud::builtInCalibrationTables(), rizud::ConfigCache{}));
    std::vector<uint8_t> block(kBlock);
    for (auto _ : state) {
        firmware.produceStream(block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}
BENCHMARK(BM_SimStream8Channels);

void BM_BaselineCopy(benchmark::State& state)
{
    std::vector<uint8_t> from(kBlock, 1), to(kBlock);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBlock);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}
BENCHMARK(BM_BaselineCopy);

} // namespace
