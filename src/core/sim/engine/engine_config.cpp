/*
 * Turns a comma-separated key=value engine description into an EngineConfig and answers two
 * firing-order questions about a config. parseEngineSpec fills a local config one item at a time,
 * checking each value as it is read. It then checks the result as a whole: the firing order, DIS
 * against the cylinder count, and that each misfire cylinder exists. The caller's config is
 * written only after every check passes, so a failed parse leaves it as it was. Numbers go through
 * toNumber and toInt, which reject any trailing text. A missing order is filled from the final
 * cylinder count.
 */
#include "sim/engine/engine_config.h"

#include <charconv>
#include <set>
#include <sstream>

namespace rizud::sim {

namespace {

// True only when the whole string is one number: "12abc" and "1 " both fail, and empty text fails
// before from_chars is reached.
bool toNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    // from_chars ignores the process locale: under ru_RU strtod would refuse "1500.5".
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no leading '+', so one is skipped. "+-5" keeps its plus and fails, and a
    // lone "+" is left for from_chars to reject.
    if (*first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

// Goes through the double parser, so an integral decimal such as "4.0" gives 4, while "4.5" fails
// the round-trip comparison.
bool toInt(const std::string& text, int& value)
{
    double v;
    if (!toNumber(text, v) || v != static_cast<int>(v))
        return false;
    value = static_cast<int>(v);
    return true;
}

// With getline, a trailing separator adds no empty last part, but "a,,b" yields an empty middle
// part and empty text yields no parts.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

// Fixed orders cover 4, 5, 6 and 8 cylinders. Any other count fires in numeric order, so 3
// cylinders gives 1-2-3.
std::vector<int> defaultOrder(int n)
{
    switch (n) {
    case 4:
        return {1, 3, 4, 2};
    case 5:
        return {1, 2, 4, 5, 3};
    case 6:
        return {1, 5, 3, 6, 2, 4};
    case 8:
        return {1, 5, 4, 2, 6, 3, 7, 8};
    default: {
        std::vector<int> order;
        for (int i = 1; i <= n; ++i)
            order.push_back(i);
        return order;
    }
    }
}

} // namespace

// Linear search that returns the first matching index. For order 1-3-4-2, cylinder 4 is slot 2.
int EngineConfig::slotOf(int cylinder) const
{
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == cylinder)
            return static_cast<int>(i);
    return -1;
}

// Integer division splits the order in half. For 4 cylinders, slots 2 and 3 are positive; for 6,
// slots 3 to 5.
bool EngineConfig::slotPositive(int slot) const
{
    // The plug pair sharing a coil sits half an order apart; the second half fires positive,
    // matching the analysis window's initial polarity labels for four cylinders.
    return slot >= cylinders / 2;
}

const char* engineSpecHelp()
{
    return "Engine keys (comma separated key=value): cylinders=4..12; order=1-3-4-2 "
           "(firing order, default by cylinder count); rpm=800 or rpm=800..3000 (linear ramp "
           "over the recording); ignition=classic|dis|individual; misfire=3+5@10 (cylinders "
           "joined by +, optionally every N-th cycle, default every cycle); advance=10 "
           "(degrees); noise=0.1 (RMS, kV of secondary voltage); seed=1; sync-dropout=3 (a "
           "narrow 0.3 ms synchronisation clamp whose every N-th pulse carries a 30 us dropout "
           "and goes on for 0.1 ms after it).";
}

// A repeated key normally overwrites the earlier value. order clears its list first, but misfire
// appends, so two misfire items accumulate cylinders.
bool parseEngineSpec(const std::string& text, EngineConfig& config, std::string& error)
{
    EngineConfig c;
    // The default order is chosen after all items are read, so it follows the final cylinders
    // value wherever that key appears.
    bool orderGiven = false;
    for (const std::string& item : split(text, ',')) {
        // Empty items, as from ",," or a trailing comma, are skipped rather than rejected.
        if (item.empty())
            continue;
        // The split is at the first '=', so any later '=' stays part of the value.
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = "engine: expected key=value, got \"" + item + "\"";
            return false;
        }
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        if (key == "cylinders") {
            if (!toInt(value, c.cylinders) || c.cylinders < 1 || c.cylinders > 12) {
                error = "engine: cylinders must be 1..12";
                return false;
            }
        } else if (key == "order") {
            c.order.clear();
            // An empty piece such as the middle of "1--2" fails toInt and rejects the whole order.
            for (const std::string& piece : split(value, '-')) {
                int v;
                if (!toInt(piece, v)) {
                    error = "engine: bad firing order \"" + value + "\"";
                    return false;
                }
                c.order.push_back(v);
            }
            orderGiven = true;
        } else if (key == "rpm") {
            // "800..3000" gives a ramp; a single number sets both ends. A falling ramp such as
            // "3000..800" passes the range check.
            const size_t dots = value.find("..");
            bool ok;
            if (dots == std::string::npos) {
                ok = toNumber(value, c.rpmStart);
                c.rpmEnd = c.rpmStart;
            } else {
                ok = toNumber(value.substr(0, dots), c.rpmStart) &&
                     toNumber(value.substr(dots + 2), c.rpmEnd);
            }
            if (!ok || c.rpmStart < 30 || c.rpmEnd < 30 || c.rpmStart > 20000 || c.rpmEnd > 20000) {
                error = "engine: rpm must be a number or A..B within 30..20000";
                return false;
            }
        } else if (key == "ignition") {
            if (value == "classic")
                c.ignition = EngineIgnition::Classic;
            else if (value == "dis")
                c.ignition = EngineIgnition::Dis;
            else if (value == "individual")
                c.ignition = EngineIgnition::Individual;
            else {
                error = "engine: ignition must be classic, dis or individual";
                return false;
            }
        } else if (key == "misfire") {
            // "3+5@10" splits into the list "3+5" and the period 10. Without '@', the period keeps
            // its current value, which defaults to 1.
            std::string list = value;
            const size_t at = value.find('@');
            if (at != std::string::npos) {
                list = value.substr(0, at);
                if (!toInt(value.substr(at + 1), c.misfireEvery) || c.misfireEvery < 1) {
                    error = "engine: misfire period @N must be a positive integer";
                    return false;
                }
            }
            // An empty list, as in "misfire=@4", produces no pieces and so adds no cylinders.
            for (const std::string& piece : split(list, '+')) {
                int v;
                if (!toInt(piece, v)) {
                    error = "engine: bad misfire cylinder \"" + piece + "\"";
                    return false;
                }
                c.misfireCylinders.push_back(v);
            }
        } else if (key == "advance") {
            if (!toNumber(value, c.advance) || c.advance < 0 || c.advance > 90) {
                error = "engine: advance must be 0..90 degrees";
                return false;
            }
        } else if (key == "noise") {
            if (!toNumber(value, c.noise) || c.noise < 0) {
                error = "engine: noise must be a non-negative number";
                return false;
            }
        } else if (key == "sync-dropout") {
            if (!toInt(value, c.syncDropoutEvery) || c.syncDropoutEvery < 1) {
                error = "engine: sync-dropout must be a positive integer";
                return false;
            }
        } else if (key == "seed") {
            double v;
            if (!toNumber(value, v) || v < 0) {
                error = "engine: seed must be a non-negative integer";
                return false;
            }
            // The seed is parsed as a double, so a fractional value is truncated toward zero.
            c.seed = static_cast<uint64_t>(v);
        } else {
            error = "engine: unknown key \"" + key + "\"";
            return false;
        }
    }
    if (!orderGiven)
        c.order = defaultOrder(c.cylinders);
    // Equal counts plus a smallest value of 1 and a largest of cylinders make the order exactly a
    // permutation of 1..n. "1-3-3-2" fails the distinct count. An empty order fails the size test
    // before the set is dereferenced.
    std::set<int> seen(c.order.begin(), c.order.end());
    if (static_cast<int>(c.order.size()) != c.cylinders ||
        static_cast<int>(seen.size()) != c.cylinders || *seen.begin() != 1 ||
        *seen.rbegin() != c.cylinders) {
        error = "engine: the firing order must name every cylinder 1.." +
                std::to_string(c.cylinders) + " once";
        return false;
    }
    // DIS pairs each slot with the one half an order away, which needs an even count.
    if (c.ignition == EngineIgnition::Dis && c.cylinders % 2 != 0) {
        error = "engine: dis ignition needs an even cylinder count";
        return false;
    }
    // Checked after all items so that a later cylinders key is taken into account.
    for (int m : c.misfireCylinders) {
        if (m < 1 || m > c.cylinders) {
            error = "engine: misfire cylinder " + std::to_string(m) + " does not exist";
            return false;
        }
    }
    config = c;
    return true;
}

} // namespace rizud::sim
