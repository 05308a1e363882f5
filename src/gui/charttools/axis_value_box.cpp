/*
 * Builds the text of an axis value box: one line per shown element of a contiguous element range,
 * each with an icon and either a stored string or a computed value in engineering form, split into
 * sign, number and unit columns when sorting is on. A bitmask selects the shown elements, and
 * changing it rescales the box height so each line keeps its height. The saved defaults and the
 * settings file use the same mask. scale() derives the text height from the box height and line
 * count, and the font, icon column, layout and FitSize all read it, so the content width follows
 * the current height. Each setter repaints only when its value changes and the box is visible.
 */
#include "charttools/axis_value_box.h"

#include "chart/alpha_fill.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/value_icons.h"
#include "numbers/eng_format.h"
#include "settings/settings_keys.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>

namespace rizud {
namespace {

// The digit count passed to FormatEngValue for both text forms.
constexpr int kDigits = 5;
// The tolerance passed to FormatEngValue with kDigits.
constexpr double kEps = 1e-15;
// Per-line bounds for the box height: with 3 lines the height is held between 30 and 120.
constexpr int kMinLine = 10;
constexpr int kMaxLine = 40;

// Rounds with the current floating-point rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

// The separator is empty so that FormatEngValue returns the prefix through the out parameter
// instead of inside the number, which lets the prefix head the unit column.
TSortValue SortValueText(double value, int baseExp, const QString& dimension)
{
    TSortValue out;
    // Zero and minus zero compare equal to 0, and NaN fails the comparison, so none of them gets a
    // sign.
    if (value < 0)
        out.sign = QStringLiteral("-");
    std::string prefix;
    const std::string number =
        FormatEngValue(std::fabs(value), baseExp, kDigits, kEps, "", &prefix);
    // trimmed() drops surrounding whitespace so the number column is measured by its visible
    // characters only.
    out.number = QString::fromStdString(number).trimmed();
    out.unit = QString::fromStdString(prefix);
    if (!std::isnan(value))
        out.unit += dimension;
    return out;
}

// The signed value is formatted whole with a space separator, so the prefix stays inside the
// returned text; unlike SortValueText, the dimension is appended even for NaN.
QString PlainValueText(double value, int baseExp, const QString& dimension)
{
    return QString::fromStdString(FormatEngValue(value, baseExp, kDigits, kEps, " ")) + dimension;
}

TAxisValueBox::TAxisValueBox(TAxisControlToolEx* axisTool, int firstElement, int elementCount)
    : TCustomAxisPrmBox(axisTool), m_firstElement(firstElement), m_elementCount(elementCount),
      m_strings(size_t(elementCount))
{
    // Every element starts shown: with 4 elements the mask is binary 1111.
    m_options = (1u << elementCount) - 1;
    // The saved defaults start equal to this all-shown mask, so a restore before any save shows
    // all lines.
    m_savedOptions = m_options;
    setLineCount(elementCount);
    // The initial height grows with the line count: 4 lines give roundEven(53.2) = 53, at a width
    // of 80.
    SetSize(80, roundEven(elementCount * 1.33 * 10));
}

// Shared by the setters so that a hidden box changes state without painting.
void TAxisValueBox::repaintIfShown()
{
    if (Visible())
        Repaint();
}

void TAxisValueBox::SetAutoCalc(bool value)
{
    // Each setter compares first, so setting the current value never repaints.
    if (value != m_autoCalc) {
        m_autoCalc = value;
        repaintIfShown();
    }
}

void TAxisValueBox::SetSortValue(bool value)
{
    if (value != m_sortValue) {
        m_sortValue = value;
        repaintIfShown();
    }
}

void TAxisValueBox::SetBaseExp(int value)
{
    if (value != m_baseExp) {
        m_baseExp = value;
        repaintIfShown();
    }
}

void TAxisValueBox::SetDimension(const QString& value)
{
    if (value != m_dimension) {
        m_dimension = value;
        repaintIfShown();
    }
}

// Elements are addressed by their global number. With firstElement 4 and 3 elements, element 7
// maps to index 3 and yields an empty string.
QString TAxisValueBox::ValueString(int element) const
{
    const int i = element - m_firstElement;
    return i >= 0 && i < m_elementCount ? m_strings[size_t(i)] : QString();
}

void TAxisValueBox::SetValueString(int element, const QString& value)
{
    const int i = element - m_firstElement;
    // Out-of-range elements and unchanged text are ignored.
    if (i < 0 || i >= m_elementCount || m_strings[size_t(i)] == value)
        return;
    m_strings[size_t(i)] = value;
    // While AutoCalc is on, the string is stored but not drawn, so no repaint is needed.
    if (!m_autoCalc)
        repaintIfShown();
}

// Indices outside this box's range read as hidden.
bool TAxisValueBox::GetElement(int index) const
{
    const int bit = index - m_firstElement;
    return bit >= 0 && bit < m_elementCount && (m_options & (1u << bit));
}

void TAxisValueBox::SetElement(int index, bool value)
{
    const int bit = index - m_firstElement;
    if (bit < 0 || bit >= m_elementCount)
        return;
    // The new mask is built from the current one; setOptionBits then does the no-change check, the
    // per-element notification and the height rescale.
    const unsigned bits = value ? m_options | (1u << bit) : m_options & ~(1u << bit);
    // The last shown line stays: a box with nothing to show would have no height to scale.
    if (bits != 0)
        setOptionBits(bits);
}

void TAxisValueBox::setOptionBits(unsigned bits)
{
    const unsigned all = (1u << m_elementCount) - 1;
    // Bits beyond the element count are masked off first, so they can never add lines.
    bits &= all;
    if (bits == 0)
        bits = all; // an empty set (from a damaged file) means the default
    // An unchanged mask returns early, so the box size is left as it is.
    if (bits == m_options)
        return;
    m_options = bits;
    // Each element is told its shown state before the line count changes.
    for (int i = 0; i < m_elementCount; ++i)
        setElementShown(m_firstElement + i, bits & (1u << i));
    // The old count is read before setLineCount so that RescaleLines can keep each line's height:
    // going from 2 to 3 lines on a box 40 high gives 60.
    const int old = LineCount();
    setLineCount(std::popcount(bits));
    RescaleLines(old, LineCount());
    repaintIfShown();
}

// Each line takes 10 units of text height times the scale, plus 2 of spacing. A box 53 high with 4
// lines gives (53 - 8) / 40 = 1.125. Zero lines count as one, and a box too small for the spacing
// gives 0.
double TAxisValueBox::scale() const
{
    const int n = std::max(1, LineCount());
    return std::max(0.0, double(Height() - 2 * n) / (10.0 * n));
}

QFont TAxisValueBox::valueFont(double s) const
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // The pixel size is 10 times the scale, at least 1: scale 1.125 gives roundEven(11.25) = 11.
    font.setPixelSize(std::max(1, roundEven(10 * s)));
    return font;
}

// Hidden elements are skipped, so the vector index is the drawing row, not the element offset.
std::vector<TAxisValueBox::Line> TAxisValueBox::Lines() const
{
    std::vector<Line> out;
    for (int i = 0; i < m_elementCount; ++i) {
        const int element = m_firstElement + i;
        if (!(m_options & (1u << i)))
            continue;
        Line line;
        line.element = element;
        // Without AutoCalc, sorted stays empty. With it, the subclass computes the value again on
        // every call.
        if (!m_autoCalc) {
            line.text = ValueString(element);
        } else {
            const double v = elementValue(element);
            // Only one of sorted and text is filled for each line, matching the sorted flag that
            // the layout and the painter test.
            if (m_sortValue)
                line.sorted = SortValueText(v, m_baseExp, m_dimension);
            else
                line.text = PlainValueText(v, m_baseExp, m_dimension);
        }
        out.push_back(line);
    }
    return out;
}

namespace {

// Where the parts of a line go, relative to the box's left edge.
struct LineLayout {
    int textStart = 0;
    int numberStart = 0;
    int unitStart = 0;
    int width = 0; // content width
};

// Measures the three columns and the plain text of every line in either mode, since the unused
// fields are empty and measure 0. The sign column is one "-" wide and the number column is the
// widest number plus one space, so all numbers and all units start at the same x. An icon column
// of 12 gives textStart 16.
LineLayout layoutLines(const std::vector<TAxisValueBox::Line>& lines, bool sorted,
                       const QFontMetrics& fm, int iconColumn)
{
    LineLayout l;
    l.textStart = 2 + iconColumn + 2;
    int numbers = 0, units = 0, texts = 0;
    for (const auto& line : lines) {
        numbers = std::max(numbers, fm.horizontalAdvance(line.sorted.number));
        units = std::max(units, fm.horizontalAdvance(line.sorted.unit));
        texts = std::max(texts, fm.horizontalAdvance(line.text));
    }
    l.numberStart = l.textStart + fm.horizontalAdvance(QStringLiteral("-"));
    l.unitStart = l.numberStart + numbers + fm.horizontalAdvance(QStringLiteral(" "));
    // The width ends after the widest unit in sorted mode, otherwise after the widest text.
    l.width = sorted ? l.unitStart + units : l.textStart + texts;
    return l;
}

// The marker icons carry a digit after the triangle and need a wider column.
int iconColumnWidth(int firstElement, double s)
{
    // The extra width is 3 times the scale, at least 4: at scale 2 it adds 6.
    return firstElement >= kElementMarker1 ? ValueIconWidth(s) + std::max(4, roundEven(3 * s))
                                           : ValueIconWidth(s);
}

} // namespace

// Computes the same layout as paintContent from the current height, so the width FitSize enforces
// matches what is drawn.
int TAxisValueBox::ContentWidth() const
{
    const double s = scale();
    const QFontMetrics fm(valueFont(s));
    const bool sorted = m_autoCalc && m_sortValue;
    return layoutLines(Lines(), sorted, fm, iconColumnWidth(m_firstElement, s)).width;
}

// Clamps the height to 10..40 per line, caps the width at 6 times the line height, then widens it
// to fit the content plus 5.
void TAxisValueBox::FitSize(bool)
{
    const int n = std::max(1, LineCount());
    const int height = std::clamp(Height(), n * kMinLine, n * kMaxLine);
    // The height is applied first because scale() reads Height(), so ContentWidth below measures
    // the text at the new height.
    applySize(Width(), height);
    const int limit = roundEven(6.0 * height / n);
    // The cap acts only while sizing; otherwise previous equals the current width and
    // max(previous, limit) leaves the width unchanged. While sizing with previous width 100, width
    // 150 and limit 120, the result is 120.
    const int previous = DragState() == TBoxDragState::Sizing ? previousWidth() : Width();
    int width = Width();
    if (width > limit)
        width = std::max(previous, limit);
    width = std::max(width, ContentWidth() + 5);
    applySize(width, height);
}

void TAxisValueBox::RescaleLines(int oldCount, int newCount)
{
    // Returns when either count is zero or negative.
    if (oldCount <= 0 || newCount <= 0)
        return;
    // Keeps the per-line height, clamped per line: going from 3 lines to 1 on a box 60 high gives
    // 20.
    const int height = std::clamp(roundEven(double(newCount) * Height() / oldCount),
                                  newCount * kMinLine, newCount * kMaxLine);
    applySize(Width(), height);
    // A taller box that would run past the chart's bottom edge is moved up, but never above 0.
    if (ChartPanel* chart = ParentChart(); chart && TopEx() + height > chart->height())
        applyPlace(LeftEx(), std::max(0, chart->height() - height));
}

void TAxisValueBox::paintContent(QPainter& canvas)
{
    // Uses the same scale, font and layout as ContentWidth so the drawing matches the fitted
    // width.
    const std::vector<Line> lines = Lines();
    const double s = scale();
    const QFont font = valueFont(s);
    const QFontMetrics fm(font);
    const bool sorted = m_autoCalc && m_sortValue;
    const LineLayout layout = layoutLines(lines, sorted, fm, iconColumnWidth(m_firstElement, s));
    const TRect& box = BoxRect();
    const int rowHeight = roundEven(10 * s);
    // Icons use the frame colour mixed with the background through BlendColor at 40.
    const TColor iconColor = BlendColor(RectColor(), BgColor(), 40);

    // Tints a strip textStart wide, covering the icon column, over the whole box height.
    AlphaFill(canvas, QRect(box.Left, box.Top, layout.textStart, box.height()), RectColor(), 90);
    canvas.setFont(font);
    canvas.setPen(toQColor(RectColor()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Row i starts at 2 + i * (rowHeight + 2): at scale 1 the rows are at 2, 14 and 26.
        const int y = box.Top + 2 + int(i) * (rowHeight + 2);
        // Odd rows get a band one pixel wider above and below.
        if (i % 2 == 1)
            AlphaFill(canvas, QRect(box.Left, y - 1, box.width(), rowHeight + 2), RectColor(), 95);
        DrawValueIcon(canvas, line.element, QRect(box.Left + 2, y, rowHeight, rowHeight), s,
                      iconColor, RectColor());
        canvas.setPen(toQColor(RectColor()));
        // The text top is raised by about the scale plus 1 above the row.
        const int textTop = y - roundEven(s) - 1;
        const int textHeight = fm.height() + 2;
        // Each text rect runs from x to the box's right edge and is not clipped, so long text can
        // spill past the box instead of being cut.
        const auto draw = [&](int x, const QString& text) {
            canvas.drawText(QRect(box.Left + x, textTop, box.Right - box.Left - x, textHeight),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        };
        if (sorted) {
            draw(layout.textStart, line.sorted.sign);
            draw(layout.numberStart, line.sorted.number);
            draw(layout.unitStart, line.sorted.unit);
        } else {
            draw(layout.textStart, line.text);
        }
    }
}

void TAxisValueBox::writeKindSettings(IniFile& ini, const std::string& section,
                                      const std::string& prefix) const
{
    const std::vector<std::string_view> names = optionNames();
    // The mask is written under prefix.Options using the option names that the subclass supplies.
    WriteSetKey(ini, section, prefix + ".Options", names, m_options);
}

void TAxisValueBox::readKindSettings(const IniFile& ini, const std::string& section,
                                     const std::string& prefix)
{
    const std::vector<std::string_view> names = optionNames();
    // The current mask is the value ReadSetKey starts from. setOptionBits then drops unknown bits
    // and turns an empty set into all elements.
    SetBits bits = m_options;
    ReadSetKey(ini, section, prefix + ".Options", names, bits);
    setOptionBits(unsigned(bits));
}

} // namespace rizud
