#pragma once
// Ready-made input signals for the simulated instrument.

#include "sim/signal_source.h"

#include <cstdint>
#include <random>

namespace rizud::sim {

class DcSource : public SignalSource {
public:
    explicit DcSource(double volts) : m_volts(volts) {}
    double voltageAt(double) override { return m_volts; }

private:
    double m_volts;
};

class SineSource : public SignalSource {
public:
    SineSource(double amplitude, double frequency, double offset = 0.0, double phase = 0.0)
        : m_amplitude(amplitude), m_frequency(frequency), m_offset(offset), m_phase(phase)
    {
    }
    double voltageAt(double t) override;

private:
    double m_amplitude, m_frequency, m_offset, m_phase;
};

// low for the first (1 - duty) of each period, then high.
class SquareSource : public SignalSource {
public:
    SquareSource(double low, double high, double frequency, double duty = 0.5)
        : m_low(low), m_high(high), m_frequency(frequency), m_duty(duty)
    {
    }
    double voltageAt(double t) override;

private:
    double m_low, m_high, m_frequency, m_duty;
};

// Rises linearly from low to high over each period, then drops back.
class RampSource : public SignalSource {
public:
    RampSource(double low, double high, double frequency)
        : m_low(low), m_high(high), m_frequency(frequency)
    {
    }
    double voltageAt(double t) override;

private:
    double m_low, m_high, m_frequency;
};

// Gaussian noise around a mean; seeded, so a run can be repeated.
class NoiseSource : public SignalSource {
public:
    NoiseSource(double mean, double sigma, uint64_t seed = 1)
        : m_mean(mean), m_noise(0, sigma), m_engine(seed)
    {
    }
    double voltageAt(double) override { return m_mean + m_noise(m_engine); }

private:
    double m_mean;
    std::normal_distribution<double> m_noise;
    std::mt19937_64 m_engine;
};

} // namespace rizud::sim
