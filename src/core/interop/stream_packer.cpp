/*
 * Ends a stream: flushes a pending value, then appends 0 and the carry.
 */
#include "interop/stream_packer.h"

namespace rizud {

void StreamPacker::finish(std::vector<uint8_t>& out)
{
    if (m_pending)
        push(0, out);
    out.push_back(0);
    out.push_back(m_carry);
    m_carry = 0;
}

} // namespace rizud
