/*
 * Keeps the sensor button's state: derived colours, property setters, hover and mouse handling.
 * Colours come from m_color, or from the parent's background while ParentColor is on, through
 * deriveSensorButtonColors into m_colors. Each change that alters the cached face calls markFace,
 * which sets m_faceDirty and schedules a repaint, and renderImage rebuilds the face on the next
 * paint. Round corners, arrow colours and the hot state are drawn over the cached face at every
 * paint, so their setters only call update().
 */
#include "controls/sensor_button.h"

#include "chart/qt_color.h"
#include "controls/popup_menu.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace rizud {

namespace {

// Turns a percentage into a channel offset out of 256, with integer division: 20 gives 51, 40
// gives 102 and 5 gives 12.
int step(int percent)
{
    return percent * 256 / 100;
}

// Adds delta to each channel of the colorToRgb result and clamps it to 0..255, so shifting white
// by +51 leaves it white.
TColor shifted(TColor color, int delta)
{
    const TColor c = colorToRgb(color);
    const auto add = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return rgbColor(add(redOf(c)), add(greenOf(c)), add(blueOf(c)));
}

} // namespace

SensorButtonColors deriveSensorButtonColors(TColor color, int frameLighter, int frameDarker,
                                            int bgLighter, int bgDarker)
{
    const TColor c = colorToRgb(color);
    // x is the mean channel brightness. For RGB(240,240,240), x=240: left, top and image line
    // become 240-51=189, right and bottom 240-102=138, bgStart 240+12=252 and bgEnd 240-12=228.
    const int x = (redOf(c) + greenOf(c) + blueOf(c)) / 3;
    SensorButtonColors out;
    // On a light background the frame is darker than it, on a dark one lighter.
    if (x >= 128) {
        out.frameLeft = out.frameTop = out.imageLine = shifted(c, -step(frameLighter));
        out.frameRight = out.frameBottom = shifted(c, -step(frameDarker));
    } else {
        out.frameLeft = out.frameTop = out.imageLine = shifted(c, step(frameDarker));
        out.frameRight = out.frameBottom = shifted(c, step(frameLighter));
    }
    const int d = step(bgLighter);
    const int e = step(bgDarker);
    // Near white (above 245) both ends go darker, the end twice as far. Near black (below 10) both
    // go lighter, the start twice as far. Otherwise the start is lighter and the end darker.
    if (x > 245) {
        out.bgStart = shifted(c, -d);
        out.bgEnd = shifted(c, -2 * e);
    } else if (x >= 10) {
        out.bgStart = shifted(c, d);
        out.bgEnd = shifted(c, -e);
    } else {
        out.bgStart = shifted(c, 2 * d);
        out.bgEnd = shifted(c, e);
    }
    return out;
}

// Colours are derived at once, so m_colors holds real values before the first paint.
TSensorButton::TSensorButton(QWidget* parent) : QWidget(parent)
{
    resize(100, 28);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    deriveColors();
}

void TSensorButton::markFace()
{
    m_faceDirty = true;
    update();
}

// Uses the parent's colour for its background role; with no parent, falls back to the button's own
// Window colour.
TColor TSensorButton::parentBackground() const
{
    const QWidget* p = parentWidget();
    const QColor c =
        p ? p->palette().color(p->backgroundRole()) : palette().color(QPalette::Window);
    return fromQColor(c);
}

void TSensorButton::deriveColors()
{
    // While ParentColor is on, m_color is overwritten here each time, so a colour set earlier does
    // not survive.
    if (m_parentColor)
        m_color = parentBackground();
    m_colors =
        deriveSensorButtonColors(m_color, m_frameLighter, m_frameDarker, m_bgLighter, m_bgDarker);
    markFace();
}

void TSensorButton::SetCaption(const QString& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    markFace();
}

void TSensorButton::SetImage(const QImage& value)
{
    // QImage values are not compared, so every call re-renders the face.
    m_image = value;
    markFace();
}

// Turning the flag off keeps the current m_color and derived colours until a colour setter changes
// them.
void TSensorButton::SetParentColor(bool value)
{
    if (value == m_parentColor)
        return;
    m_parentColor = value;
    if (value)
        deriveColors();
}

void TSensorButton::SetColor(TColor value)
{
    // Ignored while ParentColor is on, because deriveColors would replace the value with the
    // parent's background anyway.
    if (m_parentColor || value == m_color)
        return;
    m_color = value;
    deriveColors();
}

// Writes straight into m_colors. A later deriveColors, such as from SetColor, overwrites these
// manual values.
void TSensorButton::setColorProperty(TColor& member, TColor value)
{
    if (m_parentColor || member == value)
        return;
    member = value;
    markFace();
}

void TSensorButton::SetFrameLeftColor(TColor v)
{
    setColorProperty(m_colors.frameLeft, v);
}
void TSensorButton::SetFrameTopColor(TColor v)
{
    setColorProperty(m_colors.frameTop, v);
}
void TSensorButton::SetFrameRightColor(TColor v)
{
    setColorProperty(m_colors.frameRight, v);
}
void TSensorButton::SetFrameBottomColor(TColor v)
{
    setColorProperty(m_colors.frameBottom, v);
}
void TSensorButton::SetImageLineColor(TColor v)
{
    setColorProperty(m_colors.imageLine, v);
}
void TSensorButton::SetBgStartColor(TColor v)
{
    setColorProperty(m_colors.bgStart, v);
}
void TSensorButton::SetBgEndColor(TColor v)
{
    setColorProperty(m_colors.bgEnd, v);
}

void TSensorButton::setBrightness(int& member, int percent)
{
    // Clamped before the comparison, so 150 is treated as 100. While ParentColor is off the value
    // is dropped, not stored.
    percent = std::clamp(percent, 0, 100);
    if (!m_parentColor || member == percent)
        return;
    member = percent;
    deriveColors();
}

void TSensorButton::SetFrameLighter(int p)
{
    setBrightness(m_frameLighter, p);
}
void TSensorButton::SetFrameDarker(int p)
{
    setBrightness(m_frameDarker, p);
}
void TSensorButton::SetBgLighter(int p)
{
    setBrightness(m_bgLighter, p);
}
void TSensorButton::SetBgDarker(int p)
{
    setBrightness(m_bgDarker, p);
}

void TSensorButton::SetFrameRound(bool value)
{
    m_frameRound = value;
    update();
}

void TSensorButton::SetArrowColor(TColor value)
{
    m_arrowColor = value;
    update();
}

void TSensorButton::SetArrowHotColor(TColor value)
{
    m_arrowHotColor = value;
    update();
}

void TSensorButton::SetArrowEnabled(bool value)
{
    m_arrowEnabled = value;
    update();
}

void TSensorButton::setHot(bool value)
{
    if (m_hot == value)
        return;
    m_hot = value;
    update();
}

void TSensorButton::ArrowClick()
{
    // With no menu attached, or after the menu is destroyed and the QPointer is cleared, a null
    // pointer is passed and popupBelow returns without opening anything.
    popupBelow(m_arrowMenu, this);
}

void TSensorButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The arrow zone is the bottom-right 12×12 square. For a 100×28 button that is x 88..99 and y
    // 16..27.
    const bool inCorner = pos.x() >= width() - 12 && pos.y() >= height() - 12 &&
                          pos.x() < width() && pos.y() < height();
    if (event->button() == Qt::LeftButton && m_arrowEnabled && inCorner) {
        // arrowClicked and the menu come before pressed(). pressed() is emitted for every press,
        // including presses in the arrow corner and with other buttons.
        emit arrowClicked();
        ArrowClick();
    }
    emit pressed();
}

void TSensorButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that ends outside the button, where the press grabbed the mouse, does not count as
    // a click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit clicked();
    // A menu opened by the click may have taken the hover away.
    setHot(true);
}

void TSensorButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void TSensorButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHot(true);
    emit mouseEntered();
}

void TSensorButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHot(false);
    emit mouseLeft();
}

void TSensorButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        // A palette or parent change can change the parent background. Enabled state and font
        // affect the icon greying, caption pen and wrapping that are baked into the face.
        if (m_parentColor)
            deriveColors();
        break;
    case QEvent::EnabledChange:
    case QEvent::FontChange:
        markFace();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TSensorButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cached face matches the widget size, so it is rebuilt after each resize.
    markFace();
}

} // namespace rizud
