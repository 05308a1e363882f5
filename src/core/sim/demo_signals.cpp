#include "sim/demo_signals.h"

#include "sim/signal_sources.h"
#include "sim/sim_transport.h"

#include <memory>

namespace rizud::sim {

void installPanelDemoSignals(SimTransport& simulator)
{
    simulator.setSource(0, std::make_shared<SineSource>(10.0, 50.0));
    simulator.setSource(1, std::make_shared<SquareSource>(-5.0, 5.0, 25.0));
    simulator.setSource(2, std::make_shared<RampSource>(-8.0, 8.0, 20.0));
    simulator.setSource(3, std::make_shared<DcSource>(2.5));
    simulator.setSource(8, std::make_shared<SquareSource>(0.0, 5.0, 100.0));
}

} // namespace rizud::sim
