/*
 * Builds a row of six tool buttons that rearrange the chart's axis tools, each showing a small
 * painted picture of its arrangement. Three buttons pass a group mode number to the view's
 * arrangeAxes. The original arrangement is worked out here, placing the slots in pairs, and it
 * also runs when any axis tool emits its own alignOriginal signal. The two user buttons are
 * created disabled and get no click handler. The kTexts table follows the Button enum's order, so
 * entry i describes button i.
 */
#include "osc/axis_align_buttons.h"

#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/axis_control_tool.h"
#include "files/channel_colors.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace rizud {
namespace {

// Height of the position band each pair of slots shares in the original arrangement: slots 4 and 5
// get 40..60, since 4/2 is 2 and 2 × 20 is 40.
constexpr double kOriginalBand = 20;

// Object name and tooltip of one button, as C strings; the constructor reads the name as Latin-1
// and the hint as UTF-8.
struct ButtonText {
    const char* name;
    const char* hint;
};

// The user arrangements wait for workspace files; until then they show the hint of a button
// without a file and stay disabled.
const ButtonText kTexts[AxisAlignButtons::ButtonCount] = {
    {"btAxisAlignEvenOne", osc_text::AlignEvenOneHint},
    {"btAxisAlignEvenBoth", osc_text::AlignEvenBothHint},
    {"btAxisAlignCombine", osc_text::AlignCombineHint},
    {"btAxisAlignOriginal", osc_text::AlignOriginalHint},
    {"btAxisAlignUser1", osc_text::AlignUserHint},
    {"btAxisAlignUser2", osc_text::AlignUserHint},
};

// A picture of the arrangement: coloured bars standing for the axes' bands, on the left
// and, where the arrangement uses it, on the right.
QIcon arrangementIcon(AxisAlignButtons::Button which)
{
    // The 20×20 canvas matches the icon size set on each button; the frame is drawn from 0 to 19
    // so its one-pixel outline stays inside the image.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 19, 19);
    // Each bar is 3 pixels wide, in slot's channel colour, and runs from top to bottom; for
    // EvenOne, bar i covers rows 2+4i to 5+4i, so bar 3 covers 14..17.
    const auto bar = [&](int slot, int x, int top, int bottom) {
        p.fillRect(x, top, 3, bottom - top, toQColor(channelColor(slot)));
    };
    switch (which) {
    case AxisAlignButtons::EvenOne:
        for (int i = 0; i < 4; ++i)
            bar(i, 2, 2 + 4 * i, 5 + 4 * i);
        break;
    case AxisAlignButtons::EvenBoth:
        for (int i = 0; i < 4; ++i)
            bar(i, i % 2 ? 15 : 2, 2 + 8 * (i / 2), 9 + 8 * (i / 2));
        break;
    case AxisAlignButtons::Combine:
        for (int i = 0; i < 3; ++i)
            bar(i, 2 + 4 * i, 10 - 3 * (i + 1), 10 + 3 * (i + 1));
        break;
    case AxisAlignButtons::Original:
        for (int i = 0; i < 6; ++i)
            bar(i, i % 2 ? 15 : 2, 2 + 5 * (i / 2), 7 + 5 * (i / 2));
        break;
    // Only User1 and User2 reach this branch, and they get a digit instead of bars.
    default:
        p.setPen(QColor(60, 60, 60));
        p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter,
                   which == AxisAlignButtons::User1 ? QStringLiteral("1") : QStringLiteral("2"));
        break;
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// Buttons are created in enum order, so m_buttons, kTexts and the icons all line up by index.
AxisAlignButtons::AxisAlignButtons(OscChartView& view, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kTexts[i].name));
        b->setAutoRaise(true);
        b->setIcon(arrangementIcon(Button(i)));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(QString::fromUtf8(kTexts[i].hint));
        b->setStatusTip(b->toolTip());
        row->addWidget(b);
        m_buttons[size_t(i)] = b;
    }
    // The stretch after the buttons keeps them packed to the left when the row is wider than they
    // need.
    row->addStretch(1);
    button(User1)->setEnabled(false);
    button(User2)->setEnabled(false);
    // The numbers are the group modes passed through the view to the axis tools: 5 is even on one
    // side, 6 even on both sides and 4 centres together.
    connect(button(EvenOne), &QToolButton::clicked, this, [this] { alignGroup(5); });
    connect(button(EvenBoth), &QToolButton::clicked, this, [this] { alignGroup(6); });
    connect(button(Combine), &QToolButton::clicked, this, [this] { alignGroup(4); });
    connect(button(Original), &QToolButton::clicked, this, &AxisAlignButtons::alignOriginal);
    // Routing every tool's own request here makes its key and the Original button produce the same
    // layout.
    for (int slot = 0; slot < kOscSlots; ++slot)
        connect(m_view.axisTool(slot), &TAxisControlToolEx::alignOriginal, this,
                &AxisAlignButtons::alignOriginal);
}

void AxisAlignButtons::alignGroup(int mode)
{
    m_view.arrangeAxes(mode);
}

void AxisAlignButtons::alignOriginal()
{
    // Slot 3 gets start 20 and band 20..40 on the right with its grid hidden; slot 2 shares that
    // band on the left. Grid visibility of even slots is left as it was.
    for (int slot = 0; slot < kOscSlots; ++slot) {
        TAxisControlToolEx* tool = m_view.axisTool(slot);
        const double start = kOriginalBand * (slot / 2);
        tool->SetAxisPositions(start, start + kOriginalBand);
        const bool odd = slot % 2 == 1;
        tool->SetAxisLayout(odd ? alRight : alLeft);
        if (odd)
            tool->SetVisibleGrid(false);
    }
    // The chart is invalidated once, after all the tools have moved, so it repaints a single time
    // with the new layout.
    m_view.chart()->invalidateChart();
}

} // namespace rizud
