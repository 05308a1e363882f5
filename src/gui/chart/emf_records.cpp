/*
 * Serialises EMF records little-endian into one growing buffer. begin() remembers where a record
 * starts and writes its type and a zero size. end() pads the record to four bytes and patches the
 * real size in. Records cannot nest, because only one start is remembered.
 */
#include "emf_records.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rizud::emf {

void RecordWriter::begin(uint32_t type)
{
    m_start = size();
    u32(type);
    u32(0); // size, written by end()
}

void RecordWriter::end()
{
    pad4();
    patchU32(m_start + 4, static_cast<uint32_t>(size() - m_start));
    ++m_records;
    m_start = -1;
}

void RecordWriter::u16(uint16_t v)
{
    uint8_t b[2];
    qToLittleEndian(v, b);
    m_data.append(reinterpret_cast<const char*>(b), 2);
}

void RecordWriter::i16(int16_t v)
{
    u16(static_cast<uint16_t>(v));
}

void RecordWriter::u32(uint32_t v)
{
    uint8_t b[4];
    qToLittleEndian(v, b);
    m_data.append(reinterpret_cast<const char*>(b), 4);
}

void RecordWriter::i32(int32_t v)
{
    u32(static_cast<uint32_t>(v));
}

void RecordWriter::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void RecordWriter::rect(const QRect& r)
{
    i32(r.left());
    i32(r.top());
    i32(r.right());
    i32(r.bottom());
}

void RecordWriter::point16(QPoint p)
{
    i16(clamp16(p.x()));
    i16(clamp16(p.y()));
}

void RecordWriter::bytes(const void* data, int size)
{
    m_data.append(static_cast<const char*>(data), size);
}

void RecordWriter::pad4()
{
    while (m_data.size() % 4 != 0)
        m_data.append('\0');
}

void RecordWriter::patchU32(int offset, uint32_t v)
{
    // Overwrites four bytes already written; offset + 4 must stay within the buffer.
    qToLittleEndian(v, reinterpret_cast<uint8_t*>(m_data.data() + offset));
}

int16_t clamp16(double v)
{
    // The comparison fails only for NaN, which is written as 0; other values are clamped before
    // rounding, so 40000 becomes 32767 instead of wrapping.
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

} // namespace rizud::emf
