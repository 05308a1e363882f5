#include "app/main_menu.h"

#include "app/menu_icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace rizud {
namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QAction* item(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
              const char* hint)
{
    QAction* a = menu->addAction(u(caption));
    a->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        a->setShortcut(keys);
    if (hint) {
        a->setStatusTip(u(hint));
        a->setToolTip(u(hint));
    }
    return a;
}

QMenu* submenu(QMenuBar* bar, const char* name, const char* caption)
{
    QMenu* menu = bar->addMenu(u(caption));
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

} // namespace

MainMenu buildMainMenu(QMenuBar* bar)
{
    MainMenu m;
    const auto ctrl = Qt::ControlModifier;
    const auto shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

    m.miFile = submenu(bar, "miFile", "&Файл");
    m.miFileNew =
        item(m.miFile, "miFileNew", "&Новый…", keys(ctrl | Qt::Key_N), "Создать новый файл");
    m.miFileOpen = item(m.miFile, "miFileOpen", "&Открыть…", keys(ctrl | Qt::Key_O),
                        "Открыть файл с данными о сигнале и параметрами процесса регистрации");
    m.miFileSave = item(m.miFile, "miFileSave", "&Сохранить…", keys(ctrl | Qt::Key_S),
                        "Сохранить в файле данные о сигнале и параметры процесса регистрации");
    m.miFileSaveSelect =
        item(m.miFile, "miFileSaveSelect", "Сохранить &выделенный участок…",
             keys(shiftCtrl | Qt::Key_S), "Сохранить в файле данные о выделенном участке сигнала");
    m.miRecentSeparator = m.miFile->addSeparator();
    m.recentSeparatorIndex = static_cast<int>(m.miFile->actions().indexOf(m.miRecentSeparator));
    for (size_t i = 0; i < m.miRecent.size(); ++i) {
        m.miRecent[i] = m.miFile->addAction(QString());
        m.miRecent[i]->setObjectName(QStringLiteral("miRecent%1").arg(i + 1));
        m.miRecent[i]->setVisible(false);
    }
    m.miFile->addSeparator();
    m.miExit =
        item(m.miFile, "miExit", "В&ыход", keys(ctrl | Qt::Key_Q), "Завершить работу приложения");

    m.miEdit = submenu(bar, "miEdit", "&Правка");
    m.miCopy[0] = item(m.miEdit, "miCopyBmp", "Копировать как &растровый рисунок",
                       keys(shiftCtrl | Qt::Key_C),
                       "Скопировать выделенный участок сигнала в буфер обмена в виде "
                       "растрового рисунка");
    m.miCopy[1] = item(m.miEdit, "miCopyEmf", "Копировать как &векторный рисунок",
                       keys(shiftCtrl | Qt::Key_X),
                       "Скопировать выделенный участок сигнала в буфер обмена в виде "
                       "векторного рисунка");
    m.miCopy[2] =
        item(m.miEdit, "miCopyTxt", "Копировать как &текстовый блок", keys(shiftCtrl | Qt::Key_T),
             "Скопировать выделенный участок сигнала в буфер обмена в виде "
             "текстового блока");
    for (size_t i = 0; i < m.miCopy.size(); ++i)
        m.miCopy[i]->setIcon(copySelectionIcon(static_cast<int>(i)));

    m.miAnalyze = submenu(bar, "miAnalyze", "&Анализ");
    m.miSecondary = item(m.miAnalyze, "miSecondary", "Вторичное напряжение", {},
                         "Показать / скрыть окно анализа системы зажигания на основании "
                         "вторичного напряжения");
    m.miSecondary->setCheckable(true);

    m.miTools = submenu(bar, "miTools", "&Сервис");
    m.miLoadWorkSpace = item(m.miTools, "miLoadWorkSpace", "Загрузить &рабочее окружение…", {},
                             "Открыть файл настроек и загрузить типовые настройки приложения "
                             "(параметры процесса регистрации, каналов, осей…)");
    m.miLoadViewOpt = item(m.miTools, "miLoadViewOpt", "Загрузить настройки &вида…", {},
                           "Открыть файл настроек и загрузить основные настройки вида (цвета "
                           "элементов управления, параметры осей, блоков…)");
    m.miLoadAxisPos = item(m.miTools, "miLoadAxisPos", "Загрузить позиции &осей…", {},
                           "Открыть файл настроек и загрузить позиции всех осей");
    m.miSaveOptions = item(m.miTools, "miSaveOptions", "&Сохранить настройки…", {},
                           "Сохранить в файле все текущие настройки приложения");
    m.miOptions =
        item(m.miTools, "miOptions", "&Настройка…", {}, "Открыть окно настройки приложения");
    return m;
}

} // namespace rizud
