/*
 * Holds every user-visible text of the oscilloscope panel as a plain const char* literal marked
 * with QT_TRANSLATE_NOOP under the "Osc" context. The macro only marks a literal for the
 * translation tools and leaves it untranslated, so the translation has to happen where the text is
 * used. The groups follow the panel from top to bottom: channel slots, time base, trigger,
 * markers, run controls, error boxes, files, axis arrangement and the crank-angle ruler. A few
 * entries alias common_text strings or another entry here, so shared wording is kept in one place.
 */
#pragma once
// The oscilloscope panel's interface texts, in one table. Texts with "%1" take their values
// through QString::arg; "\r\n" line breaks are shown as "\n" by the prompt service.

#include "base/common_texts.h"
#include "base/tr_noop.h"

#include <QString>

namespace rizud::osc_text {

// Uses fromUtf8 because most literals here hold non-ASCII UTF-8 text, which a Latin-1 or local
// 8-bit conversion would garble.
inline QString qt(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Channel slots.
inline constexpr const char* AnalogCaption = QT_TRANSLATE_NOOP("Osc", "Аналоговый канал %1");
// The logic caption takes no argument, unlike the analog one, because the panel has a single logic
// input slot.
inline constexpr const char* LogicCaption = QT_TRANSLATE_NOOP("Osc", "Логический канал");
inline constexpr const char* EtalonCaption = QT_TRANSLATE_NOOP("Osc", "Эталон");
// One-letter tab labels for the logic input and reference slots, which have no channel number to
// show.
inline constexpr const char* LogicTab = QT_TRANSLATE_NOOP("Osc", "L");
inline constexpr const char* EtalonTab = QT_TRANSLATE_NOOP("Osc", "E");
inline constexpr const char* Threshold = QT_TRANSLATE_NOOP("Osc", "Порог");
// %1 is the digit of the Alt shortcut; the reference's show hint has its key Alt+0 written in, so
// it takes no argument.
inline constexpr const char* OnOffHint =
    QT_TRANSLATE_NOOP("Osc", "Включить / выключить канал (Alt+%1)");
inline constexpr const char* ShowHint =
    QT_TRANSLATE_NOOP("Osc", "Показать / скрыть график канала (Alt+%1)");
inline constexpr const char* ShowEtalonHint =
    QT_TRANSLATE_NOOP("Osc", "Показать / скрыть график эталона (Alt+0)");
// %1 is the caption and %2 the Ctrl digit. The Named variant leaves out the word for channel and
// is meant for captions that already name their channel, so the word is not doubled.
inline constexpr const char* TabHint =
    QT_TRANSLATE_NOOP("Osc", "Выберете \"%1\" в качестве активного канала (Ctrl+%2)");
inline constexpr const char* TabHintNamed =
    QT_TRANSLATE_NOOP("Osc", "Выберете \"%1\" в качестве активного (Ctrl+%2)");
// The three knob hints differ by slot kind: an analog input range, the logic input's range and the
// reference graph's span. Each takes one argument.
inline constexpr const char* KnobHintAnalog =
    QT_TRANSLATE_NOOP("Osc", "Выберете входной диапазон канала %1");
inline constexpr const char* KnobHintLogic =
    QT_TRANSLATE_NOOP("Osc", "Выберете диапазон входа логического канала %1");
inline constexpr const char* KnobHintEtalon =
    QT_TRANSLATE_NOOP("Osc", "Выберете размах графика эталона %1");
// Only the analog caption hint takes an argument; the logic and reference ones need none, there
// being one slot of each.
inline constexpr const char* CaptionHintAnalog =
    QT_TRANSLATE_NOOP("Osc", "Задайте название аналогового канала %1");
inline constexpr const char* CaptionHintLogic =
    QT_TRANSLATE_NOOP("Osc", "Задайте название логического канала");
inline constexpr const char* CaptionHintEtalon =
    QT_TRANSLATE_NOOP("Osc", "Задайте название графика эталона");
inline constexpr const char* InvertHint =
    QT_TRANSLATE_NOOP("Osc", "Включить / выключить инверсию данных канала");
inline constexpr const char* CalcHint =
    QT_TRANSLATE_NOOP("Osc", "Открыть окно математической обработки данных канала…");
inline constexpr const char* SensorHint = QT_TRANSLATE_NOOP(
    "Osc", "Для выбора / смены настройки щелкните по стрелке и выберете из выпадающего меню "
           "требуемую настройку канала");
// The rule this hint states: a sample above the threshold reads as "1" and one below it reads as
// "0".
inline constexpr const char* ThresholdHint = QT_TRANSLATE_NOOP(
    "Osc", "Задайте значение порога, с которым сравнивается амплитуда входного сигнала (амплитуда "
           "выше порога соответствует \"1\", ниже \"0\")");
inline constexpr const char* OpenEtalon =
    QT_TRANSLATE_NOOP("Osc", "Открыть файл с данными эталонов…");

// A caption holding this word names its channel itself; the hints then leave out "канал".
inline constexpr const char* ChannelWord = QT_TRANSLATE_NOOP("Osc", "КАНАЛ");
inline constexpr const char* OnOff = QT_TRANSLATE_NOOP("Osc", "Вкл");

// Time base.
inline constexpr const char* ModeOscCaption = QT_TRANSLATE_NOOP("Osc", "Осц.");
// Abbreviated button captions for the three time-base modes; their full names, with the keys F5 to
// F7, are the ModeOsc, ModeFrame and ModeRec hints below.
inline constexpr const char* ModeFrameCaption = QT_TRANSLATE_NOOP("Osc", "Кадр.");
inline constexpr const char* ModeRecCaption = QT_TRANSLATE_NOOP("Osc", "Сам.");
inline constexpr const char* TimeBaseGroup = QT_TRANSLATE_NOOP("Osc", "Развертка");
inline constexpr const char* ModeOsc = QT_TRANSLATE_NOOP("Osc", "Режим осциллографа (F5)");
inline constexpr const char* ModeFrame = QT_TRANSLATE_NOOP("Osc", "Покадровый режим (F6)");
inline constexpr const char* ModeRec = QT_TRANSLATE_NOOP("Osc", "Режим самописца (F7)");
inline constexpr const char* RateHint =
    QT_TRANSLATE_NOOP("Osc", "Выберете частоту дискретизации %1");
// In these three range hints %1 is the lower bound and %2 the upper bound of the accepted value,
// in that order.
inline constexpr const char* PreTriggerHint =
    QT_TRANSLATE_NOOP("Osc", "Задайте длину пре-триггера (%1…%2)");
inline constexpr const char* LengthHint = QT_TRANSLATE_NOOP("Osc", "Задайте длину выборки (%1…%2)");
inline constexpr const char* WindowHint =
    QT_TRANSLATE_NOOP("Osc", "Задайте длину окна самописца (%1…%2)");
// The label hints describe the durations shown beside the fields and, unlike the field hints
// above, take no arguments.
inline constexpr const char* PreTriggerLabelHint = QT_TRANSLATE_NOOP(
    "Osc", "Длительность пре-триггера (интервал времени от начала развертки до момента "
           "синхронизации)");
inline constexpr const char* LengthLabelHint = QT_TRANSLATE_NOOP("Osc", "Длительность выборки");
inline constexpr const char* WindowLabelHint =
    QT_TRANSLATE_NOOP("Osc", "Длительность окна самописца");

// Trigger.
inline constexpr const char* TriggerGroup = QT_TRANSLATE_NOOP("Osc", "Синхро");
// The ampersand marks the mnemonic letter of a Qt button or menu text; TriggerNone is the plain
// state text, so it has none.
inline constexpr const char* TriggerOff = QT_TRANSLATE_NOOP("Osc", "&Выключить");
inline constexpr const char* TriggerNone = QT_TRANSLATE_NOOP("Osc", "Выключена");
// Hints for the trigger button's three states: no source chosen, on and off. The on and off hints
// describe a split button, where clicking the button toggles the trigger and clicking the arrow
// opens the channel menu.
inline constexpr const char* TriggerNoneHint =
    QT_TRANSLATE_NOOP("Osc", "Выберете канал источник синхронизации - щелкнув по кнопке…");
inline constexpr const char* TriggerOnHint = QT_TRANSLATE_NOOP(
    "Osc", "Выключите синхронизацию - щелкнув по кнопке. Измените канал синхронизации - щелкнув по "
           "стрелке…");
inline constexpr const char* TriggerOffHint = QT_TRANSLATE_NOOP(
    "Osc", "Включите синхронизацию - щелкнув по кнопке. Измените канал синхронизации - щелкнув по "
           "стрелке…");
inline constexpr const char* TriggerItemHint =
    QT_TRANSLATE_NOOP("Osc", "Выберете канал \"%1\" в качестве источника синхронизации");
// The Named form follows the same rule as TabHintNamed: it is for captions that already name the
// channel.
inline constexpr const char* TriggerItemHintNamed =
    QT_TRANSLATE_NOOP("Osc", "Выберете \"%1\" в качестве источника синхронизации");

// Marker read-outs.
inline constexpr const char* MarkersGroup = QT_TRANSLATE_NOOP("Osc", "Положение маркеров");
inline constexpr const char* MarkerHint = QT_TRANSLATE_NOOP(
    "Osc", "Для детального просмотра параметров сигнала перемещайте маркер влево-вправо");
inline constexpr const char* MarkerTimeHint =
    QT_TRANSLATE_NOOP("Osc", "Значение времени под маркером %1");
inline constexpr const char* MarkerIntervalHint =
    QT_TRANSLATE_NOOP("Osc", "Интервал времени между маркерами");
inline constexpr const char* FrecCaption = QT_TRANSLATE_NOOP("Osc", "F=");
inline constexpr const char* FrecHint =
    QT_TRANSLATE_NOOP("Osc", "Эквивалентное значение частоты между маркерами");
inline constexpr const char* RpmCaption = QT_TRANSLATE_NOOP("Osc", "RPM=");
// %1 is an angle, and the text puts a degree sign after it.
inline constexpr const char* RpmHint = QT_TRANSLATE_NOOP(
    "Osc", "Эквивалентное значение частоты вращение КВ соответствующие интервалу времени между "
           "маркерами для %1°");

// Run controls.
inline constexpr const char* ControlGroup = QT_TRANSLATE_NOOP("Osc", "Управление");
inline constexpr const char* Run = QT_TRANSLATE_NOOP("Osc", "Пуск");
inline constexpr const char* RunHint =
    QT_TRANSLATE_NOOP("Osc", "Запустить процесс регистрации сигнала (F9)");
inline constexpr const char* RunSingle = QT_TRANSLATE_NOOP("Osc", "Однокр.");
inline constexpr const char* RunSingleHint =
    QT_TRANSLATE_NOOP("Osc", "Однократный запуск процесса регистрации сигнала (F10)");
inline constexpr const char* Stop = QT_TRANSLATE_NOOP("Osc", "Стоп");
inline constexpr const char* StopHint =
    QT_TRANSLATE_NOOP("Osc", "Остановить процесс регистрации (F11)");
// Under the run buttons while an armed acquisition has had no trigger yet.
inline constexpr const char* WaitingTrigger = QT_TRANSLATE_NOOP("Osc", "Ожидание синхронизации…");
inline constexpr const char* RunTimeHint =
    QT_TRANSLATE_NOOP("Osc", "Общая длительность регистрации сигнала");

// Error boxes.
inline constexpr const char* StartFailedCaption =
    QT_TRANSLATE_NOOP("Osc", "Не удалось запустить процесс регистрации");
inline constexpr const char* AbortCaption =
    QT_TRANSLATE_NOOP("Osc", "Аварийное завершение процесса регистрации");
inline constexpr const char* RingPressureCaption = QT_TRANSLATE_NOOP("Osc", "Предупреждение");
// Takes no arguments.
inline constexpr const char* DeviceReadFailed = QT_TRANSLATE_NOOP(
    "Osc",
    "Не удалось произвести чтение данных из устройства.\r\nВозможно, нарушен канал связи или "
    "устройство \"зависло\".\r\nПожалуйста, выключите / включите устройство и перегрузите "
    "приложение.");

// Opening and saving data files.
inline constexpr const char* ReadErrorCaption = common_text::ReadErrorCaption;
// These captions and Untitled reuse the common_text strings, so this panel and the other windows
// word them alike.
inline constexpr const char* WriteErrorCaption = common_text::WriteErrorCaption;
// Filters are written as description|pattern. SaveFilter points to the same literal, so the plain
// open and save dialogs both offer only the .qx format.
inline constexpr const char* OpenFilter = QT_TRANSLATE_NOOP("Osc", "Данные о сигнале (*.qx)|*.qx");
inline constexpr const char* SaveFilter = OpenFilter;
// The data file extension, without a dot.
inline constexpr const char* DataSuffix = QT_TRANSLATE_NOOP("Osc", "qx");
inline constexpr const char* Untitled = common_text::Untitled;
// The file buttons' hints; the key follows in brackets.
inline constexpr const char* NewHint = QT_TRANSLATE_NOOP("Osc", "Создать новый файл");
inline constexpr const char* OpenHint =
    QT_TRANSLATE_NOOP("Osc", "Открыть файл с данными о сигнале и параметрами процесса регистрации");
inline constexpr const char* SaveHint =
    QT_TRANSLATE_NOOP("Osc", "Сохранить в файле данные о сигнале и параметры процесса регистрации");
inline constexpr const char* SaveSelectHint =
    QT_TRANSLATE_NOOP("Osc", "Сохранить в файле данные о выделенном участке сигнала");
// The save dialog's filters and their extensions, in filter order (1-based in the dialog).
inline constexpr const char* SaveExportFilters[] = {
    QT_TRANSLATE_NOOP("Osc", "Данные о сигнале (*.qx)|*.qx"),
    QT_TRANSLATE_NOOP("Osc", "Растровые рисунки (*.bmp)|*.bmp"),
    QT_TRANSLATE_NOOP("Osc", "Векторные рисунки (*.emf)|*.emf"),
    QT_TRANSLATE_NOOP("Osc", "Текстовые файлы (*.txt)|*.txt"),
    QT_TRANSLATE_NOOP("Osc", "64-бит doubles (*.dbl)|*.dbl"),
    QT_TRANSLATE_NOOP("Osc", "Microsoft Excel (*.xls)|*.xls"),
    QT_TRANSLATE_NOOP("Osc", "Сессия sigrok (*.sr)|*.sr"),
    QT_TRANSLATE_NOOP("Osc", "Значения, разделенные запятыми (*.csv)|*.csv"),
};
// Must stay index-aligned with SaveExportFilters: entry i here is the extension of filter i, so
// the dialog's 1-based filter n maps to entry n-1. A new format has to be added to both arrays at
// the same position.
inline constexpr const char* SaveExportSuffixes[] = {"qx",  "bmp", "emf", "txt",
                                                     "dbl", "xls", "sr",  "csv"};
// A format's ceiling cut what was written. %1 the values written, %2 those in the range.
inline constexpr const char* WarningCaption = QT_TRANSLATE_NOOP("Osc", "Предупреждение");
// %1 appears twice, and QString::arg replaces every occurrence of the lowest-numbered marker, so
// one arg call fills both. The second arg then fills %2.
inline constexpr const char* SpreadsheetCut = QT_TRANSLATE_NOOP(
    "Osc", "Лист таблицы вмещает не более %1 строк значений: записаны первые %1 из %2 "
           "отсчетов.\r\nВесь участок можно сохранить в текстовом файле или в формате CSV.");
// %1 is the number of values copied and %2 the number in the range, as for SpreadsheetCut.
inline constexpr const char* ClipboardCut = QT_TRANSLATE_NOOP(
    "Osc", "Текстовый блок для буфера обмена ограничен по размеру: скопированы первые %1 из %2 "
           "отсчетов.\r\nВесь участок можно сохранить в текстовом файле (экспорт).");
inline constexpr const char* UnsavedCaption = QT_TRANSLATE_NOOP("Osc", "Сохранение");
// After the read message of a file cut short.
inline constexpr const char* OpenReadablePart =
    QT_TRANSLATE_NOOP("Osc", "Открыть уцелевшую часть записи (только целые блоки)?\r\n"
                             "Файл будет открыт как поврежденный.");
// %1 the damaged file.
inline constexpr const char* OverwriteDamaged = QT_TRANSLATE_NOOP(
    "Osc", "Открыта уцелевшая часть поврежденного файла:\r\n%1\r\nСохранение поверх него "
           "оставит в нем только эту часть.\r\nПерезаписать исходный файл?");
// A yes/no question under UnsavedCaption; it takes no arguments.
inline constexpr const char* UnsavedQuestion =
    QT_TRANSLATE_NOOP("Osc", "Данные не сохранены.\r\nСохранить их перед продолжением?");

// The axis arrangement buttons.
inline constexpr const char* AlignEvenOneHint =
    QT_TRANSLATE_NOOP("Osc", "Расположить оси равномерно по высоте с одной стороны (Ctrl+Alt+1)");
// The four fixed arrangements use Ctrl+Alt+1 to Ctrl+Alt+4. AlignUserHint has no key, because it
// asks for a settings file to load the axis positions from.
inline constexpr const char* AlignEvenBothHint =
    QT_TRANSLATE_NOOP("Osc", "Расположить оси равномерно по высоте с двух сторон (Ctrl+Alt+2)");
inline constexpr const char* AlignCombineHint =
    QT_TRANSLATE_NOOP("Osc", "Совместить центры осей (Ctrl+Alt+3)");
inline constexpr const char* AlignOriginalHint =
    QT_TRANSLATE_NOOP("Osc", "Исходное расположение осей (Ctrl+Alt+4)");
inline constexpr const char* AlignUserHint = QT_TRANSLATE_NOOP(
    "Osc", "Щелкните по кнопке для задания файла настроек, из которого будут загружены позиции "
           "осей");

// The crank-angle ruler's button, its channel menu and the auto-fit's messages.
inline constexpr const char* RulerButtonHint = QT_TRANSLATE_NOOP(
    "Osc", "Показать / скрыть линейку (плавающая ось с разметкой в градусах). Автоподстройка "
           "границ линейки - щелчок правой кнопкой");
// %1 the channel's caption.
inline constexpr const char* RulerChannelHint = QT_TRANSLATE_NOOP(
    "Osc", "Выберете канал \"%1\" для автоподстройки границ линейки по ближайшим максимумам "
           "сигнала");
// The Named form is for captions holding RulerChannelWord, so the word for channel is not doubled.
inline constexpr const char* RulerNamedChannelHint = QT_TRANSLATE_NOOP(
    "Osc", "Выберете \"%1\" для автоподстройки границ линейки по ближайшим максимумам сигнала");
// A caption holding this word names the channel itself.
inline constexpr const char* RulerChannelWord = QT_TRANSLATE_NOOP("Osc", "КАНАЛ");
// The auto-fit can fail in three ways, each with its own message: there is no data at all, the
// search area reaches past the data, or no clear maxima are found.
inline constexpr const char* AutoFitCaption = QT_TRANSLATE_NOOP("Osc", "Автоподстройка");
inline constexpr const char* AutoFitNoData = QT_TRANSLATE_NOOP(
    "Osc", "Нет данных для проведения автоподстройки границ линейки.\r\nАвтоподстройка "
           "осуществляется на основании поиска ближайших\r\nмаксимумов сигнала к "
           "соответствующим границам линейки.\r\nПеред автоподстройкой выполните регистрацию "
           "сигнала\r\nлибо откройте соответствующий файл с данными о сигнале.");
inline constexpr const char* AutoFitOutside = QT_TRANSLATE_NOOP(
    "Osc", "Недостаточно данных для автоподстройки границ линейки.\r\nПожалуйста, уменьшите "
           "область поиска максимумов сигнала,\r\nсдвинув границы линейки к ее центру.");
inline constexpr const char* AutoFitNoMaxima = QT_TRANSLATE_NOOP(
    "Osc", "Не удалось выполнить автоподстройку границ линейки.\r\nВозможно, исходный участок "
           "сигнала не содержит явных максимумов.");

} // namespace rizud::osc_text
