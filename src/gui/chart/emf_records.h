#pragma once
// Byte forms of the EMF records the writer uses; little-endian, sizes as in the format.

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include <cstdint>

namespace rizud::emf {

enum RecordType : uint32_t {
    EMR_HEADER = 1,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_RECTANGLE = 43,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYPOLYLINE16 = 90,
};

// Fixed sizes of the records (without their variable tails).
constexpr uint32_t kHeaderSize = 108;
constexpr uint32_t kEofSize = 20;
constexpr uint32_t kCreatePenSize = 28;
constexpr uint32_t kCreateBrushSize = 24;
constexpr uint32_t kLogFontSize = 92;
constexpr uint32_t kCreateFontSize = 12 + kLogFontSize;
constexpr uint32_t kRectangleSize = 24;
constexpr uint32_t kPoly16FixedSize = 28;     // + 4 per point
constexpr uint32_t kPolyPoly16FixedSize = 32; // + 4 per polygon count + 4 per point
constexpr uint32_t kExtTextOutFixedSize = 76; // + string + spacing array
constexpr uint32_t kStretchDibitsFixedSize = 80;
constexpr uint32_t kBitmapInfoHeaderSize = 40;
constexpr uint32_t kStockObject = 0x80000000u;
constexpr uint32_t kNullBrush = 5;
constexpr uint32_t kNullPen = 8;

// Appends records to a growing buffer; begin() starts one, end() writes its size.
class RecordWriter {
public:
    void begin(uint32_t type);
    void end();
    void u16(uint16_t v);
    void i16(int16_t v);
    void u32(uint32_t v);
    void i32(int32_t v);
    void f32(float v);
    void rect(const QRect& r); // left, top, right, bottom (inclusive as given)
    void point16(QPoint p);
    void bytes(const void* data, int size);
    void pad4();
    int size() const { return static_cast<int>(m_data.size()); }
    int records() const { return m_records; }
    QByteArray& data() { return m_data; }
    void patchU32(int offset, uint32_t v);

private:
    QByteArray m_data;
    int m_start = -1;
    int m_records = 0;
};

int16_t clamp16(double v);

} // namespace rizud::emf
