/*
 * Turns QPainter drawing into an Enhanced Metafile held in memory. EmfPaintDevice owns an
 * EmfPaintEngine. A QPainter on the device calls begin(), then updateState() and the draw
 * functions, which map coordinates through the stored transform and append records. Last comes
 * end(), which closes the file and fills in the header written as a placeholder at the start.
 * Pens, brushes and fonts become GDI objects created once per distinct key and selected only when
 * they differ from the current one; clipping is kept as one saved and restored rectangle.
 */
#include "emf_writer.h"

#include "emf_records.h"

#include "base/atomic_file.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace rizud {

using namespace emf;

namespace {

// 96 dots per inch, and the reference screen the header describes.
constexpr int kDpi = 96;
// Reference screen size in pixels; the header also gives it in millimetres and micrometres,
// derived at 96 dpi.
constexpr QSize kReferencePixels(1920, 1080);

// Packs a colour with red in the low byte: pure blue (0, 0, 255) becomes 0x00FF0000.
uint32_t colorRef(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// EMF has no per-primitive alpha: translucent colours are mixed with white, as if over paper.
QColor flatten(QColor c)
{
    // Example: black at alpha 0.5 mixes to lround(127.5) = 128 in each channel, a mid grey.
    const double a = c.alphaF();
    if (a >= 1.0)
        return c;
    auto mix = [a](int v) { return static_cast<int>(std::lround(v * a + 255 * (1 - a))); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

} // namespace

class EmfPaintEngine : public QPaintEngine {
public:
    // All features are declared, so QPainter does not emulate any of them and hands primitives
    // over as they are.
    explicit EmfPaintEngine(QSize size) : QPaintEngine(QPaintEngine::AllFeatures), m_size(size) {}

    bool begin(QPaintDevice*) override
    {
        // Everything is reset, so the same device can be painted again and gives a fresh file;
        // m_file stays empty until end().
        m_out = RecordWriter();
        m_handles = 1; // index 0 is the metafile itself
        m_pens.clear();
        m_brushes.clear();
        m_fonts.clear();
        m_file.clear();
        writeHeaderPlaceholder();
        m_out.begin(EMR_SETBKMODE);
        m_out.u32(1); // transparent text background
        m_out.end();
        m_out.begin(EMR_SETTEXTALIGN);
        m_out.u32(24); // baseline, left
        m_out.end();
        m_out.begin(EMR_SETPOLYFILLMODE);
        m_out.u32(1); // alternate, as QPainter's odd-even default
        m_out.end();
        // Zero marks nothing selected; real handles start at 1 and stock objects carry the high
        // bit, so the first selection of each kind is written.
        resetSelection();
        m_clipActive = false;
        return true;
    }

    bool end() override
    {
        // An active clip left a SaveDC open; restoring it keeps saves and restores balanced before
        // the file closes.
        if (m_clipActive)
            restoreDc();
        m_out.begin(EMR_EOF);
        m_out.u32(0);  // no palette entries
        m_out.u32(16); // offset of the (empty) palette
        m_out.u32(kEofSize);
        m_out.end();
        // Done last, because the header holds the total size, the record count and the handle
        // count, known only now.
        finishHeader();
        m_file = m_out.data();
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Pen, brush, font and transform are only stored; they take effect when a later draw call
        // selects objects or maps points.
        const auto flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyFont)
            m_font = state.font();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
            QRect clip;
            bool on = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
            // Only the bounding rectangle of the clip survives, so a non-rectangular clip becomes
            // its bounds. A transform changed in this same update is already in m_transform.
            // Clipping switched on without a new region reuses the last rectangle.
            if (on && (flags & DirtyClipPath))
                clip = m_transform.map(state.clipPath()).boundingRect().toAlignedRect();
            else if (on && (flags & DirtyClipRegion))
                clip = m_transform.map(state.clipRegion()).boundingRect();
            else if (on)
                clip = m_lastClip;
            setClip(on && !clip.isEmpty(), clip);
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        // Curves are flattened into polygons already mapped to device coordinates; each subpath is
        // written filled when a brush is set, otherwise as an outline.
        const auto polygons = path.toSubpathPolygons(m_transform);
        for (const QPolygonF& poly : polygons) {
            if (m_brush.style() != Qt::NoBrush)
                writePoly(EMR_POLYGON16, poly, true);
            else
                writePoly(EMR_POLYLINE16, poly, false);
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        poly.reserve(count);
        for (int i = 0; i < count; ++i)
            poly.append(m_transform.map(points[i]));
        // PolylineMode gives an open outline; every other mode is written as a filled polygon
        // under the alternate fill rule set in begin().
        if (mode == PolylineMode)
            writePoly(EMR_POLYLINE16, poly, false);
        else
            writePoly(EMR_POLYGON16, poly, true);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        // Without a pen nothing would show, so no record is written.
        if (count <= 0 || m_pen.style() == Qt::NoPen)
            return;
        selectPen();
        std::vector<QPoint> pts;
        pts.reserve(static_cast<size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            pts.push_back(m_transform.map(lines[i].p1()).toPoint());
            pts.push_back(m_transform.map(lines[i].p2()).toPoint());
        }
        QRect bounds = boundsOf(pts);
        // All lines go into one record of count two-point polylines: 32 fixed bytes plus 12 per
        // line (its count and two points), the points rounded and then clamped to 16 bits.
        m_out.begin(EMR_POLYPOLYLINE16);
        m_out.rect(bounds);
        m_out.u32(static_cast<uint32_t>(count));
        m_out.u32(static_cast<uint32_t>(pts.size()));
        for (int i = 0; i < count; ++i)
            m_out.u32(2);
        for (const QPoint& p : pts)
            m_out.point16(p);
        m_out.end();
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // Rotation or shear would slant the rectangle, so it goes through drawPath as a
            // polygon.
            if (m_transform.type() > QTransform::TxScale) {
                QPainterPath path;
                path.addRect(rects[i]);
                drawPath(path);
                continue;
            }
            QRect r = m_transform.mapRect(rects[i]).toAlignedRect();
            selectPen();
            selectBrush();
            // GDI's rectangle ends one pixel short of its right and bottom values, with or
            // without an outline; QPainter covers x .. x + width.
            m_out.begin(EMR_RECTANGLE);
            m_out.i32(r.left());
            m_out.i32(r.top());
            // Example: left 10 and width 5 write a right value of 16; GDI ends one short, at 15,
            // which is where QPainter's 10 .. 10 + 5 ends.
            m_out.i32(r.left() + r.width() + 1);
            m_out.i32(r.top() + r.height() + 1);
            m_out.end();
        }
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QPointF at = m_transform.map(p);
        // The transform's rotation in degrees, turned into tenths of a degree with its sign
        // flipped, so 90 degrees becomes an escapement of -900.
        const double angle = std::atan2(m_transform.m12(), m_transform.m11()) * 180 / M_PI;
        const int escapement = static_cast<int>(std::lround(-angle * 10));
        selectFont(item.font(), escapement);
        // Text takes the pen's colour, flattened like every other colour.
        m_out.begin(EMR_SETTEXTCOLOR);
        m_out.u32(colorRef(flatten(m_pen.color())));
        m_out.end();

        const QFontMetricsF fm(item.font());
        // The bounds run from the ascent above the baseline, over the text's advance and the font
        // height; they are not rotated with the text.
        const QRect bounds =
            QRectF(at.x(), at.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height())
                .toAlignedRect();
        const std::u16string chars(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<size_t>(text.size()));
        const uint32_t nChars = static_cast<uint32_t>(chars.size());
        // pad4() pads the string to four bytes, so its length is rounded up the same way: 3
        // characters take 6 bytes, stored as 8, and the spacing array starts at 76 + 8.
        const uint32_t stringBytes = (nChars * 2 + 3) / 4 * 4;
        m_out.begin(EMR_EXTTEXTOUTW);
        m_out.rect(bounds);
        m_out.u32(1);    // compatible graphics mode
        m_out.f32(0.0f); // x scale
        m_out.f32(0.0f); // y scale
        m_out.i32(static_cast<int32_t>(std::lround(at.x())));
        m_out.i32(static_cast<int32_t>(std::lround(at.y())));
        m_out.u32(nChars);
        // The 76 bytes of fixed fields end with the spacing offset below, so the string starts
        // right after them.
        m_out.u32(kExtTextOutFixedSize); // offset of the string
        m_out.u32(0);                    // options
        for (int i = 0; i < 4; ++i)
            m_out.i32(0);                              // no clipping rectangle
        m_out.u32(kExtTextOutFixedSize + stringBytes); // offset of the spacing array
        m_out.bytes(chars.data(), static_cast<int>(nChars * 2));
        m_out.pad4();
        // One advance per UTF-16 unit, as many as nChars, each rounded to whole pixels.
        for (const QChar ch : text)
            m_out.u32(static_cast<uint32_t>(std::lround(fm.horizontalAdvance(ch))));
        m_out.end();
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override
    {
        // Only the source rectangle is copied, converted to 32 bits per pixel; a null result, for
        // example from an empty image, writes nothing.
        const QImage src = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_RGB32);
        if (src.isNull())
            return;
        const QRect dest = m_transform.mapRect(r).toAlignedRect();
        const uint32_t w = static_cast<uint32_t>(src.width());
        const uint32_t h = static_cast<uint32_t>(src.height());
        // Rows of 32-bit pixels need no padding, so four bytes per pixel give the whole size.
        const uint32_t bitsSize = w * h * 4;
        // Fixed fields take 80 bytes, the bitmap info header 40 more, and the pixels follow at
        // 120; the w by h source is stretched to dest's size.
        m_out.begin(EMR_STRETCHDIBITS);
        m_out.rect(dest);
        m_out.i32(dest.left());
        m_out.i32(dest.top());
        m_out.i32(0);
        m_out.i32(0);
        m_out.i32(static_cast<int32_t>(w));
        m_out.i32(static_cast<int32_t>(h));
        m_out.u32(kStretchDibitsFixedSize); // bitmap info offset
        m_out.u32(kBitmapInfoHeaderSize);
        m_out.u32(kStretchDibitsFixedSize + kBitmapInfoHeaderSize); // bits offset
        m_out.u32(bitsSize);
        m_out.u32(0);          // RGB colours
        m_out.u32(0x00CC0020); // SRCCOPY
        m_out.i32(dest.width());
        m_out.i32(dest.height());
        m_out.u32(kBitmapInfoHeaderSize);
        m_out.i32(static_cast<int32_t>(w));
        m_out.i32(static_cast<int32_t>(h)); // positive: rows bottom-up
        m_out.u16(1);
        m_out.u16(32);
        m_out.u32(0); // BI_RGB
        m_out.u32(bitsSize);
        m_out.i32(3780);
        m_out.i32(3780);
        m_out.u32(0);
        m_out.u32(0);
        // A positive height in the header means bottom-up rows, so scan lines are written from
        // last to first.
        for (int y = static_cast<int>(h) - 1; y >= 0; --y)
            m_out.bytes(src.constScanLine(y), static_cast<int>(w * 4));
        m_out.end();
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        // Pixmaps are turned into images and written the same way.
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    QByteArray file() const { return m_file; }

private:
    void writeHeaderPlaceholder()
    {
        // Reserves the header's 108 bytes: begin() writes 8 and the loop 25 words more, so the
        // first real record lands at its final offset.
        m_out.begin(EMR_HEADER);
        for (uint32_t i = 8; i < kHeaderSize; i += 4)
            m_out.u32(0);
        m_out.end();
    }

    void finishHeader()
    {
        QByteArray& d = m_out.data();
        // Rebuilt in a separate writer and copied over the placeholder, since the file length and
        // the counts were unknown at begin().
        RecordWriter h;
        h.u32(EMR_HEADER);
        h.u32(kHeaderSize);
        h.rect(QRect(0, 0, m_size.width(), m_size.height())); // bounds, inclusive
        // Pixels to hundredths of a millimetre at 96 dpi: 960 pixels give 960 * 2540 / 96 = 25400,
        // written as 25399 for the inclusive frame.
        const auto hundredthMm = [](int px) { return px * 2540 / kDpi; };
        h.i32(0);
        h.i32(0);
        h.i32(hundredthMm(m_size.width()) - 1);
        h.i32(hundredthMm(m_size.height()) - 1);
        h.u32(0x464D4520); // " EMF"
        h.u32(0x00010000);
        h.u32(static_cast<uint32_t>(d.size()));
        h.u32(static_cast<uint32_t>(m_out.records()));
        // m_handles is one past the last handle given out, so, with index 0, it counts every
        // handle used.
        h.u16(static_cast<uint16_t>(m_handles));
        h.u16(0);
        h.u32(0); // no description
        h.u32(0);
        h.u32(0); // no palette
        h.i32(kReferencePixels.width());
        h.i32(kReferencePixels.height());
        // Reference size in millimetres: 1920 * 254 / 960 = 508; the later pair is the same in
        // micrometres, 508000.
        h.i32(kReferencePixels.width() * 254 / (kDpi * 10));
        h.i32(kReferencePixels.height() * 254 / (kDpi * 10));
        h.u32(0); // no pixel format
        h.u32(0);
        h.u32(0); // not OpenGL
        h.i32(kReferencePixels.width() * 254000 / (kDpi * 10));
        h.i32(kReferencePixels.height() * 254000 / (kDpi * 10));
        std::memcpy(d.data(), h.data().constData(), kHeaderSize);
    }

    void resetSelection() { m_selectedPen = m_selectedBrush = m_selectedFont = 0; }

    void select(uint32_t handle)
    {
        m_out.begin(EMR_SELECTOBJECT);
        m_out.u32(handle);
        m_out.end();
    }

    void selectPen()
    {
        // No pen selects the stock null pen, whose handle has the high bit set.
        uint32_t handle = kStockObject | kNullPen;
        if (m_pen.style() != Qt::NoPen) {
            const QColor c = flatten(m_pen.color());
            // Width is rounded and at least 1; dash, dot and dash-dot map to their GDI styles,
            // every other style to solid.
            const int width = std::max(1, static_cast<int>(std::lround(m_pen.widthF())));
            const uint32_t style = m_pen.style() == Qt::DashLine      ? 1
                                   : m_pen.style() == Qt::DotLine     ? 2
                                   : m_pen.style() == Qt::DashDotLine ? 3
                                                                      : 0;
            // One pen per colour, width and style; its handle is created the first time and reused
            // afterwards.
            const auto key = std::make_tuple(colorRef(c), width, style);
            auto it = m_pens.find(key);
            if (it == m_pens.end()) {
                const uint32_t h = m_handles++;
                m_out.begin(EMR_CREATEPEN);
                m_out.u32(h);
                // A pen wider than one pixel is written solid, whatever style it is keyed on.
                m_out.u32(width > 1 ? 0 : style);
                m_out.i32(width);
                m_out.i32(0);
                m_out.u32(colorRef(c));
                m_out.end();
                it = m_pens.emplace(key, h).first;
            }
            handle = it->second;
        }
        // Selecting only on change keeps consecutive draws with the same pen from adding records.
        if (handle != m_selectedPen) {
            select(handle);
            m_selectedPen = handle;
        }
    }

    void selectBrush()
    {
        uint32_t handle = kStockObject | kNullBrush;
        if (m_brush.style() != Qt::NoBrush) {
            // Brushes key on colour alone and are created solid, so any brush style fills with
            // whatever color() reports.
            const uint32_t c = colorRef(flatten(m_brush.color()));
            auto it = m_brushes.find(c);
            if (it == m_brushes.end()) {
                const uint32_t h = m_handles++;
                m_out.begin(EMR_CREATEBRUSHINDIRECT);
                m_out.u32(h);
                m_out.u32(0); // solid
                m_out.u32(c);
                m_out.u32(0);
                m_out.end();
                it = m_brushes.emplace(c, h).first;
            }
            handle = it->second;
        }
        if (handle != m_selectedBrush) {
            select(handle);
            m_selectedBrush = handle;
        }
    }

    void selectFont(const QFont& font, int escapement)
    {
        // Point sizes convert at 96 dpi: 9 points give 9 * 96 / 72 = 12 pixels.
        const int pixels = font.pixelSize() > 0
                               ? font.pixelSize()
                               : static_cast<int>(std::lround(font.pointSizeF() * kDpi / 72));
        // Fonts key on family, pixel size, weight, slant and escapement, so the same font at
        // another angle gets its own handle.
        const auto key =
            std::make_tuple(font.family(), pixels, font.bold(), font.italic(), escapement);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            const uint32_t h = m_handles++;
            m_out.begin(EMR_EXTCREATEFONTINDIRECTW);
            m_out.u32(h);
            m_out.i32(-pixels); // character height
            m_out.i32(0);
            m_out.i32(escapement);
            m_out.i32(escapement);
            m_out.i32(font.bold() ? 700 : 400);
            const uint8_t flags[8] = {static_cast<uint8_t>(font.italic()), 0, 0, 1, 0, 0, 0, 0};
            m_out.bytes(flags, 8);
            // The face name field holds 32 UTF-16 units; taking at most 31 leaves a terminating
            // zero from the zero-initialised array.
            char16_t face[32] = {};
            const QString family = font.family().left(31);
            for (int i = 0; i < family.size(); ++i)
                face[i] = family.at(i).unicode();
            m_out.bytes(face, 64);
            m_out.end();
            it = m_fonts.emplace(key, h).first;
        }
        if (it->second != m_selectedFont) {
            select(it->second);
            m_selectedFont = it->second;
        }
    }

    void writePoly(uint32_t type, const QPolygonF& poly, bool filled)
    {
        // A single point makes no line, and this also gives boundsOf a non-empty list.
        if (poly.size() < 2)
            return;
        // A filled shape without a pen is still drawn, with the null pen selected; an outline
        // without a pen would show nothing.
        if (!filled && m_pen.style() == Qt::NoPen)
            return;
        selectPen();
        if (filled)
            selectBrush();
        std::vector<QPoint> pts;
        pts.reserve(static_cast<size_t>(poly.size()));
        for (const QPointF& p : poly)
            pts.push_back(p.toPoint());
        m_out.begin(type);
        m_out.rect(boundsOf(pts));
        m_out.u32(static_cast<uint32_t>(pts.size()));
        for (const QPoint& p : pts)
            m_out.point16(p);
        m_out.end();
    }

    static QRect boundsOf(const std::vector<QPoint>& pts)
    {
        // Needs a non-empty list; callers pass at least two points. The result includes both
        // extreme points.
        int l = pts.front().x(), r = l, t = pts.front().y(), b = t;
        for (const QPoint& p : pts) {
            l = std::min(l, p.x());
            r = std::max(r, p.x());
            t = std::min(t, p.y());
            b = std::max(b, p.y());
        }
        return QRect(QPoint(l, t), QPoint(r, b));
    }

    void restoreDc()
    {
        m_out.begin(EMR_RESTOREDC);
        // -1 restores the most recently saved state.
        m_out.i32(-1);
        m_out.end();
        resetSelection(); // the restored state selects what was current before the save
        m_clipActive = false;
    }

    void setClip(bool on, const QRect& clip)
    {
        // An unchanged clip keeps the current saved state and writes nothing.
        if (m_clipActive && on && clip == m_lastClip)
            return;
        // IntersectClipRect can only shrink the clip, so a different clip first restores the state
        // saved before the previous one.
        if (m_clipActive)
            restoreDc();
        if (!on)
            return;
        m_out.begin(EMR_SAVEDC);
        m_out.end();
        m_out.begin(EMR_INTERSECTCLIPRECT);
        // The clip rectangle excludes its right and bottom edge.
        m_out.i32(clip.left());
        m_out.i32(clip.top());
        // left + width is one past QRect::right(), matching that exclusion.
        m_out.i32(clip.left() + clip.width());
        m_out.i32(clip.top() + clip.height());
        m_out.end();
        m_clipActive = true;
        m_lastClip = clip;
    }

    QSize m_size;
    RecordWriter m_out;
    QByteArray m_file;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    // Next handle to hand out; 0 belongs to the metafile.
    uint32_t m_handles = 1;
    // Handles already created, keyed as in selectPen, selectBrush and selectFont.
    std::map<std::tuple<uint32_t, int, uint32_t>, uint32_t> m_pens;
    std::map<uint32_t, uint32_t> m_brushes;
    std::map<std::tuple<QString, int, bool, bool, int>, uint32_t> m_fonts;
    uint32_t m_selectedPen = 0;
    uint32_t m_selectedBrush = 0;
    uint32_t m_selectedFont = 0;
    bool m_clipActive = false;
    QRect m_lastClip;
};

// A zero or negative size becomes at least 1 by 1.
EmfPaintDevice::EmfPaintDevice(QSize size)
    : m_size(size.expandedTo(QSize(1, 1))), m_engine(std::make_unique<EmfPaintEngine>(m_size))
{
}

EmfPaintDevice::~EmfPaintDevice() = default;

QPaintEngine* EmfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray EmfPaintDevice::data() const
{
    // Empty until painting on the device has ended.
    return m_engine->file();
}

bool EmfPaintDevice::save(const QString& fileName, QString& errorText) const
{
    const QByteArray bytes = data();
    int code = 0;
    // On failure the error code reported by writeFileAtomically becomes the message text.
    if (!writeFileAtomically(QFile::encodeName(fileName).toStdString(),
                             std::string_view(bytes.constData(), size_t(bytes.size())), &code)) {
        errorText = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    return true;
}

int EmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres at 96 dpi, truncated: 960 pixels give 960 * 254 / 960 = 254.
        return m_size.width() * 254 / (kDpi * 10);
    case PdmHeightMM:
        return m_size.height() * 254 / (kDpi * 10);
    case PdmNumColors:
        return 0x7FFFFFFF;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // A ratio of 1, in QPaintDevice's scaled units.
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

} // namespace rizud
