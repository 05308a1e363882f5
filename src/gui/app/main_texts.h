/*
 * Declares the main window's interface strings as UTF-8 literals wrapped in QT_TRANSLATE_NOOP with
 * context "Main". The macro only marks a string for the translation tools and yields the source
 * text unchanged, so each constant stays a plain const char*. Callers turn the constants into
 * QString with QString::fromUtf8. The captions use '&' before the letter that becomes the menu
 * mnemonic.
 */
#pragma once
// Interface texts of the main window: its menu, panels, docking commands and messages.

#include "base/common_texts.h"
#include "base/tr_noop.h"

namespace rizud::texts {

// Base of the window caption. showDocumentName appends " - " and the document's file name to it.
inline constexpr const char* AppTitle = QT_TRANSLATE_NOOP("Main", "DU Dod Aduzi");
// applyInterfaceTexts stores this string in m_language and skips its work when the stored value
// already equals it.
inline constexpr const char* Language = QT_TRANSLATE_NOOP("Main", "Русский");
// Shown in the caption in place of a file name when the document has none.
inline constexpr const char* Untitled = common_text::Untitled;
// After the file name in the caption: only the readable part of a file cut short is shown.
inline constexpr const char* DamagedMark = QT_TRANSLATE_NOOP("Main", " [поврежден]");

// The title of the oscilloscope dock, which can float but has no close command.
inline constexpr const char* OscPanel = QT_TRANSLATE_NOOP("Main", "Осциллограф");
// The title of the secondary-voltage dock, and also the caption of the Analysis menu item that
// shows or hides that dock.
inline constexpr const char* SecPanel = QT_TRANSLATE_NOOP("Main", "Вторичное напряжение");

inline constexpr const char* InitCaption = QT_TRANSLATE_NOOP("Main", "Инициализация");
// Shown through reportError when opening the device fails and m_messageNoInit is set. The "\r\n"
// splits it into two lines.
inline constexpr const char* InitFailed =
    QT_TRANSLATE_NOOP("Main", "Не удалось выполнить инициализацию устройства.\r\n"
                              "Возможно, устройство не подключено или занято другим приложением.");
inline constexpr const char* SettingsWriteFailed =
    QT_TRANSLATE_NOOP("Main", "Не удалось записать файл настроек.");

// A description and a pattern joined by '|', not Qt's own filter form with the pattern in
// parentheses only.
inline constexpr const char* SettingsFilter = QT_TRANSLATE_NOOP("Main", "Настройки (*.ini)|*.ini");

// Standard commands of the docking panels: caption and hint.
inline constexpr const char* DockClose = QT_TRANSLATE_NOOP("Main", "Закрыть");
// Used by DockTitleBar::applyTexts for the caption bar's close and undock commands.
inline constexpr const char* DockCloseHint = QT_TRANSLATE_NOOP("Main", "Закрыть панель");
inline constexpr const char* DockUndock = QT_TRANSLATE_NOOP("Main", "Отстыковать");
inline constexpr const char* DockUndockHint =
    QT_TRANSLATE_NOOP("Main", "Отстыковать текущую панель (преобразовать в плавающее окно)");

// The main menu.
inline constexpr const char* MenuFile = QT_TRANSLATE_NOOP("Main", "&Файл");
// Each of these pairs is one menu item: the caption, then the hint that goes into its status tip
// and tooltip.
inline constexpr const char* MenuFileNew = QT_TRANSLATE_NOOP("Main", "&Новый…");
inline constexpr const char* MenuFileNewHint = QT_TRANSLATE_NOOP("Main", "Создать новый файл");
inline constexpr const char* MenuFileOpen = QT_TRANSLATE_NOOP("Main", "&Открыть…");
inline constexpr const char* MenuFileOpenHint = QT_TRANSLATE_NOOP(
    "Main", "Открыть файл с данными о сигнале и параметрами процесса регистрации");
inline constexpr const char* MenuFileSave = QT_TRANSLATE_NOOP("Main", "&Сохранить…");
inline constexpr const char* MenuFileSaveHint = QT_TRANSLATE_NOOP(
    "Main", "Сохранить в файле данные о сигнале и параметры процесса регистрации");
inline constexpr const char* MenuFileSaveSelect =
    QT_TRANSLATE_NOOP("Main", "Сохранить &выделенный участок…");
inline constexpr const char* MenuFileSaveSelectHint =
    QT_TRANSLATE_NOOP("Main", "Сохранить в файле данные о выделенном участке сигнала");
inline constexpr const char* MenuExit = QT_TRANSLATE_NOOP("Main", "В&ыход");
inline constexpr const char* MenuExitHint =
    QT_TRANSLATE_NOOP("Main", "Завершить работу приложения");
inline constexpr const char* MenuEdit = QT_TRANSLATE_NOOP("Main", "&Правка");
// Caption of the item filed under CopyFormat::Bitmap. The Emf item below is filed under
// CopyFormat::Picture, and the text item under CopyFormat::Text.
inline constexpr const char* MenuCopyBmp =
    QT_TRANSLATE_NOOP("Main", "Копировать как &растровый рисунок");
inline constexpr const char* MenuCopyBmpHint = QT_TRANSLATE_NOOP(
    "Main", "Скопировать выделенный участок сигнала в буфер обмена в виде растрового рисунка");
inline constexpr const char* MenuCopyEmf =
    QT_TRANSLATE_NOOP("Main", "Копировать как &векторный рисунок");
inline constexpr const char* MenuCopyEmfHint = QT_TRANSLATE_NOOP(
    "Main", "Скопировать выделенный участок сигнала в буфер обмена в виде векторного рисунка");
inline constexpr const char* MenuCopyText =
    QT_TRANSLATE_NOOP("Main", "Копировать как &текстовый блок");
inline constexpr const char* MenuCopyTextHint = QT_TRANSLATE_NOOP(
    "Main", "Скопировать выделенный участок сигнала в буфер обмена в виде текстового блока");
inline constexpr const char* MenuAnalysis = QT_TRANSLATE_NOOP("Main", "&Анализ");
// The hint of the checkable item whose caption is SecPanel.
inline constexpr const char* MenuSecondaryHint = QT_TRANSLATE_NOOP(
    "Main", "Показать / скрыть окно анализа системы зажигания на основании вторичного напряжения");
inline constexpr const char* MenuService = QT_TRANSLATE_NOOP("Main", "&Сервис");
// Used for one of the three Tools items that are disabled while an acquisition runs.
inline constexpr const char* MenuLoadWorkspace =
    QT_TRANSLATE_NOOP("Main", "Загрузить &рабочее окружение…");
inline constexpr const char* MenuLoadWorkspaceHint =
    QT_TRANSLATE_NOOP("Main", "Открыть файл настроек и загрузить типовые настройки приложения "
                              "(параметры процесса регистрации, каналов, осей…)");
// Captions of the two Tools items that buildMainMenu creates and then hides.
inline constexpr const char* MenuLoadView = QT_TRANSLATE_NOOP("Main", "Загрузить настройки &вида…");
inline constexpr const char* MenuLoadViewHint =
    QT_TRANSLATE_NOOP("Main", "Открыть файл настроек и загрузить основные настройки вида (цвета "
                              "элементов управления, параметры осей, блоков…)");
inline constexpr const char* MenuLoadAxisPos =
    QT_TRANSLATE_NOOP("Main", "Загрузить позиции &осей…");
inline constexpr const char* MenuLoadAxisPosHint =
    QT_TRANSLATE_NOOP("Main", "Открыть файл настроек и загрузить позиции всех осей");
// Caption of the item that toolsItems also disables during an acquisition.
inline constexpr const char* MenuSaveSettings = QT_TRANSLATE_NOOP("Main", "&Сохранить настройки…");
inline constexpr const char* MenuSaveSettingsHint =
    QT_TRANSLATE_NOOP("Main", "Сохранить в файле все текущие настройки приложения");
inline constexpr const char* MenuOptions = QT_TRANSLATE_NOOP("Main", "&Настройка…");
inline constexpr const char* MenuOptionsHint =
    QT_TRANSLATE_NOOP("Main", "Открыть окно настройки приложения");

// The docking panels' own menu.
inline constexpr const char* DockCenter = QT_TRANSLATE_NOOP("Main", "По центру");
// These five arrange commands each pair a caption with the hint for one place that the current
// panel can take in the window.
inline constexpr const char* DockCenterHint =
    QT_TRANSLATE_NOOP("Main", "Текущая панель займет всю центральную область окна");
inline constexpr const char* DockLeft = QT_TRANSLATE_NOOP("Main", "Слева");
inline constexpr const char* DockLeftHint =
    QT_TRANSLATE_NOOP("Main", "Текущая панель займет всю левую часть окна");
inline constexpr const char* DockTop = QT_TRANSLATE_NOOP("Main", "Сверху");
inline constexpr const char* DockTopHint =
    QT_TRANSLATE_NOOP("Main", "Текущая панель займет всю верхнюю часть окна");
inline constexpr const char* DockRight = QT_TRANSLATE_NOOP("Main", "Справа");
inline constexpr const char* DockRightHint =
    QT_TRANSLATE_NOOP("Main", "Текущая панель займет всю правую часть окна");
inline constexpr const char* DockBottom = QT_TRANSLATE_NOOP("Main", "Снизу");
inline constexpr const char* DockBottomHint =
    QT_TRANSLATE_NOOP("Main", "Текущая панель займет всю нижнюю часть окна");
// The submenu in the dock caption menu that picks the current tab.
inline constexpr const char* DockTabs = QT_TRANSLATE_NOOP("Main", "Закладки");
inline constexpr const char* DockTabsHint = QT_TRANSLATE_NOOP("Main", "Выберите текущую закладку");
// The submenu of layouts for the visible panels.
inline constexpr const char* DockArrange = QT_TRANSLATE_NOOP("Main", "Расположить");
inline constexpr const char* DockArrangeHint =
    QT_TRANSLATE_NOOP("Main", "Выберите вариант расположения видимых панелей");

} // namespace rizud::texts
