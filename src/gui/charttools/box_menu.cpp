/*
 * Builds one shared popup menu for the axis parameter boxes from a static table and keeps each
 * action under its command code. Before every popup it re-checks, enables and hides items to match
 * the box it opens for. Prepare binds a guarded pointer to that box. Each triggered action sends
 * its code back through ExecuteBoxItem, with Ctrl passed as a flag for every item except setup.
 * The menu is created lazily and deleted by a post routine when the application ends.
 */
#include "charttools/box_menu.h"

#include "charttools/axis_prm_box.h"
#include "charttools/box_menu_images.h"
#include "charttools/charttools_texts.h"
#include "charttools/tool_ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace rizud {
namespace {

// item is the top-level position and sub the position inside a sub-menu; suffix appends
// tools_text::AllSuffix to the hint, and image names the BoxMenuImage picture.
struct BoxMenuEntry {
    int item;
    int sub; // -1: an item of the top level
    const char* caption;
    const char* hint;
    bool suffix;
    const char* image;
};

// The menu in its order; separators have no caption. Sub-menu items follow their parent.
const BoxMenuEntry kEntries[] = {
    {0, -1, tools_text::BoxShowMax, tools_text::BoxShowMaxHint, true, "PM_SHOW_MAX"},
    {1, -1, tools_text::BoxShowMin, tools_text::BoxShowMinHint, true, "PM_SHOW_MIN"},
    {2, -1, tools_text::BoxShowConst, tools_text::BoxShowConstHint, true, "PM_SHOW_CONST"},
    {3, -1, tools_text::BoxShowVaria, tools_text::BoxShowVariaHint, true, "PM_SHOW_VARIA"},
    {4, -1, tools_text::BoxShowM1, tools_text::BoxShowM1Hint, true, "PM_SHOW_M1"},
    {5, -1, tools_text::BoxShowM2, tools_text::BoxShowM2Hint, true, "PM_SHOW_M2"},
    {6, -1, tools_text::BoxShowM1M2, tools_text::BoxShowM1M2Hint, true, "PM_SHOW_M1M2"},
    {7, -1, tools_text::BoxShowNumber, tools_text::BoxShowNumberHint, true, "PM_SHOW_NUMBER"},
    {8, -1, tools_text::BoxShowCaption, tools_text::BoxShowCaptionHint, true, "PM_SHOW_CAPTION"},
    {9, -1, tools_text::BoxHorizontal, tools_text::BoxHorizontalHint, true, "PM_ALIGNMENT_HR"},
    {10, -1, tools_text::BoxVertical, tools_text::BoxVerticalHint, true, "PM_ALIGNMENT_VR"},
    {11, -1, nullptr, nullptr, false, nullptr},
    {12, -1, tools_text::BoxLockMove, tools_text::BoxLockMoveHint, true, "PM_LOCK_MOVE"},
    {13, -1, tools_text::BoxLockSize, tools_text::BoxLockSizeHint, true, "PM_LOCK_SIZE"},
    {14, -1, tools_text::BoxHide, tools_text::BoxHideHint, true, "PM_HIDE_BLOCK"},
    {15, -1, nullptr, nullptr, false, nullptr},
    {16, -1, tools_text::BoxAnchor, tools_text::BoxAnchorHint, false, nullptr},
    {16, 0, tools_text::BoxAnchorAuto, tools_text::BoxAnchorAutoHint, true, "PM_ANCHOR_AUTO"},
    {16, 1, nullptr, nullptr, false, nullptr},
    {16, 2, tools_text::BoxAnchorLeft, tools_text::BoxAnchorLeftHint, true, "PM_ANCHOR_LEFT"},
    {16, 3, tools_text::BoxAnchorTop, tools_text::BoxAnchorTopHint, true, "PM_ANCHOR_TOP"},
    {16, 4, tools_text::BoxAnchorRight, tools_text::BoxAnchorRightHint, true, "PM_ANCHOR_RIGHT"},
    {16, 5, tools_text::BoxAnchorBottom, tools_text::BoxAnchorBottomHint, true, "PM_ANCHOR_BOTTOM"},
    {17, -1, tools_text::BoxSnap, tools_text::BoxSnapHint, false, nullptr},
    {17, 0, tools_text::BoxSnapBounds, tools_text::BoxSnapBoundsHint, true, "PM_SNAP_BOUNDS"},
    {17, 1, tools_text::BoxSnapFrame, tools_text::BoxSnapFrameHint, true, "PM_SNAP_CHRECT"},
    {17, 2, tools_text::BoxSnapBox, tools_text::BoxSnapBoxHint, true, "PM_SNAP_RECT"},
    {17, 3, tools_text::BoxSnapAxis, tools_text::BoxSnapAxisHint, true, "PM_SNAP_AXIS"},
    {18, -1, tools_text::BoxSetup, tools_text::BoxSetupHint, false, "PM_AXIS_SETUP"},
};

// A plain pointer so the post routine can delete it and reset it to null.
TBoxPopupMenu* g_instance = nullptr;

} // namespace

TBoxPopupMenu& TBoxPopupMenu::instance()
{
    if (!g_instance) {
        g_instance = new TBoxPopupMenu;
        // Widgets must go before the application does.
        qAddPostRoutine([] {
            delete g_instance;
            g_instance = nullptr;
        });
    }
    return *g_instance;
}

TBoxPopupMenu::TBoxPopupMenu()
{
    build();
}

// The QMenu has no parent, so it is deleted here, and its actions and sub-menus go with it.
TBoxPopupMenu::~TBoxPopupMenu()
{
    delete m_menu;
}

QAction* TBoxPopupMenu::action(int code) const
{
    const auto it = m_actions.find(code);
    return it == m_actions.end() ? nullptr : it->second;
}

void TBoxPopupMenu::build()
{
    m_menu = new QMenu;
    QMenu* sub = nullptr;
    for (const BoxMenuEntry& e : kEntries) {
        // Top-level entries get sub-item 0 in their code; entries inside a sub-menu carry their
        // sub index.
        const int code = boxItemCode(e.item, e.sub < 0 ? 0 : e.sub);
        // A sub entry goes into the sub-menu created most recently, so the table order alone
        // decides where it lands.
        QMenu* parent = e.sub < 0 ? m_menu : sub;
        QAction* a = nullptr;
        if (!e.caption) {
            a = parent->addSeparator();
        } else if (e.sub < 0 && (e.item == 16 || e.item == 17)) {
            sub = parent->addMenu(QString::fromUtf8(e.caption));
            a = sub->menuAction();
        } else {
            a = parent->addAction(QString::fromUtf8(e.caption));
            // Hide (14) and setup (18) are one-shot commands; every other item toggles.
            a->setCheckable(e.item != 14 && e.item != 18);
            a->setIcon(BoxMenuImage(e.image));
            a->setProperty("image", QString::fromUtf8(e.image));
            // m_menu is the connection's context object, so the connection ends when the menu is
            // destroyed.
            QObject::connect(a, &QAction::triggered, m_menu, [this, code] { triggered(code); });
        }
        if (e.hint) {
            QString hint = QString::fromUtf8(e.hint);
            if (e.suffix)
                hint += QString::fromUtf8(tools_text::AllSuffix);
            a->setStatusTip(hint);
            a->setToolTip(hint);
        }
        // Separators are stored too, so every table entry has a key.
        m_actions[e.sub < 0 ? boxItemCode(e.item) : code] = a;
    }
    m_menu->setToolTipsVisible(true);
    if (toolUi().styleMenu)
        toolUi().styleMenu(m_menu);
}

void TBoxPopupMenu::Prepare(TCustomAxisPrmBox* box)
{
    m_box = box;
    // A null box only clears the binding and leaves the items as they were.
    if (!box)
        return;
    // All kBoxElementCount element items are checked from the box, including those hidden below.
    for (int i = 0; i < kBoxElementCount; ++i)
        action(boxItemCode(i))->setChecked(box->GetElement(i));
    // The lock, anchor and snap toggles read their state through BoxSwitch by code; hide, setup,
    // the sub-menu parents and the separators are not in this list.
    const int switches[] = {boxItemCode(12),    boxItemCode(13),    boxItemCode(16, 0),
                            boxItemCode(16, 2), boxItemCode(16, 3), boxItemCode(16, 4),
                            boxItemCode(16, 5), boxItemCode(17, 0), boxItemCode(17, 1),
                            boxItemCode(17, 2), boxItemCode(17, 3)};
    for (int code : switches)
        action(code)->setChecked(box->BoxSwitch(code));
    // Under automatic anchoring the four side anchors are disabled, while Auto stays enabled.
    for (int side = 2; side <= 5; ++side)
        action(boxItemCode(16, side))->setEnabled(!box->AutoAnchors());
    // Only the box's own elements show; the caption box has no neighbour to snap to.
    const TAxisBoxKind kind = box->Kind();
    for (int i = 0; i < kBoxElementCount; ++i) {
        // Signal boxes own elements 0..3, marker boxes 4..6, and every other kind 7 and up.
        const bool own = kind == TAxisBoxKind::Signal   ? i <= 3
                         : kind == TAxisBoxKind::Marker ? i >= 4 && i <= 6
                                                        : i >= 7;
        action(boxItemCode(i))->setVisible(own);
    }
    action(boxItemCode(17, 2))->setVisible(kind != TAxisBoxKind::Caption);
    // The box's hook runs last, so it can change anything set above.
    if (box->OnPopupMenu)
        box->OnPopupMenu(box);
}

void TBoxPopupMenu::popupFor(TCustomAxisPrmBox* box, const QPoint& globalPos)
{
    Prepare(box);
    QPoint pos = globalPos;
    // Clamps the top-left corner so the menu's size hint fits the screen's available area. A menu
    // larger than the area is pinned to the left or top edge. With no screen at the point, the
    // position is used as given.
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

void TBoxPopupMenu::triggered(int code)
{
    if (!m_box)
        return;
    // Ctrl is read when the action fires. code / 256 is the item, so setup (18) always gets false.
    const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    m_box->ExecuteBoxItem(code, ctrl && code / 256 != 18);
}

} // namespace rizud
