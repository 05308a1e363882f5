/*
 * Precomputes every spark of a simulated ignition over the recording when constructed, then
 * computes voltages on demand. buildEvents places working sparks slot by slot from crank angle
 * under a linear speed ramp, with seeded per-cylinder traits and per-spark jitter. Under DIS it
 * adds waste sparks, then groups spark indices by input polarity and builds the sorted clamp pulse
 * list. inputVoltage sums sparkShape over the sparks near t, using a per-input cursor that expects
 * time to move forward and restarts when it goes back. groundTruthJson reports the config, the
 * sparks and the pulses that fall inside the duration.
 */
#include "sim/engine/engine_model.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace rizud::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRise = 8e-6;        // breakdown rise
constexpr double kSpikeDecay = 30e-6; // breakdown spike fall to the burn line
constexpr double kRingDecay = 200e-6; // coil ringing after the burn
constexpr double kRingFreq = 5e3;
// After this much time from the end of the burn, the ringing is cut to zero.
constexpr double kRingLength = 1.2e-3;
constexpr double kDwellDecay = 40e-6;
constexpr double kDwellFreq = 12e3;
// Caps the dwell and also bounds how far ahead inputVoltage looks for a spark whose dwell has
// started.
constexpr double kMaxDwell = 3e-3;
constexpr double kFirstAngle = 150.0; // crank angle of the first cycle's first slot at t = 0
constexpr double kNarrowClamp = 0.3e-3;
constexpr double kDropout = 30e-6;
constexpr double kBounce = 0.1e-3;

// A deterministic per-cylinder spread of the plug and coil characteristics.
struct CylinderTraits {
    double breakdown;
    double burnVoltage;
    double burnTime;
};

} // namespace

EngineModel::EngineModel(const EngineConfig& config, double duration)
    : m_config(config), m_duration(duration)
{
    // Each input gets its own noise generator with a distinct seed derived from config.seed, so
    // the two inputs' noise repeats for a given seed.
    m_rng[0].seed(config.seed * 2 + 11);
    m_rng[1].seed(config.seed * 2 + 12);
    buildEvents();
}

// Linear in t, clamped at both ends. For 800..3000 rpm over 2 s, t = 0.5 gives 800 + 2200 * 0.25 =
// 1350 rpm, and any time past 2 s gives 3000.
double EngineModel::rpmAt(double t) const
{
    if (m_duration <= 0.0)
        return m_config.rpmStart;
    const double f = std::clamp(t / m_duration, 0.0, 1.0);
    return m_config.rpmStart + (m_config.rpmEnd - m_config.rpmStart) * f;
}

// At 6 * rpm degrees per second, the angle integrates to 3 * slope * t^2 + 6 * a0 * t, and this
// returns the positive root of that quadratic. With a constant speed it is plain division: 320
// degrees at 800 rpm gives 320 / 4800, about 66.7 ms. The near-zero test avoids dividing by a
// vanishing a.
double EngineModel::timeOfAngle(double degrees) const
{
    // Crank angle in degrees: 6 (A t + (B - A) t^2 / (2 T)) for a linear speed ramp.
    const double a0 = m_config.rpmStart;
    const double slope = m_duration > 0 ? (m_config.rpmEnd - a0) / m_duration : 0.0;
    if (std::fabs(slope) < 1e-12)
        return degrees / (6.0 * a0);
    const double a = 3.0 * slope;
    const double b = 6.0 * a0;
    return (-b + std::sqrt(b * b + 4.0 * a * degrees)) / (2.0 * a);
}

void EngineModel::buildEvents()
{
    const EngineConfig& c = m_config;
    const int n = c.cylinders;
    // A generator separate from the noise ones, seeded from config.seed, so traits and per-spark
    // jitter repeat for a given seed.
    std::mt19937_64 rng(c.seed ^ 0x5EEDULL);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    std::vector<CylinderTraits> traits(n + 1);
    for (int cyl = 1; cyl <= n; ++cyl)
        traits[cyl] = {9.0 + 3.0 * uni(rng), 1.6 + 0.5 * uni(rng), 1.3e-3 + 0.4e-3 * uni(rng)};
    std::normal_distribution<double> jitter(0.0, 1.0);

    // 720 crank degrees per cycle shared evenly: 180 degrees for 4 cylinders.
    const double slotAngle = 720.0 / n;
    // Cycles continue until a slot falls more than 10 ms past the duration. Those late sparks let
    // dwell near the end appear in the signal; groundTruthJson and misfireCount leave them out.
    for (int cycle = 0;; ++cycle) {
        bool past = false;
        for (int slot = 0; slot < n; ++slot) {
            // For 4 cylinders with 10 degrees of advance, cycle 0 slot 1 sits at 150 + 180 - 10 =
            // 320 degrees.
            const double angle = kFirstAngle + cycle * 720.0 + slot * slotAngle - c.advance;
            const double t = timeOfAngle(angle);
            if (t > m_duration + 0.01) {
                past = true;
                break;
            }
            const double rpm = rpmAt(t);
            // At 800 rpm with 4 cylinders, a slot lasts 180 / 4800 = 37.5 ms. 0.45 of that is
            // about 16.9 ms, so the dwell is capped at 3 ms.
            const double slotTime = slotAngle / (6.0 * rpm);
            const int cyl = c.order[slot];
            EngineSpark s;
            s.time = t;
            s.cylinder = cyl;
            s.slot = slot;
            s.cycle = cycle;
            s.rpm = rpm;
            s.positive = c.ignition == EngineIgnition::Dis && c.slotPositive(slot);
            s.breakdown = traits[cyl].breakdown * (1.0 + 0.03 * jitter(rng));
            s.burnVoltage = traits[cyl].burnVoltage * (1.0 + 0.02 * jitter(rng));
            s.burnTime = traits[cyl].burnTime * (1.0 + 0.02 * jitter(rng));
            s.dwell = std::min(kMaxDwell, 0.45 * slotTime);
            const bool chosen = std::find(c.misfireCylinders.begin(), c.misfireCylinders.end(),
                                          cyl) != c.misfireCylinders.end();
            // With misfireEvery = 10, cycles 9, 19 and so on misfire; with 1, every cycle does.
            if (chosen && cycle % c.misfireEvery == c.misfireEvery - 1) {
                // An open plug lead: high breakdown, a short and high burn.
                s.misfire = true;
                s.breakdown = std::min(25.0, s.breakdown * 1.7);
                s.burnVoltage *= 1.3;
                s.burnTime = 0.15e-3;
            }
            m_sparks.push_back(s);
            if (c.ignition == EngineIgnition::Dis) {
                // The waste spark fires at the same instant on the slot half an order away. For
                // order 1-3-4-2, slot 0 (cylinder 1) pairs with slot 2 (cylinder 4).
                const int pairSlot = (slot + n / 2) % n;
                EngineSpark w;
                w.time = t;
                w.cylinder = c.order[pairSlot];
                w.slot = pairSlot;
                w.cycle = cycle;
                w.rpm = rpm;
                w.working = false;
                w.positive = c.slotPositive(pairSlot);
                w.breakdown = 3.5 * (1.0 + 0.03 * jitter(rng));
                w.burnVoltage = 0.9 * (1.0 + 0.02 * jitter(rng));
                w.burnTime = 0.8e-3 * (1.0 + 0.02 * jitter(rng));
                w.dwell = 0.0;
                m_sparks.push_back(w);
            }
        }
        if (past)
            break;
    }
    // Sparks were appended in time order, so each input's index list is in time order too, and the
    // cursor scan in inputVoltage relies on that.
    for (size_t i = 0; i < m_sparks.size(); ++i)
        m_byInput[m_sparks[i].positive ? 1 : 0].push_back(i);
    // The clamp sits on cylinder 1's lead and sees each of its sparks for the burn's length;
    // a narrow clamp sees the breakdown only, and may drop out for a moment and bounce.
    int working = 0;
    // Waste sparks on cylinder 1 also make pulses, at half width.
    for (const EngineSpark& s : m_sparks) {
        if (s.cylinder != 1)
            continue;
        if (c.syncDropoutEvery == 0) {
            const double width = s.working ? std::max(0.3e-3, s.burnTime) : 0.5 * s.burnTime;
            m_syncPulses.emplace_back(s.time, s.time + width);
            continue;
        }
        const double width = s.working ? kNarrowClamp : 0.5 * kNarrowClamp;
        m_syncPulses.emplace_back(s.time, s.time + width);
        // Only working pulses are counted. With sync-dropout=3, the 3rd, 6th and later working
        // pulses get a second pulse that starts 30 us after the first ends and lasts 0.1 ms.
        if (s.working && ++working % c.syncDropoutEvery == 0)
            m_syncPulses.emplace_back(s.time + width + kDropout,
                                      s.time + width + kDropout + kBounce);
    }
    // syncHigh's binary search needs the pulses ordered by start.
    std::sort(m_syncPulses.begin(), m_syncPulses.end());
}

// Three regions: the dwell before the spark, the burn, and the ringing after it. At tau = kRise,
// the level is about 0.85 of the burn voltage and the spike adds breakdown minus that, so the peak
// is close to the breakdown voltage. The first 8 us scale linearly from zero up to it. The burn
// level ramps from 0.85 to 1.15 of the burn voltage, averaging the burn voltage.
double EngineModel::sparkShape(const EngineSpark& s, double t)
{
    const double tau = t - s.time;
    if (tau < 0.0) {
        if (s.dwell <= 0.0 || tau < -s.dwell)
            return 0.0;
        // Switching the coil on: a small opposite-going plateau with a ringing edge.
        const double x = tau + s.dwell;
        // x counts from the start of the dwell; at x = 0 the value is -0.15 - 1.2 = -1.35 kV,
        // decaying toward -0.15.
        return -0.15 - 1.2 * std::exp(-x / kDwellDecay) * std::cos(2.0 * kPi * kDwellFreq * x);
    }
    if (tau < s.burnTime) {
        // Burn line rising over the burn, its mean the burn voltage.
        const double level = s.burnVoltage * (0.85 + 0.3 * tau / s.burnTime);
        const double spike = (s.breakdown - 0.85 * s.burnVoltage) *
                             (tau < kRise ? 1.0 : std::exp(-(tau - kRise) / kSpikeDecay));
        const double v = level + spike;
        return tau < kRise ? v * tau / kRise : v;
    }
    const double x = tau - s.burnTime;
    if (x > kRingLength)
        return 0.0;
    return -0.5 * s.burnVoltage * std::exp(-x / kRingDecay) * std::sin(2.0 * kPi * kRingFreq * x);
}

double EngineModel::inputVoltage(int input, double t)
{
    // Any nonzero input number is treated as the positive input.
    input = input ? 1 : 0;
    const auto& list = m_byInput[input];
    // A step back in time, such as a new frame starting at zero, restarts the scan from the first
    // spark.
    if (t < m_lastT[input]) {
        m_cursor[input] = 0;
    }
    m_lastT[input] = t;
    size_t& cur = m_cursor[input];
    constexpr double kTail = 6e-3; // longest burn plus ringing
    // Skips sparks that began more than kTail before t. The cursor only moves forward until a step
    // back resets it.
    while (cur < list.size() && m_sparks[list[cur]].time < t - kTail)
        ++cur;
    double kv = 0.0;
    for (size_t j = cur; j < list.size(); ++j) {
        const EngineSpark& s = m_sparks[list[j]];
        // The list is in time order, so once a spark's dwell cannot have started yet, none of the
        // later ones has either.
        if (s.time - kMaxDwell > t)
            break;
        kv += sparkShape(s, t);
    }
    // Noise is added in kV before the pickup gain. With gain 0.1, a 10 kV spark reads 1 V.
    if (m_config.noise > 0.0)
        kv += m_config.noise * m_noise(m_rng[input]);
    // The negative-polarity plugs' pickup sees the spark as a negative excursion.
    const double volts = kv * m_config.pickupGain;
    return input == 0 ? -volts : volts;
}

bool EngineModel::syncHigh(double t) const
{
    // upper_bound with (t, 1e300) finds the first pulse starting after t. The one before it is the
    // last pulse starting at or before t, and t is high only if it falls before that pulse's end.
    auto it = std::upper_bound(m_syncPulses.begin(), m_syncPulses.end(), std::make_pair(t, 1e300));
    if (it == m_syncPulses.begin())
        return false;
    --it;
    return t >= it->first && t < it->second;
}

double EngineModel::syncVoltage(double t) const
{
    return syncHigh(t) ? 5.0 : 0.0;
}

int EngineModel::misfireCount() const
{
    int count = 0;
    // Waste sparks and sparks past the duration are not counted.
    for (const EngineSpark& s : m_sparks)
        count += s.working && s.misfire && s.time <= m_duration;
    return count;
}

std::string EngineModel::groundTruthJson() const
{
    using nlohmann::json;
    const EngineConfig& c = m_config;
    json cfg = {{"cylinders", c.cylinders},
                {"order", c.order},
                {"rpm_start", c.rpmStart},
                {"rpm_end", c.rpmEnd},
                {"ignition", c.ignition == EngineIgnition::Classic ? "classic"
                             : c.ignition == EngineIgnition::Dis   ? "dis"
                                                                   : "individual"},
                {"misfire_cylinders", c.misfireCylinders},
                {"misfire_every", c.misfireEvery},
                {"advance", c.advance},
                {"noise_kv", c.noise},
                {"seed", c.seed},
                {"sync_dropout_every", c.syncDropoutEvery},
                {"pickup_volts_per_kv", c.pickupGain}};
    json sparks = json::array();
    for (const EngineSpark& s : m_sparks) {
        if (s.time > m_duration)
            continue;
        sparks.push_back({{"time", s.time},
                          {"cylinder", s.cylinder},
                          {"slot", s.slot},
                          {"cycle", s.cycle},
                          {"working", s.working},
                          {"input", s.positive ? "positive" : "negative"},
                          {"misfire", s.misfire},
                          {"breakdown_kv", s.breakdown},
                          {"burn_kv", s.burnVoltage},
                          {"burn_ms", s.burnTime * 1000.0},
                          {"dwell_ms", s.dwell * 1000.0},
                          {"rpm", s.rpm}});
    }
    json sync = json::array();
    for (const auto& p : m_syncPulses)
        if (p.first <= m_duration)
            sync.push_back({{"start", p.first}, {"end", p.second}});
    json doc = {{"duration", m_duration},
                {"engine", cfg},
                {"sparks", sparks},
                {"sync_pulses", sync},
                {"misfires", misfireCount()}};
    // An indent of 1 pretty-prints with one space per level.
    return doc.dump(1);
}

namespace {

// Several adapters may share one model; each reads its own input's noise generator and cursor.
class EngineInputSource : public SignalSource {
public:
    EngineInputSource(std::shared_ptr<EngineModel> model, int input)
        : m_model(std::move(model)), m_input(input)
    {
    }
    double voltageAt(double t) override { return m_model->inputVoltage(m_input, t); }

private:
    std::shared_ptr<EngineModel> m_model;
    int m_input;
};

class EngineSyncSource : public SignalSource {
public:
    explicit EngineSyncSource(std::shared_ptr<EngineModel> model) : m_model(std::move(model)) {}
    double voltageAt(double t) override { return m_model->syncVoltage(t); }

private:
    std::shared_ptr<EngineModel> m_model;
};

} // namespace

std::shared_ptr<SignalSource> makeEngineInputSource(std::shared_ptr<EngineModel> model, int input)
{
    return std::make_shared<EngineInputSource>(std::move(model), input);
}

std::shared_ptr<SignalSource> makeEngineSyncSource(std::shared_ptr<EngineModel> model)
{
    return std::make_shared<EngineSyncSource>(std::move(model));
}

} // namespace rizud::sim
