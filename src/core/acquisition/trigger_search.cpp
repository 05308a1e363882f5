/*
 * Scans the packed stream in the ring for the trigger condition, reading through a mask so
 * positions keep growing past the ring's end. m_h is the byte being tested and m_p the received
 * count the next test needs; advance moves both until the trigger fires, the budget runs out or
 * data runs short. Type 1 tests levels, type 2 the difference of successive samples, type 3 the
 * logic bit. In types 1 and 3 the first change only arms the search and the next one fires it.
 */
#include "acquisition/trigger_search.h"

#include <cmath>

namespace rizud {

// The pre-trigger takes 1.5 bytes per sample and channel; m_c and m_b split the 3n bytes of two
// steps.
TriggerSearch::TriggerSearch(const TAdcStreamSetup& setup, const uint8_t* ring, size_t ringSize)
    : m_ring(ring), m_mask(ringSize - 1), m_type(setup.TriggerType),
      m_n(setup.ChannelCount < 1 ? 1 : setup.ChannelCount),
      m_x(static_cast<uint64_t>(std::nearbyint(m_n * double(setup.PreTrigger) * 1.5))),
      m_step(setup.StepBytes), m_stepPlus(setup.StepBytesPlus),
      m_c(static_cast<uint64_t>(std::ceil(1.5 * m_n))), m_b(static_cast<uint64_t>(1.5 * m_n)),
      m_levelA(setup.LevelA), m_levelB(setup.LevelB)
{
    // The logic type starts testing 4 bytes beyond the pre-trigger point.
    m_h = m_x + (m_type == 3 ? 4 : 0);
    m_p = m_stepPlus + m_x;
    if (m_type == 2) {
        // Edge 1 fires when the rise exceeds LevelA (m_state false, test level < diff); any other
        // edge fires when the fall reaches LevelA, as diff <= -level.
        m_state = setup.Edge == 0;
        m_o = setup.Edge == 1 ? int32_t(m_levelA) : -int32_t(m_levelA);
    } else {
        // Edge 1 starts as above, so the first drop only arms the search and the next rise fires
        // it.
        m_state = setup.Edge == 1;
    }
    // A zero StepBytes falls back to 3 bytes per channel.
    if (m_step == 0)
        m_step = 3u * m_n;
}

uint16_t TriggerSearch::formA(uint64_t h) const
{
    // Byte h forms the high 8 bits and the low nibble of byte h + 4 forms bits 4 to 7.
    return static_cast<uint16_t>((at(h) << 8) | ((at(h + 4) << 4) & 0xF0));
}

uint16_t TriggerSearch::formB(uint64_t h) const
{
    // Byte h forms the high 8 bits and the top three bits of byte h + 2 come below them.
    return static_cast<uint16_t>((at(h) << 8) | (at(h + 2) & 0xE0));
}

bool TriggerSearch::levelTest(uint16_t sample, uint16_t level)
{
    const bool above = sample > level;
    if (above == m_state)
        return false;
    m_state = above;
    if (!m_armed) {
        m_armed = true;
        return false;
    }
    return true;
}

bool TriggerSearch::advance(uint64_t received, uint64_t budget)
{
    // Once fired, or with no trigger to search, the call returns true at once.
    if (m_fired || m_type == 0)
        return m_fired || m_type == 0;
    const bool odd = (m_n % 2) == 1;
    const uint64_t stopAt = m_h + budget;
    while (!m_fired && received >= m_p && m_h < stopAt) {
        switch (m_type) {
        case 1:
            if (odd) {
                if (levelTest(formA(m_h), m_levelA)) {
                    m_fired = true;
                    break;
                }
                // With an odd count, B lies c bytes after A and the next A b bytes further on: n =
                // 3 gives c = 5 and b = 4, 9 bytes per step.
                m_h += m_c;
                if (levelTest(formB(m_h), m_levelB)) {
                    m_fired = true;
                    break;
                }
                m_h += m_b;
                m_p += m_step;
            } else {
                m_fired = levelTest(formA(m_h), m_levelA);
                if (m_fired)
                    break;
                // With an even count, only A is tested, c = 1.5 n bytes apart, and each test needs
                // c more received bytes.
                m_h += m_c;
                m_p += m_c;
            }
            break;
        case 2: {
            if (!m_haveRef) {
                m_e = formA(m_h);
                m_haveRef = true;
            }
            const int32_t w = formA(m_h);
            // The change since the last sample m_e is compared with the signed level.
            if ((m_o < w - m_e) != m_state) {
                m_fired = true;
                break;
            }
            m_h += m_c;
            if (odd) {
                // With an odd count, B becomes the reference, so the next A is compared against
                // it.
                m_e = formB(m_h);
                if ((m_o < m_e - w) != m_state) {
                    m_fired = true;
                    break;
                }
                m_h += m_b;
                m_p += m_step;
            } else {
                m_p += m_c;
                m_e = w;
            }
            break;
        }
        case 3: {
            // Bit 4 of the byte is the logic bit; each 3-byte pair is tested in turn.
            const bool bit = (at(m_h) >> 4) & 1;
            if (bit != m_state) {
                m_state = bit;
                if (m_armed) {
                    m_fired = true;
                    break;
                }
                m_armed = true;
            }
            m_h += 3;
            // m_p gains a step only once m_h passes it.
            if (m_h > m_p)
                m_p += m_step;
            break;
        }
        default:
            return true;
        }
    }
    if (m_fired)
        m_offset = m_p - m_x - m_stepPlus;
    return m_fired;
}

} // namespace rizud
