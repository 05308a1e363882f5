/*
 * Keeps one lazily created popup menu that all rulers and marker boxes share. build turns the
 * kEntries table into QActions once, keyed by the code item×256+sub. Prepare binds the menu to a
 * ruler, and optionally to its box, and shows, hides and checks actions for that target. popupFor
 * prepares the menu, keeps it on screen and shows it. A triggered action calls Execute with its
 * code, which acts on whatever Prepare bound last. The bound objects are held as QPointer, so once
 * a ruler is destroyed Execute does nothing.
 */
#include "charttools/ruler_menu.h"

#include "charttools/charttools_texts.h"
#include "charttools/ruler_images.h"
#include "charttools/ruler_marker_box.h"
#include "charttools/ruler_texts.h"
#include "charttools/ruler_vt_tool.h"
#include "charttools/tool_ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace rizud {

namespace {

// Example: code(10, 3) = 2563, and Execute gets back item 10 from c / 256 and sub-item 3 from c %
// 256. Sub-items must therefore stay below 256.
constexpr int code(int item, int sub = 0)
{
    return item * 256 + sub;
}

struct RulerMenuEntry {
    int item;
    // build maps -1 to 0, so a top-level item N is keyed code(N).
    int sub; // -1: an item of the top level
    const char* caption;
    const char* hint;
    const char* image;
};

namespace rt = ruler_text;
namespace bt = tools_text;

// The table order is the menu order. A sub-item must follow its parent, because build adds it to
// the sub-menu created last. A null caption makes a separator: items 5 and 9, and sub-item (10,
// 1).
const RulerMenuEntry kEntries[] = {
    {0, -1, rt::Horizontal, rt::HorizontalHint, "PM_ALIGN_BOX_HR"},
    {1, -1, rt::Vertical, rt::VerticalHint, "PM_ALIGN_BOX_VR"},
    {2, -1, rt::ShowMarkers, rt::ShowMarkersHint, "PM_SHOW_MR_BOX"},
    {3, -1, rt::ShowDeadPoints, rt::ShowDeadPointsHint, "PM_SHOW_DP"},
    {4, -1, rt::ShowValves, rt::ShowValvesHint, "PM_SHOW_VT"},
    {5, -1, nullptr, nullptr, nullptr},
    {6, -1, rt::LockMove, rt::LockMoveHint, "PM_LOCK_MOVE"},
    {7, -1, rt::LockSize, rt::LockSizeHint, "PM_LOCK_SIZE"},
    {8, -1, rt::Hide, rt::HideHint, "PM_HIDE_BLOCK"},
    {9, -1, nullptr, nullptr, nullptr},
    {10, -1, bt::BoxAnchor, bt::BoxAnchorHint, nullptr},
    {10, 0, bt::BoxAnchorAuto, bt::BoxAnchorAutoHint, "PM_ANCHOR_AUTO"},
    {10, 1, nullptr, nullptr, nullptr},
    {10, 2, bt::BoxAnchorLeft, bt::BoxAnchorLeftHint, "PM_ANCHOR_LEFT"},
    {10, 3, bt::BoxAnchorTop, bt::BoxAnchorTopHint, "PM_ANCHOR_TOP"},
    {10, 4, bt::BoxAnchorRight, bt::BoxAnchorRightHint, "PM_ANCHOR_RIGHT"},
    {10, 5, bt::BoxAnchorBottom, bt::BoxAnchorBottomHint, "PM_ANCHOR_BOTTOM"},
    {11, -1, rt::Snap, rt::SnapHint, nullptr},
    {11, 0, rt::SnapBounds, rt::SnapBoundsHint, "PM_SNAP_BOUNDS"},
    {11, 1, rt::SnapFrame, rt::SnapFrameHint, "PM_SNAP_CHRECT"},
    {11, 2, rt::SnapRuler, rt::SnapRulerHint, "PM_SNAP_RULER"},
    {12, -1, rt::Setup, rt::SetupHint, "PM_RULER_SETUP"},
};

// Indexed by sub-item minus 2, so this order must match the anchor sub-items left, top, right,
// bottom.
constexpr TAnchors kSideAnchor[] = {akLeft, akTop, akRight, akBottom}; // sub-items 2..5

TRulerPopupMenu* g_instance = nullptr;

} // namespace

TRulerPopupMenu& TRulerPopupMenu::instance()
{
    // The menu is made on first use. qAddPostRoutine deletes it when the QCoreApplication is
    // destroyed.
    if (!g_instance) {
        g_instance = new TRulerPopupMenu;
        qAddPostRoutine([] {
            delete g_instance;
            g_instance = nullptr;
        });
    }
    return *g_instance;
}

TRulerPopupMenu::TRulerPopupMenu()
{
    build();
}

TRulerPopupMenu::~TRulerPopupMenu()
{
    // The QMenu is created without a parent, so it is deleted here.
    delete m_menu;
}

QAction* TRulerPopupMenu::action(int c) const
{
    // Returns null for an unknown code. Prepare uses the result without checking, so every code it
    // names must exist in kEntries.
    const auto it = m_actions.find(c);
    return it == m_actions.end() ? nullptr : it->second;
}

void TRulerPopupMenu::build()
{
    m_menu = new QMenu;
    QMenu* sub = nullptr;
    for (const RulerMenuEntry& e : kEntries) {
        const int c = code(e.item, std::max(e.sub, 0));
        QMenu* parent = e.sub < 0 ? m_menu : sub;
        QAction* a = nullptr;
        if (!e.caption) {
            a = parent->addSeparator();
        } else if (e.sub < 0 && (e.item == 10 || e.item == 11)) {
            sub = parent->addMenu(QString::fromUtf8(e.caption));
            a = sub->menuAction();
        } else {
            a = parent->addAction(QString::fromUtf8(e.caption));
            // Hide (8) and Setup (12) are plain commands. The rest are toggles, whose checks
            // Prepare sets.
            a->setCheckable(e.item != 8 && e.item != 12);
            a->setIcon(RulerMenuImage(e.image));
            a->setProperty("image", QString::fromUtf8(e.image));
            // m_menu is the connection's context, so the connection ends when the menu is deleted.
            // The lambda captures the code that Execute dispatches on.
            QObject::connect(a, &QAction::triggered, m_menu, [this, c] { Execute(c); });
        }
        if (e.hint) {
            a->setStatusTip(QString::fromUtf8(e.hint));
            a->setToolTip(a->statusTip());
        }
        // Separators and sub-menu actions are recorded too, each under its own code.
        m_actions[c] = a;
    }
    m_menu->setToolTipsVisible(true);
    if (toolUi().styleMenu)
        toolUi().styleMenu(m_menu);
}

void TRulerPopupMenu::Prepare(TRulerToolEx* ruler, TRulerMarkerBox* box)
{
    m_ruler = ruler;
    m_box = box;
    if (!ruler)
        return;
    const bool forBox = box != nullptr;
    // When a box is given, the lock and anchor commands act on the box, and the ruler-only items
    // are hidden.
    TCustomBoxToolEx* target = forBox ? static_cast<TCustomBoxToolEx*>(box) : ruler;
    action(code(2))->setVisible(!forBox);
    // The setup command shows only where something opens the ruler's settings.
    action(code(12))->setVisible(!forBox && ruler->OnRulerSetup != nullptr);
    // Alignment, anchors and snap-to-ruler are offered only for the box.
    for (int c : {code(0), code(1), code(10), code(11, 2)})
        action(c)->setVisible(forBox);
    // The dead-point and valve items exist only for TRulerVtToolEx rulers.
    auto* vt = qobject_cast<TRulerVtToolEx*>(ruler);
    action(code(3))->setVisible(vt != nullptr);
    action(code(4))->setVisible(vt != nullptr);
    if (vt) {
        action(code(3))->setChecked(vt->DeadPointVisible());
        action(code(4))->setChecked(vt->ValveTimeVisible());
    }
    // MarkerBox is used without a check; TRulerToolEx's constructor always creates one.
    const TRulerMarkerBox* markerBox = ruler->MarkerBox();
    action(code(0))->setChecked(markerBox->Align() == TBoxAlign::baHorizontal);
    action(code(1))->setChecked(markerBox->Align() == TBoxAlign::baVertical);
    action(code(2))->setChecked(ruler->VisibleMarkerBox());
    action(code(6))->setChecked(!target->EnabledMove());
    action(code(7))->setChecked(!target->EnabledSize());
    action(code(10, 0))->setChecked(target->AutoAnchors());
    for (int side = 2; side <= 5; ++side) {
        QAction* a = action(code(10, side));
        // The side anchors are disabled while automatic anchoring is on.
        a->setChecked(target->Anchors() & kSideAnchor[side - 2]);
        a->setEnabled(!target->AutoAnchors());
    }
    action(code(11, 0))->setChecked(target->SnapToBounds());
    action(code(11, 1))->setChecked(target->SnapToChartRect());
    action(code(11, 2))->setChecked(markerBox->SnapToRect());
    // The hook runs last, so it can override the visibility and checks set above.
    if (ruler->OnPopupMenu)
        ruler->OnPopupMenu(ruler);
}

void TRulerPopupMenu::popupFor(TRulerToolEx* ruler, TRulerMarkerBox* box, const QPoint& globalPos)
{
    Prepare(ruler, box);
    QPoint pos = globalPos;
    // Keeps the whole menu on the screen under the click. Example: area 0..1919 and a menu 200
    // wide; a click at x 1850 becomes min(1850, 1919 - 200) = 1719. With no screen at the point,
    // no clamping is done.
    if (QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        const QSize size = m_menu->sizeHint();
        pos.setX(
            std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        pos.setY(
            std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    m_menu->popup(pos);
}

void TRulerPopupMenu::Execute(int c)
{
    TRulerToolEx* ruler = m_ruler;
    if (!ruler)
        return;
    TRulerMarkerBox* box = m_box;
    TCustomBoxToolEx* target = box ? static_cast<TCustomBoxToolEx*>(box) : ruler;
    auto* vt = qobject_cast<TRulerVtToolEx*>(ruler);
    // Each toggle inverts the object's current state rather than reading the action's check, so
    // the object is the source of truth.
    switch (c / 256) {
    case 0:
        ruler->MarkerBox()->SetAlign(TBoxAlign::baHorizontal);
        break;
    case 1:
        ruler->MarkerBox()->SetAlign(TBoxAlign::baVertical);
        break;
    case 2:
        ruler->SetVisibleMarkerBox(!ruler->VisibleMarkerBox());
        break;
    case 3:
        if (vt)
            vt->SetDeadPointVisible(!vt->DeadPointVisible());
        break;
    case 4:
        if (vt)
            vt->SetValveTimeVisible(!vt->ValveTimeVisible());
        break;
    case 6:
        target->SetEnabledMove(!target->EnabledMove());
        break;
    case 7:
        target->SetEnabledSize(!target->EnabledSize());
        break;
    case 8:
        // On the box this toggles the box flag, which hides a box that is showing; on the ruler it
        // hides the ruler.
        if (box)
            ruler->SetVisibleMarkerBox(!ruler->VisibleMarkerBox());
        else
            ruler->SetVisible(false);
        break;
    case 10:
        if (c % 256 == 0)
            target->SetAutoAnchors(!target->AutoAnchors());
        else if (c % 256 >= 2 && c % 256 <= 5)
            target->SetAnchors(target->Anchors() ^ kSideAnchor[c % 256 - 2]);
        // The target is repainted whichever anchor sub-item ran.
        target->Repaint();
        break;
    case 11:
        if (c % 256 == 0)
            target->SetSnapToBounds(!target->SnapToBounds());
        else if (c % 256 == 1)
            target->SetSnapToChartRect(!target->SnapToChartRect());
        else if (c % 256 == 2)
            ruler->MarkerBox()->SetSnapToRect(!ruler->MarkerBox()->SnapToRect());
        break;
    case 12:
        ruler->RulerSetup();
        break;
    default:
        break;
    }
}

} // namespace rizud
