/*
 * Holds every visible string of the navigation bar as UTF-8 constants marked by QT_TRANSLATE_NOOP
 * under the context "NavBar", so translation tools can collect them while the code keeps the
 * source text. The bar's code turns them into QString with QString::fromUtf8 and fills their %1..
 * placeholders with QString::arg. An ampersand marks the mnemonic letter of a menu caption.
 */
#pragma once
// Interface texts of the navigation bar.

#include "base/tr_noop.h"

namespace rizud::navtext {

// Zoom-out button tooltip; the bar appends the key text to it.
inline constexpr const char* kZoomOut = QT_TRANSLATE_NOOP("NavBar", "Уменьшить масштаб по оси X");
inline constexpr const char* kScale = QT_TRANSLATE_NOOP("NavBar", "Выберите масштаб оси X");
inline constexpr const char* kZoomIn = QT_TRANSLATE_NOOP("NavBar", "Увеличить масштаб по оси X");
// Filled by the bar with six key texts in this order: line left, page left, to the start, then
// line right, page right, to the end. The placeholder order must match that arg call.
inline constexpr const char* kScroll = QT_TRANSLATE_NOOP(
    "NavBar", "Переместить вдоль оси X (влево %1, %2, в начало %3 / вправо %4, %5, в конец %6)");
// Tooltips of the first, previous, next and last frame buttons; each gets its key appended by the
// bar.
inline constexpr const char* kFirst = QT_TRANSLATE_NOOP("NavBar", "Перейти к первому кадру");
inline constexpr const char* kPrev = QT_TRANSLATE_NOOP("NavBar", "Перейти к предыдущему кадру");
inline constexpr const char* kNext = QT_TRANSLATE_NOOP("NavBar", "Перейти к следующему кадру");
inline constexpr const char* kLast = QT_TRANSLATE_NOOP("NavBar", "Перейти к последнему кадру");
// The play button shows this hint while unchecked and kPause while checked; the bar swaps them
// each time playing starts or stops.
inline constexpr const char* kPlay =
    QT_TRANSLATE_NOOP("NavBar", "Проиграть записанную последовательность кадров");
inline constexpr const char* kPause =
    QT_TRANSLATE_NOOP("NavBar", "Приостановить проигрывание последовательности кадров");
// Tooltip of the frame panel; the double click it mentions is what opens the frame edit.
inline constexpr const char* kFramePanel = QT_TRANSLATE_NOOP(
    "NavBar",
    "Номер текущего отображаемого кадра / общее количество записанных кадров. Показать поле "
    "ручного ввода номера кадра - двойной щелчок");
// Tooltip of the frame edit; Enter and the double click it names are the two ways the edit hides
// itself.
inline constexpr const char* kFrameEdit = QT_TRANSLATE_NOOP(
    "NavBar",
    "Задайте номер кадра. Для скрытия поля ручного ввода нажмите ввод (Enter) или два раза "
    "щелкните по полю ввода");

// The zoom steps' hints; %1 the factor.
inline constexpr const char* kZoomOneToOne = QT_TRANSLATE_NOOP("NavBar", "Установить масштаб 1:1");
// Used for table values above 1 with the value itself, e.g. 2 gives "…в 2"; kZoomInBy takes
// 1/value for values below 1, e.g. 0.5 also gives 2.
inline constexpr const char* kZoomOutBy = QT_TRANSLATE_NOOP("NavBar", "Уменьшить в %1");
inline constexpr const char* kZoomInBy = QT_TRANSLATE_NOOP("NavBar", "Увеличить в %1");

// The scale menu's item after the table, and its hint.
inline constexpr const char* kWhole = QT_TRANSLATE_NOOP("NavBar", "Вся запись");
// The bar appends the Ctrl+Shift+F key text to this hint.
inline constexpr const char* kWholeHint =
    QT_TRANSLATE_NOOP("NavBar", "Показать всю запись целиком");

// The context menu: captions and hints, in item order.
inline constexpr const char* kHollowCross = QT_TRANSLATE_NOOP("NavBar", "&Точный курсор");
// Hint of the precise cursor item; each caption below has a matching hint right after it.
inline constexpr const char* kHollowCrossHint = QT_TRANSLATE_NOOP(
    "NavBar", "Разрешить / запретить использовать точный курсор (маленький крестик)");
// The mnemonic marker may sit inside a word, here on its second letter.
inline constexpr const char* kViewfinder = QT_TRANSLATE_NOOP("NavBar", "В&изир");
inline constexpr const char* kViewfinderHint = QT_TRANSLATE_NOOP(
    "NavBar", "Разрешить / запретить отображать визир (две перпендикулярные линии на весь экран "
              "следующие за курсором)");
inline constexpr const char* kSelectAll = QT_TRANSLATE_NOOP("NavBar", "&Выделить все");
inline constexpr const char* kSelectAllHint = QT_TRANSLATE_NOOP("NavBar", "Выделить весь сигнал");
inline constexpr const char* kSelectScreen = QT_TRANSLATE_NOOP("NavBar", "В&ыделить экран");
inline constexpr const char* kSelectScreenHint =
    QT_TRANSLATE_NOOP("NavBar", "Выделить видимый на экране сигнал");
inline constexpr const char* kDeselect = QT_TRANSLATE_NOOP("NavBar", "Сн&ять выделение");
inline constexpr const char* kDeselectHint =
    QT_TRANSLATE_NOOP("NavBar", "Снять выделение с выделенного участка сигнала");
// The copy and export hints ask for a format, which is chosen among the sub-items further down.
inline constexpr const char* kCopySelect =
    QT_TRANSLATE_NOOP("NavBar", "&Копировать выделенный участок");
inline constexpr const char* kCopySelectHint = QT_TRANSLATE_NOOP(
    "NavBar", "Выберите формат копирования выделенного участка сигнала в буфер обмена");
inline constexpr const char* kCopyScreen = QT_TRANSLATE_NOOP("NavBar", "К&опировать экран");
inline constexpr const char* kCopyScreenHint = QT_TRANSLATE_NOOP(
    "NavBar", "Выберите формат копирования видимого на экране сигнала в буфер обмена");
inline constexpr const char* kExportSelect =
    QT_TRANSLATE_NOOP("NavBar", "&Экспорт выделенного участка");
inline constexpr const char* kExportSelectHint =
    QT_TRANSLATE_NOOP("NavBar", "Выберите формат экспорта выделенного участка сигнала");
inline constexpr const char* kExportScreen = QT_TRANSLATE_NOOP("NavBar", "Экспо&рт экрана");
inline constexpr const char* kExportScreenHint =
    QT_TRANSLATE_NOOP("NavBar", "Выберите формат экспорта видимого на экране сигнала");
inline constexpr const char* kAddSelect =
    QT_TRANSLATE_NOOP("NavBar", "&Добавить выделенный участок");
// The add item's hint asks for a target, chosen among kAddReport, kAddDatabase and kAddEtalon.
inline constexpr const char* kAddSelectHint =
    QT_TRANSLATE_NOOP("NavBar", "Выберите целевого получателя данных");
// The save, print and setup captions end with an ellipsis.
inline constexpr const char* kSaveSelect =
    QT_TRANSLATE_NOOP("NavBar", "&Сохранить выделенный участок…");
inline constexpr const char* kSaveSelectHint =
    QT_TRANSLATE_NOOP("NavBar", "Сохранить выделенный участок сигнала в файле");
inline constexpr const char* kPrintSelect =
    QT_TRANSLATE_NOOP("NavBar", "&Печать выделенного участка…");
inline constexpr const char* kPrintSelectHint =
    QT_TRANSLATE_NOOP("NavBar", "Распечатать выделенный участок сигнала");
inline constexpr const char* kSetup = QT_TRANSLATE_NOOP("NavBar", "&Настройка…");
inline constexpr const char* kSetupHint = QT_TRANSLATE_NOOP("NavBar", "Открыть окно настройки");

// Sub-items of the copy and export items.
inline constexpr const char* kAsBitmap = QT_TRANSLATE_NOOP("NavBar", "Как &растровый рисунок");
// Copy sub-items have no ellipsis; the export sub-items below repeat the same captions with one.
inline constexpr const char* kAsVector = QT_TRANSLATE_NOOP("NavBar", "Как &векторный рисунок");
inline constexpr const char* kAsText = QT_TRANSLATE_NOOP("NavBar", "Как &текстовый блок");
inline constexpr const char* kAsBitmapFile = QT_TRANSLATE_NOOP("NavBar", "Как &растровый рисунок…");
inline constexpr const char* kAsVectorFile = QT_TRANSLATE_NOOP("NavBar", "Как &векторный рисунок…");
inline constexpr const char* kAsTextFile = QT_TRANSLATE_NOOP("NavBar", "Как &текстовый блок…");
// The three targets of the add item.
inline constexpr const char* kAddReport = QT_TRANSLATE_NOOP("NavBar", "Добавить в &отчет…");
inline constexpr const char* kAddDatabase = QT_TRANSLATE_NOOP("NavBar", "Добавить в &базу данных…");
inline constexpr const char* kAddEtalon = QT_TRANSLATE_NOOP("NavBar", "Добавить к &эталонам…");

// One hint per item and format: selection or screen, copied or exported, bitmap, vector (Emf) or
// text.
inline constexpr const char* kCopySelectBmpHint = QT_TRANSLATE_NOOP(
    "NavBar", "Скопировать выделенный участок сигнала в буфер обмена в виде растрового рисунка");
inline constexpr const char* kCopySelectEmfHint = QT_TRANSLATE_NOOP(
    "NavBar", "Скопировать выделенный участок сигнала в буфер обмена в виде векторного рисунка");
inline constexpr const char* kCopySelectTxtHint = QT_TRANSLATE_NOOP(
    "NavBar", "Скопировать выделенный участок сигнала в буфер обмена в виде текстового блока");
inline constexpr const char* kCopyScreenBmpHint = QT_TRANSLATE_NOOP(
    "NavBar", "Скопировать видимый на экране сигнал в буфер обмена в виде растрового рисунка");
inline constexpr const char* kCopyScreenEmfHint = QT_TRANSLATE_NOOP(
    "NavBar", "Скопировать видимый на экране сигнал в буфер обмена в виде векторного рисунка");
inline constexpr const char* kCopyScreenTxtHint = QT_TRANSLATE_NOOP(
    "NavBar", "Скопировать видимый на экране сигнал в буфер обмена в виде текстового блока");
// Export hints name the file extension of each format.
inline constexpr const char* kExportSelectBmpHint = QT_TRANSLATE_NOOP(
    "NavBar", "Сохранить выделенный участок сигнала в виде растрового рисунка (*.bmp)");
inline constexpr const char* kExportSelectEmfHint = QT_TRANSLATE_NOOP(
    "NavBar", "Сохранить выделенный участок сигнала в виде векторного рисунка (*.emf)");
inline constexpr const char* kExportSelectTxtHint = QT_TRANSLATE_NOOP(
    "NavBar", "Сохранить выделенный участок сигнала в виде текстового блока (*.txt)");
inline constexpr const char* kExportScreenBmpHint = QT_TRANSLATE_NOOP(
    "NavBar", "Сохранить видимый на экране сигнал в виде растрового рисунка (*.bmp)");
inline constexpr const char* kExportScreenEmfHint = QT_TRANSLATE_NOOP(
    "NavBar", "Сохранить видимый на экране сигнал в виде векторного рисунка (*.emf)");
inline constexpr const char* kExportScreenTxtHint = QT_TRANSLATE_NOOP(
    "NavBar", "Сохранить видимый на экране сигнал в виде текстового блока (*.txt)");
// Hints of the three add targets, one each.
inline constexpr const char* kAddReportHint =
    QT_TRANSLATE_NOOP("NavBar", "Добавить данные о выделенном участке сигнала в отчет");
inline constexpr const char* kAddDatabaseHint =
    QT_TRANSLATE_NOOP("NavBar", "Добавить данные о выделенном участке сигнала в базу данных");
inline constexpr const char* kAddEtalonHint =
    QT_TRANSLATE_NOOP("NavBar", "Добавить данные о выделенном участке сигнала к списку эталонов");

} // namespace rizud::navtext
