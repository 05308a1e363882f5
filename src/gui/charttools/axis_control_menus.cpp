/*
 * Builds the two shared axis popup menus and routes their clicks to whichever axis tool is bound
 * at that moment. instance() creates each menu once and arranges its deletion at application
 * shutdown. Popup() calls Prepare(), which rebinds m_tool and copies the tool's flags, side and
 * line width into the items, then opens the menu. A triggered item calls click(), which reads the
 * Ctrl key at that moment to decide whether the command reaches every axis tool, and passes the
 * code to the tool's Execute method. Hovered items send their status tips to the chart's window.
 */
#include "charttools/axis_control_menus.h"

#include "chart/chart_panel.h"
#include "chart/key_codes.h"
#include "charttools/axis_control_keys.h"
#include "charttools/axis_control_tool.h"
#include "charttools/axis_menu_images.h"
#include "charttools/charttools_texts.h"
#include "charttools/tool_ui.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QStatusTipEvent>

namespace rizud {
namespace axistool {
namespace {

// Appended to the hint of each item whose command can reach all axis tools when Ctrl is held.
const QString kAllSuffix = QString::fromUtf8(tools_text::AllSuffix);

// One row per basic menu item, indexed like TBasicPopupMenu's items; allSuffix adds kAllSuffix to
// the hint, and image names an entry for axisMenuImage or is null for no icon.
struct BasicText {
    const char* caption; // null: a separator
    const char* hint;
    bool allSuffix;
    const char* image;
};

// clang-format off
const BasicText kBasicTexts[TBasicPopupMenu::kItemCount] = {
    {tools_text::AxisGrid, tools_text::AxisGridHint, true, nullptr},
    {tools_text::AxisLabels, tools_text::AxisLabelsHint, true, nullptr},
    {tools_text::AxisFrame, tools_text::AxisFrameHint, true, nullptr},
    {tools_text::AxisSight, tools_text::AxisSightHint, true, nullptr},
    {tools_text::AxisIcons, tools_text::AxisIconsHint, true, nullptr},
    {tools_text::AxisCaption, tools_text::AxisCaptionHint, true, nullptr},
    {nullptr, nullptr, false, nullptr},
    {tools_text::AxisLeft, tools_text::AxisLeftHint, true, nullptr},
    {tools_text::AxisRight, tools_text::AxisRightHint, true, nullptr},
    {nullptr, nullptr, false, nullptr},
    {tools_text::AxisSignalBox, tools_text::AxisSignalBoxHint, true,
     nullptr},
    {tools_text::AxisMarkerBox, tools_text::AxisMarkerBoxHint,
     true, nullptr},
    {nullptr, nullptr, false, nullptr},
    {tools_text::AxisStretch,
     tools_text::AxisStretchHint, false,
     "PM_STRETCH"},
    {nullptr, nullptr, false, nullptr},
    {tools_text::AxisLineWidth, tools_text::AxisLineWidthHint, false, "PM_LINE_WIDTH"},
    {tools_text::AxisColor, tools_text::AxisColorHint, false, "PM_COLOR"},
    {tools_text::AxisSetup, tools_text::AxisSetupHint, false, "PM_AXIS_SETUP"},
};
// clang-format on

QString withShortCut(const QString& caption, TShortCut shortCut)
{
    // The tab puts the shortcut text in the menu's shortcut column; a zero shortcut leaves the
    // caption alone.
    return shortCut ? caption + QLatin1Char('\t') + shortCutText(shortCut) : caption;
}

void setImage(QAction* action, const QImage& image)
{
    // A null image leaves the action without an icon.
    if (!image.isNull())
        action->setIcon(QPixmap::fromImage(image));
}

void styled(QMenu* menu)
{
    // The style hook is optional; without one the menu keeps Qt's default look.
    if (toolUi().styleMenu)
        toolUi().styleMenu(menu);
}

// The menus have no parent: their hints are handed to the window of the calling tool's
// chart, whose status bar shows hints.
void showHint(const TAxisControlToolEx* tool, const QString& hint)
{
    if (tool && tool->ParentChart()) {
        QStatusTipEvent tip(hint);
        QCoreApplication::sendEvent(tool->ParentChart()->window(), &tip);
    }
}

void forwardHints(QMenu* menu, const QPointer<TAxisControlToolEx>& tool)
{
    // The lambdas hold a reference to the menu's own m_tool, so each hover reports to the tool
    // bound at that moment rather than the one bound when the menu was built. Hiding the menu
    // sends an empty tip, which clears the status bar.
    QObject::connect(menu, &QMenu::hovered, menu,
                     [menu, &tool](QAction* a) { showHint(tool, a->statusTip()); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [&tool] { showHint(tool, QString()); });
}

bool ctrlHeld()
{
    // This is read when an item fires, not when the menu opened, so pressing Ctrl while the menu
    // is open still counts.
    return QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
}

// One menu of each kind per process, made lazily by instance().
TBasicPopupMenu* g_basic = nullptr;
TZeroPopupMenu* g_zero = nullptr;

void freeMenus()
{
    delete g_basic;
    g_basic = nullptr;
    delete g_zero;
    g_zero = nullptr;
}

void freeMenusAtExit()
{
    // The routine is registered once, however many menus are created; qAddPostRoutine runs
    // freeMenus when the QCoreApplication is destroyed.
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(freeMenus);
        registered = true;
    }
}

// Items 0..5, 10 and 11 show the tool's flags.
bool basicFlag(const TAxisControlToolEx& t, int item)
{
    // Items 7 and 8 (the sides) are set from AxisLayout in Prepare; any other index, separators
    // included, reads false.
    switch (item) {
    case 0:
        return t.VisibleGrid();
    case 1:
        return t.VisibleLabel();
    case 2:
        return t.VisibleFrame();
    case 3:
        return t.VisibleZoomViewfinder();
    case 4:
        return t.VisibleMarker();
    case 5:
        return t.VisibleCaptionBox();
    case 10:
        return t.VisibleSignalBox();
    case 11:
        return t.VisibleMarkerBox();
    default:
        return false;
    }
}

} // namespace

TBasicPopupMenu& TBasicPopupMenu::instance()
{
    if (!g_basic) {
        g_basic = new TBasicPopupMenu();
        freeMenusAtExit();
    }
    return *g_basic;
}

TBasicPopupMenu::TBasicPopupMenu()
{
    setObjectName(QStringLiteral("pmAxisBasic"));
    // QActionGroup is exclusive by default, so only one of Left and Right can be checked.
    auto* sides = new QActionGroup(this);
    for (int i = 0; i < kItemCount; ++i) {
        const BasicText& t = kBasicTexts[i];
        if (!t.caption) {
            m_items[size_t(i)] = addSeparator();
            continue;
        }
        QAction* a = nullptr;
        // Item 15 is not a command but the line-width submenu; its menu action carries the hint
        // and the visibility.
        if (i == 15) {
            m_widthMenu = addMenu(QString::fromUtf8(t.caption));
            m_widthMenu->setObjectName(QStringLiteral("pmAxisLineWidth"));
            a = m_widthMenu->menuAction();
        } else {
            a = addAction(withShortCut(QString::fromUtf8(t.caption), basicItemShortCut(i)));
            // Click codes are the item times 256 plus a sub-item, so a top-level item sends
            // sub-item 0: Grid sends 0 and Labels sends 256.
            connect(a, &QAction::triggered, this, [this, i] { click(i * 256); });
        }
        a->setStatusTip(QString::fromUtf8(t.hint) + (t.allSuffix ? kAllSuffix : QString()));
        // The checkable items are the six show flags 0..5, the two sides and the two boxes; the
        // rest are plain commands.
        a->setCheckable(i <= 5 || i == 7 || i == 8 || i == 10 || i == 11);
        if (i == 7 || i == 8)
            sides->addAction(a);
        if (t.image)
            setImage(a, axisMenuImage(QString::fromLatin1(t.image)));
        m_items[size_t(i)] = a;
    }
    auto* widths = new QActionGroup(this);
    // These are five exclusive widths; sub-item n means n + 1 pixels, so "3 px" sends 15 * 256 + 2
    // = 3842.
    for (int n = 0; n < 5; ++n) {
        QAction* a = m_widthMenu->addAction(QStringLiteral("%1 px").arg(n + 1));
        a->setStatusTip(QString::fromUtf8(tools_text::AxisWidthItemHint).arg(n + 1) + kAllSuffix);
        a->setCheckable(true);
        widths->addAction(a);
        setImage(a, lineWidthImage(n + 1));
        connect(a, &QAction::triggered, this, [this, n] { click(15 * 256 + n); });
        m_widths[size_t(n)] = a;
    }
    styled(this);
    styled(m_widthMenu);
    forwardHints(this, m_tool);
    forwardHints(m_widthMenu, m_tool);
}

void TBasicPopupMenu::Prepare(TAxisControlToolEx* tool)
{
    // A null tool unbinds the menu and leaves the items as they were.
    m_tool = tool;
    if (!tool)
        return;
    for (int i = 0; i < kItemCount; ++i) {
        QAction* a = m_items[size_t(i)];
        // The visibility bits number items 0..15 directly but put the five widths at 16..20, so
        // items 16 and 17 map to bmColor (21) and bmSetup (22).
        a->setVisible(tool->basicItemVisible(TBasicMenuItem(i < 16 ? i : i + 5)));
        if (i <= 5 || i == 10 || i == 11)
            a->setChecked(basicFlag(*tool, i));
    }
    m_items[7]->setChecked(tool->AxisLayout() == alLeft);
    m_items[8]->setChecked(tool->AxisLayout() == alRight);
    for (int n = 0; n < 5; ++n) {
        m_widths[size_t(n)]->setVisible(tool->basicItemVisible(TBasicMenuItem(bmWidth1 + n)));
        m_widths[size_t(n)]->setChecked(tool->SeriesWidth() == n + 1);
    }
    // This is emitted after the items hold the tool's state and before Popup opens the menu.
    emit tool->basicPopupMenu();
}

void TBasicPopupMenu::Popup(TAxisControlToolEx* tool, const QPoint& globalPos)
{
    Prepare(tool);
    // Without a tool nothing opens, and the menu stays unbound.
    if (tool)
        popup(globalPos);
}

void TBasicPopupMenu::click(int code)
{
    // If the tool is destroyed while the menu is open, the QPointer reads null and the click is
    // dropped.
    if (!m_tool)
        return;
    // Stretch, colour and setup concern the calling axis alone.
    const int item = code / 256;
    // Sub-items follow their item's rule: the width code 3842 divides to 15, so the widths also
    // follow Ctrl.
    const bool all = item != 13 && item != 16 && item != 17 && ctrlHeld();
    m_tool->ExecuteBasicItem(code, all);
}

TZeroPopupMenu& TZeroPopupMenu::instance()
{
    if (!g_zero) {
        g_zero = new TZeroPopupMenu();
        freeMenusAtExit();
    }
    return *g_zero;
}

TZeroPopupMenu::TZeroPopupMenu()
{
    setObjectName(QStringLiteral("pmAxisZero"));
    const char* const driftCaptions[] = {"-100%", "-50%", "-10%", tools_text::ZeroDriftReset,
                                         "+10%",  "+50%", "+100%"};
    for (int i = 0; i < kItemCount; ++i) {
        // Item 9 is the separator between the nine zero positions and the seven drift steps.
        if (i == 9) {
            m_items[size_t(i)] = addSeparator();
            continue;
        }
        QString caption;
        QString hint;
        if (i < 9) {
            // Zero items 0..8 read as top/bottom percentages: i = 0 gives "10/90", and i = 4 gives
            // "50/50", whose hint is the reset one.
            caption = QStringLiteral("%1/%2").arg(10 * (i + 1)).arg(100 - 10 * (i + 1));
            hint = i == 4 ? QString::fromUtf8(tools_text::ZeroShiftResetHint)
                          : QString::fromUtf8(tools_text::ZeroShiftSetHint);
        } else {
            // Drift items 10..16 take driftCaptions in order, so item 13 is the reset entry and
            // item 11 reads "-50%", which is also inserted into its hint.
            caption = QString::fromUtf8(driftCaptions[i - 10]);
            hint = i == 13 ? QString::fromUtf8(tools_text::ZeroDriftResetHint)
                           : QString::fromUtf8(tools_text::ZeroDriftHint).arg(caption);
        }
        QAction* a = addAction(withShortCut(caption, zeroItemShortCut(i)));
        a->setStatusTip(hint + kAllSuffix);
        // Zero items send their plain index, without the 256 multiplier used by the basic menu.
        connect(a, &QAction::triggered, this, [this, i] { click(i); });
        m_items[size_t(i)] = a;
    }
    // Icons mark only the two ends and the reset of each group.
    setImage(m_items[0], axisMenuImage(QStringLiteral("PM_SHIFT_UP")));
    setImage(m_items[4], axisMenuImage(QStringLiteral("PM_SHIFT_UNDO")));
    setImage(m_items[8], axisMenuImage(QStringLiteral("PM_SHIFT_DOWN")));
    setImage(m_items[10], axisMenuImage(QStringLiteral("PM_DRIFT_UP")));
    setImage(m_items[13], axisMenuImage(QStringLiteral("PM_DRIFT_UNDO")));
    setImage(m_items[16], axisMenuImage(QStringLiteral("PM_DRIFT_DOWN")));
    styled(this);
    forwardHints(this, m_tool);
}

void TZeroPopupMenu::Prepare(TAxisControlToolEx* tool)
{
    m_tool = tool;
    // The zero menu shows no per-tool state, so Prepare only rebinds and emits.
    if (tool)
        emit tool->zeroPopupMenu();
}

void TZeroPopupMenu::Popup(TAxisControlToolEx* tool, const QPoint& globalPos)
{
    Prepare(tool);
    if (tool)
        popup(globalPos);
}

void TZeroPopupMenu::click(int index)
{
    // Every zero command follows Ctrl; unlike the basic menu, no item is kept to a single axis.
    if (m_tool)
        m_tool->ExecuteZeroItem(index, ctrlHeld());
}

} // namespace axistool

void TAxisControlToolEx::PopupBasicMenu(const QPoint& at)
{
    // The chart-local point is converted to screen coordinates; a disabled menu or a tool without
    // a chart opens nothing.
    if (m_enabledBasicPM && ParentChart())
        axistool::TBasicPopupMenu::instance().Popup(this, ParentChart()->mapToGlobal(at));
}

void TAxisControlToolEx::PopupZeroMenu(const QPoint& at)
{
    // The same rules as PopupBasicMenu apply, gated by the zero menu's own switch.
    if (m_enabledZeroPM && ParentChart())
        axistool::TZeroPopupMenu::instance().Popup(this, ParentChart()->mapToGlobal(at));
}

} // namespace rizud
