/*
 * Lays out and drives the navigation bar: zoom buttons and a scale menu on the left, a scroll bar
 * in the middle, and frame buttons with a frame-number panel on the right. Every zoom, scroll and
 * range change ends in applyWindow, which stores the window, sets the chart's bottom axis to the
 * matching interval, resyncs the scroll bar and control states and emits scaleChanged, plus
 * viewChanged on a change. The m_enabled and m_visible bit sets gate each control and key, and
 * keys come in through HandleShortCut. SetSelected ties in the selection tool so it can show a
 * stretch for a while through BeginRangeView and EndRangeView.
 */
#include "navbar/scroll_control_bar.h"

#include "chart/chart_cursors.h"
#include "chart/key_codes.h"
#include "charttools/chart_tools.h"
#include "charttools/selected_tool.h"
#include "controls/popup_menu.h"
#include "navbar/bar_focus_list.h"
#include "navbar/frame_panel.h"
#include "navbar/nav_texts.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// The scroll bar works in integers: fractions are scaled to 0..1e9, which fits an int.
constexpr int kScrollRange = 1000000000;

// Virtual-key codes of the bar's keys.
constexpr TShortCut vkEnter = 0x0D, vkPrior = 0x21, vkNext = 0x22, vkEnd = 0x23, vkHome = 0x24,
                    vkLeft = 0x25, vkRight = 0x27, vkAdd = 0x6B, vkSubtract = 0x6D, vkDivide = 0x6F,
                    vkOemPlus = 0xBB, vkOemMinus = 0xBD, vkOemBackslash = 0xDC;

// The keys the bar claims, handed out by ShortCuts; the static_assert pins the count, so adding a
// key means updating it too.
constexpr TShortCut kShortCuts[] = {scCtrl | vkSubtract,
                                    scCtrl | vkOemMinus,
                                    scCtrl | vkAdd,
                                    scCtrl | vkOemPlus,
                                    scCtrl | vkDivide,
                                    scCtrl | vkOemBackslash,
                                    vkLeft,
                                    vkRight,
                                    vkPrior,
                                    vkNext,
                                    scCtrl | vkPrior,
                                    scCtrl | vkNext,
                                    scCtrl | vkHome,
                                    vkHome,
                                    vkEnd,
                                    scCtrl | vkEnd,
                                    scCtrl | 'M',
                                    scCtrl | scShift | 'Z',
                                    scCtrl | scShift | 'W',
                                    scCtrl | scShift | 'C',
                                    scCtrl | scShift | 'X',
                                    scCtrl | scShift | 'T',
                                    scCtrl | scAlt | 'C',
                                    scCtrl | scAlt | 'X',
                                    scCtrl | scAlt | 'T',
                                    scCtrl | scShift | 'R',
                                    scCtrl | scShift | 'B',
                                    scCtrl | scShift | 'E',
                                    scCtrl | scShift | 'S',
                                    scCtrl | scShift | 'P',
                                    scCtrl | vkEnter,
                                    scCtrl | scShift | 'F'};
static_assert(std::size(kShortCuts) == 32);
// The last table entry, also set as the shortcut of the scale menu's whole-record item.
constexpr TShortCut kWholeKey = scCtrl | scShift | 'F';

QToolButton* makeButton(QWidget* parent, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    // Buttons take no focus, so clicking them leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

QString withKey(const char* text, TShortCut key)
{
    // The caption followed by the key's text in parentheses.
    return QString::fromUtf8(text) + " (" + shortCutText(key) + ")";
}

} // namespace

const TShortCut* TChartScrollControlBar::ShortCuts(int* count)
{
    // count may be null when only the table is wanted.
    if (count)
        *count = static_cast<int>(std::size(kShortCuts));
    return kShortCuts;
}

TChartScrollControlBar::TChartScrollControlBar(QWidget* parent)
    : QWidget(parent), m_sink(std::make_unique<TEventToolEx>())
{
    resize(sizeHint());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // The chart's mouse and paint events reach the bar through the sink's callbacks.
    m_sink->OnMouseEvent = [this](TToolMouseEvent kind, TMouseButton button, bool& handled,
                                  int wheel, int x, int y, TShiftState shift) {
        chartMouse(kind, button, handled, wheel, x, y, shift);
    };
    m_sink->OnPaintTools = [this](QPainter& canvas) { paintOnChart(canvas); };
    createControls();
    // The first window is the starting step centred on the range.
    applyStep(m_step, WindowMode::Centre, 0.5);
    BarFocusList::instance().add(this);
}

TChartScrollControlBar::~TChartScrollControlBar()
{
    BarFocusList::instance().remove(this);
    // Detaches the tool's callbacks, which capture this bar, before it goes.
    SetSelected(nullptr);
    SetChart(nullptr);
}

void TChartScrollControlBar::createControls()
{
    m_zoomOut = makeButton(this, "-");
    m_scaleButton = makeButton(this, zoomCaption(m_step));
    m_zoomIn = makeButton(this, "+");
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_first = makeButton(this, "|<");
    m_first->setObjectName("sbFrameFirst");
    m_prev = makeButton(this, "<");
    m_prev->setObjectName("sbFramePrev");
    m_framePanel = new TPanelCSCB(this);
    m_next = makeButton(this, ">");
    m_next->setObjectName("sbFrameNext");
    m_last = makeButton(this, ">|");
    m_last->setObjectName("sbFrameLast");
    m_play = makeButton(this, ">>");
    m_play->setObjectName("sbFramePlay");
    m_play->setCheckable(true);
    // Holding previous or next steps on by itself.
    for (QToolButton* b : {m_prev, m_next})
        b->setAutoRepeat(true);
    // Called only once both repeating buttons exist, since it sets their repeat timing.
    SetFrameDelays(m_frameInitialDelay, m_frameDelay);
    m_playTimer.setSingleShot(true);
    m_scaleMenu = new QMenu(this);

    connect(m_zoomOut, &QToolButton::clicked, this, &TChartScrollControlBar::ZoomOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &TChartScrollControlBar::ZoomIn);
    connect(m_scaleButton, &QToolButton::clicked, this, &TChartScrollControlBar::showScaleMenu);
    // The guard stops the setValue in updateScrollBar from feeding back; otherwise value / 1e9
    // becomes the new pos with the width kept.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingScrollBar)
            applyWindow({static_cast<double>(value) / kScrollRange, m_view.width});
    });
    connect(m_first, &QToolButton::clicked, this, [this] { SetCurrentFrame(1); });
    connect(m_prev, &QToolButton::clicked, this,
            [this] { SetCurrentFrame(m_currentFrame > 1 ? m_currentFrame - 1 : 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { SetCurrentFrame(m_currentFrame + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { SetCurrentFrame(m_frameCount); });
    connect(m_play, &QToolButton::toggled, this, &TChartScrollControlBar::setPlaying);
    connect(&m_playTimer, &QTimer::timeout, this, &TChartScrollControlBar::playTick);
    connect(m_framePanel, &TPanelCSCB::frameTyped, this, [this](uint64_t number) {
        // The 64-bit number is clamped first: 99999999999 typed with 500 frames gives 500. With no
        // frames the upper bound is 1 and SetCurrentFrame ignores the call.
        SetCurrentFrame(uint32_t(std::clamp<uint64_t>(number, 1, std::max(m_frameCount, 1u))));
    });
    updateHints();
}

void TChartScrollControlBar::updateHints()
{
    m_zoomOut->setToolTip(withKey(navtext::kZoomOut, scCtrl | vkSubtract));
    m_scaleButton->setToolTip(QString::fromUtf8(navtext::kScale));
    m_zoomIn->setToolTip(withKey(navtext::kZoomIn, scCtrl | vkAdd));
    // The argument order must match the placeholders of kScroll.
    m_scrollBar->setToolTip(QString::fromUtf8(navtext::kScroll)
                                .arg(shortCutText(vkLeft), shortCutText(vkPrior),
                                     shortCutText(scCtrl | vkPrior), shortCutText(vkRight),
                                     shortCutText(vkNext), shortCutText(scCtrl | vkNext)));
    m_first->setToolTip(withKey(navtext::kFirst, scCtrl | vkHome));
    m_prev->setToolTip(withKey(navtext::kPrev, vkHome));
    m_next->setToolTip(withKey(navtext::kNext, vkEnd));
    m_last->setToolTip(withKey(navtext::kLast, scCtrl | vkEnd));
    // Called again by setPlaying so the hint follows the button's checked state.
    m_play->setToolTip(QString::fromUtf8(m_play->isChecked() ? navtext::kPause : navtext::kPlay));
}

// ---- layout and control states

void TChartScrollControlBar::layoutControls()
{
    const int h = height();
    const QFontMetrics fm(m_framePanel->font());
    // Sized for the wider of the two numbers; panel % 4 is added (53 gives 54) and the width is at
    // least 40.
    const int numbers = std::max(fm.horizontalAdvance(QString::number(m_currentFrame)),
                                 fm.horizontalAdvance(QString::number(m_frameCount)));
    int panel = 2 * numbers + fm.horizontalAdvance(" / ") + 8;
    panel = std::max(40, panel + panel % 4);
    struct Slot {
        QWidget* widget;
        int member;
        int width;
    };
    const Slot left[] = {{m_zoomOut, vcZoomButtonOut, 20},
                         {m_scaleButton, vcZoomButton, 40},
                         {m_zoomIn, vcZoomButtonIn, 20}};
    const Slot right[] = {
        {m_first, vcFrameButtonFirst, 22},        {m_prev, vcFrameButtonPrev, 20},
        {m_framePanel, vcFramePanelNumer, panel}, {m_next, vcFrameButtonNext, 20},
        {m_last, vcFrameButtonEnd, 22},           {m_play, vcFrameButtonPlay, 20}};
    // Left slots are packed from x = 0; hidden ones take no space.
    int x = 0;
    for (const auto& s : left) {
        const bool shown = m_visible & controlBit(s.member);
        s.widget->setVisible(shown);
        if (shown) {
            s.widget->setGeometry(x, 0, s.width, h);
            x += s.width;
        }
    }
    int rightWidth = 0;
    for (const auto& s : right)
        if (m_visible & controlBit(s.member))
            rightWidth += s.width;
    // The scroll bar gets whatever is left between the groups, never a negative width.
    m_scrollBar->setGeometry(x, 0, std::max(0, width() - x - rightWidth), h);
    // The right group is right-aligned.
    x = width() - rightWidth;
    for (const auto& s : right) {
        const bool shown = m_visible & controlBit(s.member);
        s.widget->setVisible(shown);
        if (shown) {
            s.widget->setGeometry(x, 0, s.width, h);
            x += s.width;
        }
    }
}

bool TChartScrollControlBar::usable(int enabledMember, int visibleMember) const
{
    // The bar itself must be enabled; a negative visibleMember skips the visibility test.
    if (!isEnabled() || !(m_enabled & controlBit(enabledMember)))
        return false;
    return visibleMember < 0 || (m_visible & controlBit(visibleMember));
}

void TChartScrollControlBar::updateControls()
{
    const bool zoom = m_enabled & controlBit(ecZoomButton);
    m_zoomIn->setEnabled(zoom && (m_enabled & controlBit(ecZoomButtonIn)) &&
                         (m_whole ? stepBelowWhole() >= 0 : m_step > 0));
    // Zoom-out stays off in whole mode and at the last usable step.
    m_zoomOut->setEnabled(zoom && (m_enabled & controlBit(ecZoomButtonOut)) && !m_whole &&
                          m_step + 1 < usableZoomSteps(m_scale.type));
    m_scaleButton->setEnabled(zoom);
    m_scaleButton->setText(zoomCaption(m_step));
    m_scrollBar->setEnabled(m_enabled & controlBit(ecScrollBar));
    // Frame buttons need frames and a current frame; each also has its own bound, e.g. first and
    // previous stay off at frame 1.
    const bool frames =
        (m_enabled & controlBit(ecFramePanelNumer)) && m_frameCount > 0 && m_currentFrame > 0;
    const auto frameButton = [&](QToolButton* b, int member, bool allowed) {
        b->setEnabled((m_enabled & controlBit(member)) && frames && allowed);
    };
    frameButton(m_first, ecFrameButtonFirst, m_currentFrame > 1);
    frameButton(m_prev, ecFrameButtonPrev, m_currentFrame > 1);
    frameButton(m_next, ecFrameButtonNext, m_currentFrame < m_frameCount);
    frameButton(m_last, ecFrameButtonEnd, m_currentFrame < m_frameCount);
    frameButton(m_play, ecFrameButtonPlay, m_frameCount >= 2);
    m_framePanel->setEnabled(m_enabled & controlBit(ecFramePanelNumer));
    m_framePanel->setFrames(m_currentFrame, m_frameCount);
    // Unchecking emits toggled, which stops the play timer through setPlaying.
    if (!m_play->isEnabled())
        m_play->setChecked(false);
}

void TChartScrollControlBar::updateScrollBar()
{
    m_updatingScrollBar = true;
    // Example: width 0.25 gives a page of 250,000,000 and a range of 0..750,000,000; a window of
    // width 1 or more gives range 0..0.
    const int page = static_cast<int>(std::lround(std::min(m_view.width, 1.0) * kScrollRange));
    m_scrollBar->setRange(0, kScrollRange - page);
    m_scrollBar->setPageStep(std::max(page, 1));
    m_scrollBar->setSingleStep(std::max(page / 10, 1));
    // At width 1 or more the value is left alone, since the range is 0..0 then.
    if (m_view.width < 1)
        m_scrollBar->setValue(static_cast<int>(std::lround(m_view.pos * kScrollRange)));
    m_updatingScrollBar = false;
}

void TChartScrollControlBar::SetVisibleControls(TControlSet value)
{
    // Bits outside kAllVisibleControls are dropped.
    m_visible = value & kAllVisibleControls;
    layoutControls();
}

void TChartScrollControlBar::SetEnabledControls(TControlSet value)
{
    m_enabled = value;
    updateControls();
}

void TChartScrollControlBar::SetZoomRectColors(TColor brush, TColor pen, int transparency)
{
    m_zoomBrush = brush;
    m_zoomPen = pen;
    m_zoomTransparency = std::clamp(transparency, 0, 100);
}

void TChartScrollControlBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void TChartScrollControlBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Disabling keeps the enabled set, to be restored as it was.
        if (!isEnabled())
            m_enabledBeforeDisable = m_enabled;
        else
            m_enabled = m_enabledBeforeDisable;
        updateControls();
    }
    QWidget::changeEvent(event);
}

// ---- range, window and zoom

void TChartScrollControlBar::SetAxisType(TAxisType value)
{
    if (m_scale.type == value)
        return;
    m_scale.type = value;
    // Switching to an oscillograph axis can pull the step down to 1:1.
    applyStep(std::min(m_step, usableZoomSteps(value) - 1), WindowMode::KeepPoint, 0.5);
}

void TChartScrollControlBar::SetEnableRecZoomOut(bool value)
{
    if (m_scale.enableRecZoomOut == value)
        return;
    m_scale.enableRecZoomOut = value;
    applyStep(m_step, WindowMode::KeepPoint, 0.5);
}

void TChartScrollControlBar::SetRange(WindowMode mode, double rangeMin, double rangeMax)
{
    SetRangeSpan(mode, m_scale.rangeSpan, rangeMin, rangeMax);
}

void TChartScrollControlBar::SetRangeSpan(WindowMode mode, double span, double rangeMin,
                                          double rangeMax)
{
    // A non-finite bound drops the whole call; reversed bounds are swapped.
    if (!std::isfinite(rangeMin) || !std::isfinite(rangeMax))
        return;
    if (rangeMin > rangeMax)
        std::swap(rangeMin, rangeMax);
    // The span only counts as a change on a recorder axis.
    const bool changed = rangeMin != m_scale.rangeMin || rangeMax != m_scale.rangeMax ||
                         (m_scale.type == atRec && span != m_scale.rangeSpan);
    m_scale.rangeMin = rangeMin;
    m_scale.rangeMax = rangeMax;
    if (m_selected)
        m_selected->SetLimits(rangeMin, rangeMax);
    // A non-finite span is stored as 0, which makes spanFraction give 1.
    const bool spanChanged = m_scale.rangeSpan != (std::isfinite(span) ? span : 0);
    m_scale.rangeSpan = std::isfinite(span) ? span : 0;
    // The selection tool gets the new limits before the window moves; an oscillograph span change
    // alone only emits scaleChanged.
    if (changed && m_whole)
        applyWindow({0, 1}); // a growing recording stays whole in view
    else if (changed)
        applyStep(m_step, mode, 0.5);
    else if (spanChanged)
        emit scaleChanged();
}

void TChartScrollControlBar::SetDataPresent(bool value)
{
    m_dataPresent = value;
    if (m_selected)
        m_selected->SetEnabled(value);
}

void TChartScrollControlBar::SetSelected(TSelectedToolEx* tool)
{
    if (tool == m_selected)
        return;
    if (m_selected) {
        // The old tool's callbacks are cleared before the new one is taken.
        m_selected->OnSetViewRange = nullptr;
        m_selected->OnRestoreView = nullptr;
    }
    m_selected = tool;
    if (!tool)
        return;
    tool->SetLimits(m_scale.rangeMin, m_scale.rangeMax);
    tool->SetSelfControlCursor(false);
    tool->SetEnabled(m_dataPresent);
    tool->OnSetViewRange = [this](double start, double end) { BeginRangeView(start, end); };
    tool->OnRestoreView = [this] { EndRangeView(); };
}

void TChartScrollControlBar::BeginRangeView(double start, double end)
{
    const double range = m_scale.rangeMax - m_scale.rangeMin;
    // Saved even when returning early; EndRangeView restores it only while the chart is locked.
    m_savedView = m_view;
    if (!m_chart || !(range != 0))
        return;
    // The screen keeps its image while the chart shows the selected stretch for a copy.
    m_savedLock = m_chart->invalidationLocked();
    m_chart->setInvalidationLocked(true);
    // Example: range 0..200, start 50, end 100 give {0.25, 0.25}; applyWindow does not clamp this
    // window.
    applyWindow({(start - m_scale.rangeMin) / range, (end - start) / range});
}

void TChartScrollControlBar::EndRangeView()
{
    if (!m_chart || !m_chart->invalidationLocked())
        return;
    applyWindow(m_savedView);
    // The lock is put back as it was before, then one repaint is forced.
    m_chart->setInvalidationLocked(m_savedLock);
    m_chart->invalidateChart();
}

void TChartScrollControlBar::SetViewWindow(double pos, double width)
{
    if (!std::isfinite(pos) || !std::isfinite(width) || !(width > 0))
        return;
    ViewWindow w{pos, width};
    // A window allowed past the data keeps its width and starts at 0.
    if (m_scale.allowsWider(width)) {
        w.pos = 0;
    } else {
        w.width = std::min(width, 1.0);
        w.pos = std::clamp(pos, 0.0, 1 - w.width);
    }
    // An explicit window leaves whole mode but keeps m_step, so the caption stays.
    m_whole = false;
    applyWindow(w);
}

void TChartScrollControlBar::SetZoomStep(int step)
{
    applyStep(std::clamp(step, 0, usableZoomSteps(m_scale.type) - 1), WindowMode::KeepPoint, 0.5);
}

void TChartScrollControlBar::applyStep(int step, WindowMode mode, double anchor)
{
    m_step = std::clamp(step, 0, usableZoomSteps(m_scale.type) - 1);
    m_whole = false;
    // m_rescale only matters in Rescale mode.
    applyWindow(computeWindow(m_scale, m_step, mode, anchor, m_view, m_rescale));
}

void TChartScrollControlBar::applyWindow(ViewWindow window)
{
    // Compared exactly; viewChanged follows only a real change, while scaleChanged is always
    // emitted.
    const bool changed = window.pos != m_view.pos || window.width != m_view.width;
    m_view = window;
    if (m_chart) {
        const double range = m_scale.rangeMax - m_scale.rangeMin;
        const double lo = m_scale.rangeMin + range * m_view.pos;
        const double hi = m_scale.rangeMin + range * (m_view.pos + m_view.width);
        // With an empty range the axis is left alone, but the scroll bar and controls still
        // update.
        if (hi > lo) {
            m_chart->bottomAxis()->setMinMax(lo, hi);
            applyLabels(lo, hi);
        }
    }
    updateScrollBar();
    updateControls();
    emit scaleChanged();
    if (changed)
        emit viewChanged(m_view.pos, m_view.pos + m_view.width);
}

int TChartScrollControlBar::stepBelowWhole() const
{
    // The widest table step that still shows less than the whole range.
    for (int step = usableZoomSteps(m_scale.type) - 1; step >= 0; --step)
        if (stepWidth(m_scale, step) < 1 - 1e-12)
            return step;
    return -1;
}

int TChartScrollControlBar::zoomInTarget() const
{
    // From whole mode zoom-in lands on that step; -1 means there is none.
    if (m_whole)
        return stepBelowWhole();
    return m_step > 0 ? zoomInStep(m_scale, m_step, m_view.width) : -1;
}

void TChartScrollControlBar::ZoomIn()
{
    zoomInAbout(0.5);
}

void TChartScrollControlBar::ZoomOut()
{
    zoomOutAbout(0.5);
}

void TChartScrollControlBar::zoomInAbout(double anchor)
{
    const int step = zoomInTarget();
    if (step < 0 || !usable(ecZoomButton) || !usable(ecZoomButtonIn))
        return;
    applyStep(step, WindowMode::KeepPoint, anchor);
}

void TChartScrollControlBar::zoomOutAbout(double anchor)
{
    // No zoom-out from whole mode, which is already the widest view.
    if (m_whole || m_step + 1 >= usableZoomSteps(m_scale.type) || !usable(ecZoomButton) ||
        !usable(ecZoomButtonOut))
        return;
    applyStep(m_step + 1, WindowMode::KeepPoint, anchor);
}

void TChartScrollControlBar::ZoomOneToOne()
{
    if (usable(ecZoomButton))
        applyStep(kZoomOneToOne, WindowMode::KeepPoint, 0.5);
}

void TChartScrollControlBar::ShowWhole()
{
    // An empty range cannot be shown whole.
    if (!usable(ecZoomButton) || !(m_scale.rangeMax > m_scale.rangeMin))
        return;
    m_whole = true;
    applyWindow({0, 1});
}

void TChartScrollControlBar::ScrollLines(int lines)
{
    if (usable(ecScrollBar))
        applyWindow(scrolledWindow(m_view, lines * m_view.width / 10));
}

void TChartScrollControlBar::ScrollPages(int pages)
{
    if (usable(ecScrollBar))
        applyWindow(scrolledWindow(m_view, pages * m_view.width));
}

void TChartScrollControlBar::ScrollToStart()
{
    // A delta of -1 always reaches the start once clamped; +1 in ScrollToEnd reaches the end.
    if (usable(ecScrollBar))
        applyWindow(scrolledWindow(m_view, -1));
}

void TChartScrollControlBar::ScrollToEnd()
{
    if (usable(ecScrollBar))
        applyWindow(scrolledWindow(m_view, 1));
}

void TChartScrollControlBar::showScaleMenu()
{
    m_scaleMenu->clear();
    // The menu is rebuilt on every opening; the exclusive group keeps a single item ticked.
    auto* group = new QActionGroup(m_scaleMenu);
    for (int step = 0; step < usableZoomSteps(m_scale.type); ++step) {
        QAction* action = m_scaleMenu->addAction(zoomCaption(step));
        action->setCheckable(true);
        action->setChecked(step == m_step);
        action->setStatusTip(zoomHint(step));
        action->setToolTip(zoomHint(step));
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, step] { applyStep(step, WindowMode::KeepPoint, 0.5); });
    }
    m_scaleMenu->addSeparator();
    QAction* whole = m_scaleMenu->addAction(QString::fromUtf8(navtext::kWhole));
    whole->setObjectName(QStringLiteral("miWhole"));
    whole->setCheckable(true);
    whole->setChecked(m_whole);
    // The key is also claimed by the bar as kWholeKey.
    whole->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    whole->setShortcutVisibleInContextMenu(true);
    whole->setStatusTip(withKey(navtext::kWholeHint, kWholeKey));
    whole->setToolTip(whole->statusTip());
    group->addAction(whole);
    connect(whole, &QAction::triggered, this, &TChartScrollControlBar::ShowWhole);
    // The table step stays ticked beside the whole view only when the two are the same.
    if (m_whole)
        for (QAction* a : group->actions())
            a->setChecked(a == whole);
    // Above the button, below it when there is no room above.
    const QRect global(m_scaleButton->mapToGlobal(QPoint(0, 0)), m_scaleButton->size());
    const QSize size = m_scaleMenu->sizeHint();
    const QRect above(global.left(), global.top() - size.height(), size.width(), size.height());
    QScreen* screen = m_scaleButton->screen();
    const QRect available = screen ? screen->availableGeometry() : above;
    // Without a screen, available equals above, so the menu opens above the button.
    m_scaleMenu->popup(available.contains(above) ? above.topLeft()
                                                 : popupPlace(global, size, available));
}

// ---- frames

void TChartScrollControlBar::SetFrames(uint32_t current, uint32_t count)
{
    m_frameCount = count;
    // The current frame is clamped to 1..count; no frames gives 0.
    m_currentFrame = count == 0 ? 0 : std::clamp<uint32_t>(current, 1, count);
    // Layout is redone because the panel width depends on the widths of the numbers.
    layoutControls();
    updateControls();
}

void TChartScrollControlBar::SetCurrentFrame(uint32_t value)
{
    if (m_frameCount == 0)
        return;
    value = std::clamp<uint32_t>(value, 1, m_frameCount);
    if (value == m_currentFrame)
        return;
    m_currentFrame = value;
    updateControls();
    // frameChanged is emitted only while the panel is shown and usable; otherwise the frame
    // changes silently.
    if ((m_visible & controlBit(vcFramePanelNumer)) && usable(ecFramePanelNumer))
        emit frameChanged();
}

void TChartScrollControlBar::SetFrameDelays(int initialDelay, int delay)
{
    // Delays are at least 1 ms.
    m_frameInitialDelay = std::max(1, initialDelay);
    m_frameDelay = std::max(1, delay);
    for (QToolButton* b : {m_prev, m_next}) {
        b->setAutoRepeatDelay(m_frameInitialDelay);
        b->setAutoRepeatInterval(m_frameDelay);
    }
}

bool TChartScrollControlBar::Playing() const
{
    return m_play->isChecked();
}

void TChartScrollControlBar::setPlaying(bool on)
{
    if (on) {
        // Play from the last frame starts the sequence again.
        if (m_currentFrame >= m_frameCount)
            SetCurrentFrame(1);
        // The single-shot timer is restarted on each tick, so a changed m_frameDelay takes effect
        // at the next frame.
        m_playTimer.start(m_frameDelay);
    } else {
        m_playTimer.stop();
    }
    updateHints();
}

void TChartScrollControlBar::playTick()
{
    if (!m_play->isChecked())
        return;
    // At the last frame unchecking the button stops playing through setPlaying.
    if (m_currentFrame < m_frameCount)
        SetCurrentFrame(m_currentFrame + 1);
    if (m_currentFrame >= m_frameCount)
        m_play->setChecked(false);
    else
        m_playTimer.start(m_frameDelay);
}

// ---- keys and wheel

bool TChartScrollControlBar::HandleShortCut(TShortCut key)
{
    // Returning false lets the router pass the key on to the chart.
    if (!m_enabledShortCut || !isEnabled())
        return false;
    const bool frames = m_frameCount > 0 && m_currentFrame > 0;
    const auto frameKey = [&](int enabled, int visible, uint32_t target) {
        if (frames && usable(enabled, visible) && usable(ecFramePanelNumer))
            SetCurrentFrame(target);
        // The key is claimed even when nothing happens, so it goes no further.
        return true;
    };
    switch (key) {
    case scCtrl | vkSubtract:
    case scCtrl | vkOemMinus:
        if (usable(ecZoomButtonOut, vcZoomButtonOut))
            ZoomOut();
        return true;
    case scCtrl | vkAdd:
    case scCtrl | vkOemPlus:
        if (usable(ecZoomButtonIn, vcZoomButtonIn))
            ZoomIn();
        return true;
    case scCtrl | vkDivide:
    case scCtrl | vkOemBackslash:
        if (usable(ecZoomButton, vcZoomButton))
            ZoomOneToOne();
        return true;
    case vkLeft:
        ScrollLines(-1);
        return true;
    case vkRight:
        ScrollLines(1);
        return true;
    case vkPrior:
        ScrollPages(-1);
        return true;
    case vkNext:
        ScrollPages(1);
        return true;
    case scCtrl | vkPrior:
        ScrollToStart();
        return true;
    case scCtrl | vkNext:
        ScrollToEnd();
        return true;
    case scCtrl | vkHome:
        return frameKey(ecFrameButtonFirst, vcFrameButtonFirst, 1);
    case vkHome:
        return frameKey(ecFrameButtonPrev, vcFrameButtonPrev,
                        m_currentFrame > 1 ? m_currentFrame - 1 : 1);
    case vkEnd:
        return frameKey(ecFrameButtonNext, vcFrameButtonNext, m_currentFrame + 1);
    case scCtrl | vkEnd:
        return frameKey(ecFrameButtonEnd, vcFrameButtonEnd, m_frameCount);
    case scCtrl | vkEnter:
        // Claimed and dropped.
        return true;
    case kWholeKey:
        if (usable(ecZoomButton, vcZoomButton))
            ShowWhole();
        return true;
    default:
        // Any other key is left to the context menu's keys.
        return menuShortCut(key);
    }
}

bool TChartScrollControlBar::CanUseShortCut(TShortCut key) const
{
    if (!m_enabledShortCut || !isEnabled())
        return false;
    // A key counts as usable only when its control is both shown and enabled.
    const auto shown = [this](QWidget* control, int visibleMember) {
        return (m_visible & controlBit(visibleMember)) && control->isEnabled();
    };
    switch (key) {
    case scCtrl | vkSubtract:
    case scCtrl | vkOemMinus:
        return shown(m_zoomOut, vcZoomButtonOut);
    case scCtrl | vkAdd:
    case scCtrl | vkOemPlus:
        return shown(m_zoomIn, vcZoomButtonIn);
    case scCtrl | vkDivide:
    case scCtrl | vkOemBackslash:
    case kWholeKey:
        return shown(m_scaleButton, vcZoomButton);
    case vkLeft:
    case vkRight:
    case vkPrior:
    case vkNext:
    case scCtrl | vkPrior:
    case scCtrl | vkNext:
        return m_scrollBar->isEnabled();
    case scCtrl | vkHome:
        return shown(m_first, vcFrameButtonFirst);
    case vkHome:
        return shown(m_prev, vcFrameButtonPrev);
    case vkEnd:
        return shown(m_next, vcFrameButtonNext);
    case scCtrl | vkEnd:
        return shown(m_last, vcFrameButtonEnd);
    case scCtrl | vkEnter:
        return false; // taken when the bar has the focus, but it does nothing to go after
    default:
        if (isMenuShortCut(key))
            return menuShortCutUsable(key);
        // Keys of the chart's tools that carry a modifier reach them through the bar.
        return m_chart && TChartToolsEx::of(m_chart)->IsModifierShortCut(key);
    }
}

void TChartScrollControlBar::keyPressEvent(QKeyEvent* event)
{
    // Escape drops a zoom band being dragged.
    if (event->key() == Qt::Key_Escape && m_action != MouseAction::None) {
        m_action = MouseAction::None;
        if (m_chart) {
            m_chart->setChartCursor(crDefault);
            m_chart->RepaintTools();
        }
        event->accept();
        return;
    }
    // Order: Escape for a drag, then the bar's own keys, then the chart's tools, then the base
    // class.
    if (HandleShortCut(shortCutOf(*event))) {
        event->accept();
        return;
    }
    if (m_chart && TChartToolsEx::of(m_chart)->DispatchKey(shortCutOf(*event))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TChartScrollControlBar::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // 120 units per notch; a smaller high-resolution delta such as 60 gives 0 and does nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // Away from the user scrolls right.
    if (event->modifiers() & Qt::ControlModifier)
        ScrollPages(steps);
    else
        ScrollLines(steps);
}

} // namespace rizud
