/*
 * Derives each periodic source's voltage from time. cyclePosition is the fraction of the current
 * period: for example, t = 0.0025 s at 1 kHz is 2.5 cycles, position 0.5.
 */
#include "sim/signal_sources.h"

#include <cmath>
#include <numbers>

namespace rizud::sim {

namespace {

double cyclePosition(double t, double frequency)
{
    const double cycles = t * frequency;
    return cycles - std::floor(cycles);
}

} // namespace

double SineSource::voltageAt(double t)
{
    return m_offset + m_amplitude * std::sin(2 * std::numbers::pi * m_frequency * t + m_phase);
}

double SquareSource::voltageAt(double t)
{
    // With duty 0.25, positions below 0.75 read low.
    return cyclePosition(t, m_frequency) < 1.0 - m_duty ? m_low : m_high;
}

double RampSource::voltageAt(double t)
{
    return m_low + (m_high - m_low) * cyclePosition(t, m_frequency);
}

} // namespace rizud::sim
