/*
 * Draws an axis parameter box that shows a number in a tinted cell, followed by a caption, either
 * across the box or rotated to read bottom-up. Each setter that changes content calls
 * contentChanged, which refits the box with FitSize(true) and repaints it when visible.
 * SetAlignment swaps width and height and keeps the right edge of a box in the right half of the
 * plot. FitSize keeps the thickness within 10..40 px and grows the length to the measured content;
 * paintContent sizes its font from the thickness in the same way. Element toggles, kind defaults
 * and ini settings all go through the setters, so they refit too.
 */
#include "charttools/caption_box.h"

#include "base/ini_file.h"
#include "chart/alpha_fill.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace rizud {
namespace {

// Thickness limits in pixels, applied in FitSize; with captionFont they give font sizes 8..38 px.
constexpr int kMinThickness = 10;
constexpr int kMaxThickness = 40;
// Space in pixels between the end of the number text and the start of the caption.
constexpr int kCaptionGap = 6;

} // namespace

// Starts horizontal with height 13, which captionFont turns into an 11 px font; the box cannot be
// moved by the user and follows its snap point.
TAxisCaptionBox::TAxisCaptionBox(TAxisControlToolEx* axisTool) : TCustomAxisPrmBox(axisTool)
{
    setObjectName(QStringLiteral("CaptionBox"));
    SetEnabledMove(false);
    SetSnapToRect(false);
    SetSnapToPoint(true);
    SetHeight(13);
}

void TAxisCaptionBox::contentChanged()
{
    FitSize(true);
    if (Visible())
        Repaint();
}

void TAxisCaptionBox::SetNumber(const QString& value)
{
    if (value != m_number) {
        m_number = value;
        contentChanged();
    }
}

void TAxisCaptionBox::SetCaption(const QString& value)
{
    if (value != m_caption) {
        m_caption = value;
        contentChanged();
    }
}

void TAxisCaptionBox::SetVisibleNumber(bool value)
{
    if (value != m_visibleNumber) {
        m_visibleNumber = value;
        contentChanged();
    }
}

void TAxisCaptionBox::SetVisibleCaption(bool value)
{
    if (value != m_visibleCaption) {
        m_visibleCaption = value;
        contentChanged();
    }
}

// Compares doubled coordinates so no halving is needed. Example: a plot at left 0, width 400 has
// doubled centre 400; a box at left 190, width 30 gives 410, so it counts as right of centre.
// Without a chart the answer is false.
bool TAxisCaptionBox::rightOfPlotCentre() const
{
    ChartPanel* chart = ParentChart();
    if (!chart)
        return false;
    const QRect plot = chart->plotRect();
    return 2 * LeftEx() + Width() > 2 * plot.left() + plot.width();
}

void TAxisCaptionBox::SetAlignment(TCaptionAlignment value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    // A box in the right half keeps its right edge when it turns.
    const int right = LeftEx() + Width();
    const bool keepRight = rightOfPlotCentre();
    applySize(Height(), Width());
    if (keepRight)
        applyPlace(right - Width(), TopEx());
    // FitSize(false) measures without the caption and, while sizing, limits the length against the
    // plot.
    FitSize(false);
    if (Visible())
        Repaint();
}

// The horizontal and vertical indices are two views of the single alignment field, so exactly one
// of them reports true.
bool TAxisCaptionBox::GetElement(int index) const
{
    switch (index) {
    case kElementNumber:
        return m_visibleNumber;
    case kElementCaption:
        return m_visibleCaption;
    case kElementHorizontal:
        return m_alignment == caHorizontal;
    case kElementVertical:
        return m_alignment == caVertical;
    default:
        return false;
    }
}

// For the two alignment indices the value is not consulted: any call selects that alignment.
void TAxisCaptionBox::SetElement(int index, bool value)
{
    switch (index) {
    case kElementNumber:
        SetVisibleNumber(value);
        break;
    case kElementCaption:
        SetVisibleCaption(value);
        break;
    case kElementHorizontal:
        SetAlignment(caHorizontal);
        break;
    case kElementVertical:
        SetAlignment(caVertical);
        break;
    default:
        break;
    }
}

int TAxisCaptionBox::thickness() const
{
    return m_alignment == caHorizontal ? Height() : Width();
}

QFont TAxisCaptionBox::captionFont(int thickness) const
{
    QFont font(QStringLiteral("Arial"));
    // The font is 2 px smaller than the thickness and never below 1 px.
    font.setPixelSize(std::max(1, thickness - 2));
    return font;
}

// Each part that is shown adds its text advance plus 4 px, and the result is at least 8. Example:
// a number 14 px wide and a caption 40 px wide give 18 + 44 = 62.
int TAxisCaptionBox::contentLength(int thick, bool withCaption) const
{
    const QFontMetrics fm(captionFont(thick));
    int length = 0;
    if (numberShown())
        length += fm.horizontalAdvance(m_number) + 4;
    if (withCaption && captionShown())
        length += fm.horizontalAdvance(m_caption) + 4;
    return std::max(length, 8);
}

int TAxisCaptionBox::ContentWidth() const
{
    return contentLength(thickness(), true);
}

// With final false, the length is cut only while the user is sizing. Example: a plot 300 wide and
// a resize from 250 to 350 gives max(250, 300) = 300. Outside sizing, previous equals the current
// length, so nothing is cut. In both modes the content length is the floor.
void TAxisCaptionBox::FitSize(bool final)
{
    const bool horizontal = m_alignment == caHorizontal;
    const int thick = std::clamp(thickness(), kMinThickness, kMaxThickness);
    int length = horizontal ? Width() : Height();
    const int oldLength = length;
    if (!final) {
        ChartPanel* chart = ParentChart();
        const int plotLength =
            chart ? (horizontal ? chart->plotRect().width() : chart->plotRect().height()) : 0;
        const int previous = DragState() == TBoxDragState::Sizing
                                 ? (horizontal ? previousWidth() : previousHeight())
                                 : oldLength;
        if (plotLength > 0 && length > plotLength)
            length = std::max(previous, plotLength);
    }
    length = std::max(length, contentLength(thick, final));
    // The right edge and the side test are taken before applySize, so a placed box in the right
    // half grows toward the left.
    const bool growLeft = final && Placed() && rightOfPlotCentre();
    const int right = LeftEx() + Width();
    if (horizontal)
        applySize(length, thick);
    else
        applySize(thick, length);
    if (growLeft)
        applyPlace(right - Width(), TopEx());
}

// Paints in text coordinates. A vertical box is translated to its bottom-left corner and turned
// -90 degrees, so x runs upward. The number cell is tinted at alpha 90 over its advance plus 4 px.
// The caption starts 2 + advance + 6 px along the text and takes whatever length remains.
void TAxisCaptionBox::paintContent(QPainter& canvas)
{
    const TRect& box = BoxRect();
    const bool horizontal = m_alignment == caHorizontal;
    const int thick = horizontal ? box.height() : box.width();
    const int length = horizontal ? box.width() : box.height();
    const QFont font = captionFont(thick);
    const QFontMetrics fm(font);
    canvas.save();
    // Draw in text coordinates: along x from the start, across y from the top; a vertical
    // box reads bottom-up.
    if (horizontal) {
        canvas.translate(box.Left, box.Top);
    } else {
        canvas.translate(box.Left, box.Bottom);
        canvas.rotate(-90);
    }
    int x = 2;
    if (numberShown()) {
        const int cell = fm.horizontalAdvance(m_number) + 4;
        AlphaFill(canvas, QRect(0, 0, cell, thick), RectColor(), 90);
        canvas.setFont(font);
        canvas.setPen(toQColor(RectColor()));
        canvas.drawText(QRect(2, 0, cell, thick), Qt::AlignLeft | Qt::AlignVCenter, m_number);
        x = 2 + fm.horizontalAdvance(m_number) + kCaptionGap;
    }
    if (captionShown()) {
        canvas.setFont(font);
        canvas.setPen(toQColor(RectColor()));
        canvas.drawText(QRect(x, 0, std::max(0, length - x), thick),
                        Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    }
    canvas.restore();
}

void TAxisCaptionBox::saveKindDefaults()
{
    // Only the visibility flags and alignment are kept; the texts are not part of the kind
    // defaults.
    m_saved = {m_visibleNumber, m_visibleCaption, m_alignment};
}

void TAxisCaptionBox::restoreKindDefaults()
{
    SetVisibleNumber(m_saved.visibleNumber);
    SetVisibleCaption(m_saved.visibleCaption);
    SetAlignment(m_saved.alignment);
}

void TAxisCaptionBox::writeKindSettings(IniFile& ini, const std::string& section,
                                        const std::string& prefix) const
{
    ini.writeBool(section, prefix + ".VisibleNumber", m_visibleNumber);
    ini.writeBool(section, prefix + ".VisibleCaption", m_visibleCaption);
    // The alignment is written as its enum value, 0 for horizontal and 1 for vertical.
    ini.writeInteger(section, prefix + ".Alignment", m_alignment);
}

void TAxisCaptionBox::readKindSettings(const IniFile& ini, const std::string& section,
                                       const std::string& prefix)
{
    // The current values serve as defaults, so keys that are missing leave the box as it is.
    SetVisibleNumber(ini.readBool(section, prefix + ".VisibleNumber", m_visibleNumber));
    SetVisibleCaption(ini.readBool(section, prefix + ".VisibleCaption", m_visibleCaption));
    // Anything but 1 is the horizontal default.
    SetAlignment(ini.readInteger(section, prefix + ".Alignment", m_alignment) == 1 ? caVertical
                                                                                   : caHorizontal);
}

} // namespace rizud
