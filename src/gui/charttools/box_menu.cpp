#include "charttools/box_menu.h"

#include "charttools/axis_prm_box.h"
#include "charttools/box_menu_images.h"
#include "charttools/tool_ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace rizud {
namespace {

// Said after each hint of a command that Ctrl applies to every box of the chart.
constexpr const char* kAllSuffix =
    ". Применить настройку ко всем элементам - выберете пункт меню удерживая Ctrl";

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
    {0, -1, "М&аксимум сигнала", "Показать / скрыть максимальное значение сигнала", true,
     "PM_SHOW_MAX"},
    {1, -1, "М&инимум сигнала", "Показать / скрыть минимальное значение сигнала", true,
     "PM_SHOW_MIN"},
    {2, -1, "П&остоянная составляющая",
     "Показать / скрыть значение постоянной составляющей сигнала", true, "PM_SHOW_CONST"},
    {3, -1, "П&еременная составляющая",
     "Показать / скрыть значение переменной составляющей сигнала", true, "PM_SHOW_VARIA"},
    {4, -1, "Амплитуда под маркером &1",
     "Показать / скрыть значение амплитуды сигнала под маркером 1", true, "PM_SHOW_M1"},
    {5, -1, "Амплитуда под маркером &2",
     "Показать / скрыть значение амплитуды сигнала под маркером 2", true, "PM_SHOW_M2"},
    {6, -1, "&Разность амплитуд", "Показать / скрыть разность амплитуд сигнала под маркерами", true,
     "PM_SHOW_M1M2"},
    {7, -1, "Н&омер", "Показать / скрыть порядковый номер оси", true, "PM_SHOW_NUMBER"},
    {8, -1, "Н&азвание", "Показать / скрыть текст названия оси", true, "PM_SHOW_CAPTION"},
    {9, -1, "&Горизонтально", "Установить горизонтальное направление текста", true,
     "PM_ALIGNMENT_HR"},
    {10, -1, "Вер&тикально", "Установить вертикальное направление текста", true, "PM_ALIGNMENT_VR"},
    {11, -1, nullptr, nullptr, false, nullptr},
    {12, -1, "Зафиксировать &положение", "Запретить / разрешить перемещать блок", true,
     "PM_LOCK_MOVE"},
    {13, -1, "Зафиксировать ра&змер", "Запретить / разрешить изменять размеры блока", true,
     "PM_LOCK_SIZE"},
    {14, -1, "&Скрыть блок", "Скрыть соответствующий блок", true, "PM_HIDE_BLOCK"},
    {15, -1, nullptr, nullptr, false, nullptr},
    {16, -1, "При&вязать блок",
     "Выберете параметры привязки блока (сохранение расстояния к выбранному краю рамки при "
     "изменении размеров экрана)",
     false, nullptr},
    {16, 0, "&Автоматически", "Автоматически определить край раки", true, "PM_ANCHOR_AUTO"},
    {16, 1, nullptr, nullptr, false, nullptr},
    {16, 2, "К &левому краю", "Привязать блок к левому краю рамки", true, "PM_ANCHOR_LEFT"},
    {16, 3, "К &верхнему краю", "Привязать блок к верхнему краю рамки", true, "PM_ANCHOR_TOP"},
    {16, 4, "К &правому краю", "Привязать блок к правому краю рамки", true, "PM_ANCHOR_RIGHT"},
    {16, 5, "К &нижнему краю", "Привязать блок к нижнему краю рамки", true, "PM_ANCHOR_BOTTOM"},
    {17, -1, "При&клеивать блок", "Выберете параметры приклеивания блока", false, nullptr},
    {17, 0, "К границам &экрана", "Приклеивать блок к границам экрана", true, "PM_SNAP_BOUNDS"},
    {17, 1, "К границам &рамки", "Приклеивать блок к границам рамки", true, "PM_SNAP_CHRECT"},
    {17, 2, "К смежному &блоку",
     "Приклеивать блок к смежному блоку (только при перемещении и смене размеров)", true,
     "PM_SNAP_RECT"},
    {17, 3, "К связанной &оси",
     "Приклеивать блок к связанной оси (автоперемещении блока при перемещении оси)", true,
     "PM_SNAP_AXIS"},
    {18, -1, "&Настройка блока…", "Открыть окно настройки блока", false, "PM_AXIS_SETUP"},
};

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
        const int code = boxItemCode(e.item, e.sub < 0 ? 0 : e.sub);
        QMenu* parent = e.sub < 0 ? m_menu : sub;
        QAction* a = nullptr;
        if (!e.caption) {
            a = parent->addSeparator();
        } else if (e.sub < 0 && (e.item == 16 || e.item == 17)) {
            sub = parent->addMenu(QString::fromUtf8(e.caption));
            a = sub->menuAction();
        } else {
            a = parent->addAction(QString::fromUtf8(e.caption));
            a->setCheckable(e.item != 14 && e.item != 18);
            a->setIcon(BoxMenuImage(e.image));
            a->setProperty("image", QString::fromUtf8(e.image));
            QObject::connect(a, &QAction::triggered, m_menu, [this, code] { triggered(code); });
        }
        if (e.hint) {
            QString hint = QString::fromUtf8(e.hint);
            if (e.suffix)
                hint += QString::fromUtf8(kAllSuffix);
            a->setStatusTip(hint);
            a->setToolTip(hint);
        }
        m_actions[e.sub < 0 ? boxItemCode(e.item) : code] = a;
    }
    m_menu->setToolTipsVisible(true);
    if (toolUi().styleMenu)
        toolUi().styleMenu(m_menu);
}

void TBoxPopupMenu::Prepare(TCustomAxisPrmBox* box)
{
    m_box = box;
    if (!box)
        return;
    for (int i = 0; i < kBoxElementCount; ++i)
        action(boxItemCode(i))->setChecked(box->GetElement(i));
    const int switches[] = {boxItemCode(12),    boxItemCode(13),    boxItemCode(16, 0),
                            boxItemCode(16, 2), boxItemCode(16, 3), boxItemCode(16, 4),
                            boxItemCode(16, 5), boxItemCode(17, 0), boxItemCode(17, 1),
                            boxItemCode(17, 2), boxItemCode(17, 3)};
    for (int code : switches)
        action(code)->setChecked(box->BoxSwitch(code));
    for (int side = 2; side <= 5; ++side)
        action(boxItemCode(16, side))->setEnabled(!box->AutoAnchors());
    // Only the box's own elements show; the caption box has no neighbour to snap to.
    const TAxisBoxKind kind = box->Kind();
    for (int i = 0; i < kBoxElementCount; ++i) {
        const bool own = kind == TAxisBoxKind::Signal   ? i <= 3
                         : kind == TAxisBoxKind::Marker ? i >= 4 && i <= 6
                                                        : i >= 7;
        action(boxItemCode(i))->setVisible(own);
    }
    action(boxItemCode(17, 2))->setVisible(kind != TAxisBoxKind::Caption);
    if (box->OnPopupMenu)
        box->OnPopupMenu(box);
}

void TBoxPopupMenu::popupFor(TCustomAxisPrmBox* box, const QPoint& globalPos)
{
    Prepare(box);
    QPoint pos = globalPos;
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
    const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    m_box->ExecuteBoxItem(code, ctrl && code / 256 != 18);
}

} // namespace rizud
