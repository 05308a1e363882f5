#include "sim/demo_signals.h"

#include "sim/signal_sources.h"
#include "sim/sim_transport.h"

#include <chrono>
#include <memory>

namespace rizud::sim {

namespace {

// A free-running frame of an instrument starts wherever the signal happens to
// be; the simulator starts every frame at its own time zero. Re-anchoring each
// frame to the wall clock makes successive frames differ as they would on the
// instrument.
class FreeRunningSource : public SignalSource {
public:
    explicit FreeRunningSource(std::shared_ptr<SignalSource> inner) : m_inner(std::move(inner)) {}
    double voltageAt(double t) override
    {
        if (t == 0)
            m_offset = std::chrono::duration<double>(Clock::now() - m_start).count();
        return m_inner->voltageAt(t + m_offset);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::shared_ptr<SignalSource> m_inner;
    Clock::time_point m_start = Clock::now();
    double m_offset = 0;
};

void put(SimTransport& simulator, int input, std::shared_ptr<SignalSource> source)
{
    simulator.setSource(input, std::make_shared<FreeRunningSource>(std::move(source)));
}

} // namespace

void installPanelDemoSignals(SimTransport& simulator)
{
    // A few periods of each in the panel's first view (1000 samples at 100 kHz).
    put(simulator, 0, std::make_shared<SineSource>(10.0, 230.0));
    put(simulator, 1, std::make_shared<SquareSource>(-5.0, 5.0, 310.0));
    put(simulator, 2, std::make_shared<RampSource>(-8.0, 8.0, 170.0));
    put(simulator, 3, std::make_shared<DcSource>(2.5));
    put(simulator, 8, std::make_shared<SquareSource>(0.0, 5.0, 500.0));
}

} // namespace rizud::sim
