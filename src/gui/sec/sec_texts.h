/*
 * Holds the window's interface strings as UTF-8 constants, each marked with the translation
 * context "Sec". The key names inside hints are plain text, so a changed key binding does not
 * change them. Placeholders are filled with QString::arg in number order, so "%1" takes the first
 * arg and "%2" the second. Some texts keep leading or trailing spaces as part of the string.
 * ReportFolder is the only entry here that is not marked for translation.
 */
#pragma once
// The analysis window's interface texts, in one table. Texts with "%1" take their values
// through QString::arg. The result list's lines and the start checks' messages are the
// core's (analysis/analysis_texts.h).

#include "base/tr_noop.h"

#include <QString>

namespace rizud::sec_ui {

// Converts from UTF-8 and translates nothing, so it always gives the text exactly as written here.
// Non-ASCII characters such as "…", "°" and "Δ" depend on this conversion.
inline QString qt(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Toolbar: the views, the panels and the statistics. Each hint names its key.
inline constexpr const char* ParadeHint = QT_TRANSLATE_NOOP(
    "Sec", "Парад (импульсы вторичного напряжения отображаются последовательно друг за другом) "
           "(F1)");
// The hints for the four views carry F1 to F4 in the same order as the views.
inline constexpr const char* ParadeCompactHint = QT_TRANSLATE_NOOP(
    "Sec", "Сжатый парад (из импульсов вторичного напряжения вырезаны неинформативные участки) "
           "(F2)");
inline constexpr const char* RasterHint = QT_TRANSLATE_NOOP(
    "Sec", "Растр (импульсы вторичного напряжения выбранных цилиндров отображаются друг под "
           "другом) (F3)");
inline constexpr const char* OverlayHint = QT_TRANSLATE_NOOP(
    "Sec", "Наложение (импульсы вторичного напряжения выбранных цилиндров отображаются друг на "
           "друге) (F4)");
// From here on the hints name Ctrl or Alt combinations. Some name two keys, such as Alt+B and
// Ctrl+1.
inline constexpr const char* AxisAlignHint =
    QT_TRANSLATE_NOOP("Sec", "Восстановить первоначальное положение и диапазоны осей (Ctrl+Alt+4)");
inline constexpr const char* WasteSparkHint =
    QT_TRANSLATE_NOOP("Sec", "Показать / скрыть импульсы холостой искры (Ctrl+W)");
inline constexpr const char* CylinderPanelHint =
    QT_TRANSLATE_NOOP("Sec", "Показать / скрыть панель выбора цилиндров (Ctrl+E)");
inline constexpr const char* RpmHint = QT_TRANSLATE_NOOP(
    "Sec", "Показать / скрыть частоту вращения коленчатого вала на графиках (Ctrl+J)");
inline constexpr const char* ResultPanelHint =
    QT_TRANSLATE_NOOP("Sec", "Показать / скрыть панель результатов анализа (Ctrl+I)");
inline constexpr const char* BarChartHint =
    QT_TRANSLATE_NOOP("Sec", "Статистика в виде гистограмм (Ctrl+B)");
inline constexpr const char* LineChartHint =
    QT_TRANSLATE_NOOP("Sec", "Статистика в виде графиков по циклам (Ctrl+H)");
inline constexpr const char* AutoScaleHint =
    QT_TRANSLATE_NOOP("Sec", "Автоматический выбор диапазонов графиков статистики (Ctrl+D)");
inline constexpr const char* SynchroScrollHint =
    QT_TRANSLATE_NOOP("Sec", "Синхронная прокрутка и масштабирование графиков по циклам (Ctrl+U)");
inline constexpr const char* StatPanelAlignHint =
    QT_TRANSLATE_NOOP("Sec", "Выровнять высоту всех видимых панелей статистики (Ctrl+Y)");
inline constexpr const char* IgnitionParamHint = QT_TRANSLATE_NOOP(
    "Sec", "Показать / скрыть параметры импульсов вторичного напряжения (Alt+B, Ctrl+1)");
inline constexpr const char* AxisLabelHint = QT_TRANSLATE_NOOP(
    "Sec", "Показать / скрыть метки вертикальных осей графиков статистики (Alt+L, Ctrl+2)");
inline constexpr const char* BarAvrValueHint =
    QT_TRANSLATE_NOOP("Sec", "Показать / скрыть среднее значение на гистограммах (Alt+V, Ctrl+3)");
inline constexpr const char* BarPaintModeHint =
    QT_TRANSLATE_NOOP("Sec", "Гистограммы в цветах цилиндров / в едином цвете (Alt+H, Ctrl+4)");
inline constexpr const char* TimeStorageSekHint =
    QT_TRANSLATE_NOOP("Sec", "Время накопления в миллисекундах (Alt+S, Ctrl+5)");
inline constexpr const char* TimeStorageDegreeHint = QT_TRANSLATE_NOOP(
    "Sec", "Время накопления в градусах поворота коленчатого вала (Alt+D, Ctrl+6)");
inline constexpr const char* TimeStoragePercentHint = QT_TRANSLATE_NOOP(
    "Sec", "Время накопления в процентах от интервала между искрами (Alt+P, Ctrl+7)");
// The Ctrl+digit keys in these statistics hints run in order from Ctrl+1 to Ctrl+8, ending here.
inline constexpr const char* NullingIgnitionFailureHint =
    QT_TRANSLATE_NOOP("Sec", "Обнулить счетчики пропусков зажигания (Alt+R, Ctrl+8)");

// Short button texts (the toolbar shows text where it has no picture).
inline constexpr const char* ParadeText = QT_TRANSLATE_NOOP("Sec", "Парад");
// The short texts follow the same order as the view hints: ParadeText first, then these three.
inline constexpr const char* ParadeCompactText = QT_TRANSLATE_NOOP("Sec", "Сжатый");
inline constexpr const char* RasterText = QT_TRANSLATE_NOOP("Sec", "Растр");
inline constexpr const char* OverlayText = QT_TRANSLATE_NOOP("Sec", "Наложение");

// Engine speed.
inline constexpr const char* RpmUnit = QT_TRANSLATE_NOOP("Sec", "об/мин");
// RpmUnit is a separate string, so the unit is not repeated in the shown values.
inline constexpr const char* RpmPaneHint =
    QT_TRANSLATE_NOOP("Sec", "Частота вращения коленчатого вала, об/мин");
// The trailing spaces are part of the string; trimming them changes what is shown.
inline constexpr const char* RpmNone = QT_TRANSLATE_NOOP("Sec", "-   ");

// Control panel.
inline constexpr const char* IgnitionGroup = QT_TRANSLATE_NOOP("Sec", " Система зажигания ");
// The group titles keep a space at each end inside the string, as IgnitionGroup does.
inline constexpr const char* ConnectionGroup = QT_TRANSLATE_NOOP("Sec", " Подключение ");
inline constexpr const char* IgnitionClassic = QT_TRANSLATE_NOOP("Sec", "Классическое");
// DIS is written the same in the source language but is still marked, so a translation may change
// it.
inline constexpr const char* IgnitionDis = QT_TRANSLATE_NOOP("Sec", "DIS");
inline constexpr const char* IgnitionIndividual = QT_TRANSLATE_NOOP("Sec", "Индивидуальное");
inline constexpr const char* IgnitionTypeLabel = QT_TRANSLATE_NOOP("Sec", "Тип:");
inline constexpr const char* IgnitionTypeHint =
    QT_TRANSLATE_NOOP("Sec", "Выберите тип системы зажигания");
inline constexpr const char* OrderLabel = QT_TRANSLATE_NOOP("Sec", "Порядок работы:");
inline constexpr const char* OrderHint =
    QT_TRANSLATE_NOOP("Sec", "Выберите или введите порядок работы цилиндров (номера через \"-\")");
inline constexpr const char* AdvanceLabel = QT_TRANSLATE_NOOP("Sec", "Угол опережения:");
// The 0…90° range in this hint is text only.
inline constexpr const char* AdvanceHint = QT_TRANSLATE_NOOP(
    "Sec", "Задайте угол опережения зажигания для разметки горизонтальной оси (0…90°)");
// PolarityPlus and PolarityMinus are the signs that this hint refers to.
inline constexpr const char* PolarityHint = QT_TRANSLATE_NOOP(
    "Sec", "Укажите полярность импульса вторичного напряжения соответствующего цилиндра - "
           "щелкая по знаку \"+\" или \"-\"");
inline constexpr const char* PolarityPlus = QT_TRANSLATE_NOOP("Sec", "+");
inline constexpr const char* PolarityMinus = QT_TRANSLATE_NOOP("Sec", "-");
// The quoted sign in these labels uses escaped quotes inside the string.
inline constexpr const char* NegativeLabel = QT_TRANSLATE_NOOP("Sec", "Канал \"-\":");
inline constexpr const char* NegativeHint = QT_TRANSLATE_NOOP(
    "Sec", "Выберите канал, на который поданы импульсы вторичного напряжения отрицательной "
           "полярности");
inline constexpr const char* PositiveLabel = QT_TRANSLATE_NOOP("Sec", "Канал \"+\":");
inline constexpr const char* PositiveHint = QT_TRANSLATE_NOOP(
    "Sec", "Выберите канал, на который поданы импульсы вторичного напряжения положительной "
           "полярности (только для DIS)");
inline constexpr const char* TriggerLabel = QT_TRANSLATE_NOOP("Sec", "Синхронизация:");
inline constexpr const char* TriggerHint =
    QT_TRANSLATE_NOOP("Sec", "Выберите канал, к которому подключен датчик синхронизации");
// LogicChannel is a complete entry with its own "L." prefix and takes no arg, unlike ChannelItem.
inline constexpr const char* LogicChannel = QT_TRANSLATE_NOOP("Sec", "L. Логический канал");
// SecRecording::checkInput fills "%1" with the 1-based channel number and "%2" with the caption;
// index 0 captioned "Coil" gives "1. Coil".
inline constexpr const char* ChannelItem = QT_TRANSLATE_NOOP("Sec", "%1. %2");
// The general and current variants are two alternative label and hint pairs for the same cylinder
// field.
inline constexpr const char* SyncCylinderGeneral =
    QT_TRANSLATE_NOOP("Sec", "Номер цилиндра синхронизации:");
inline constexpr const char* SyncCylinderGeneralHint = QT_TRANSLATE_NOOP(
    "Sec", "Задайте номер цилиндра, к которому подключен датчик первого цилиндра или цилиндра "
           "\"ближайшего\" к импульсу синхронизации");
inline constexpr const char* SyncCylinderCurrent =
    QT_TRANSLATE_NOOP("Sec", "Номер текущего цилиндра:");
inline constexpr const char* SyncCylinderCurrentHint = QT_TRANSLATE_NOOP(
    "Sec", "Задайте номер цилиндра, к которому в настоящее время подключен ВВ датчик");
// The three mode buttons carry F5, F6 and F7. The ContiguousText pair belongs to the sequential
// mode.
inline constexpr const char* GeneralText = QT_TRANSLATE_NOOP("Sec", "Общий");
inline constexpr const char* GeneralHint =
    QT_TRANSLATE_NOOP("Sec", "Общий режим: датчики на высоковольтных проводах всех цилиндров (F5)");
inline constexpr const char* SingleCylinderText = QT_TRANSLATE_NOOP("Sec", "Один цилиндр");
inline constexpr const char* SingleCylinderHint =
    QT_TRANSLATE_NOOP("Sec", "Режим одного цилиндра: датчик на проводе одного цилиндра (F6)");
inline constexpr const char* ContiguousText = QT_TRANSLATE_NOOP("Sec", "Последовательный");
inline constexpr const char* ContiguousHint = QT_TRANSLATE_NOOP(
    "Sec", "Последовательный режим: датчик переносится с цилиндра на цилиндр (F7)");

// The start button.
inline constexpr const char* CalcOffline = QT_TRANSLATE_NOOP("Sec", "Анализ");
// The start button has three states: CalcOffline and CalcStart both name F9 in their hints, and
// CalcStop names F11.
inline constexpr const char* CalcOfflineHint = QT_TRANSLATE_NOOP(
    "Sec", "Выполнить диагностику вторичной цепи системы зажигания на основании ранее "
           "полученных данных (F9)");
inline constexpr const char* CalcStart = QT_TRANSLATE_NOOP("Sec", "Пуск");
inline constexpr const char* CalcStartHint =
    QT_TRANSLATE_NOOP("Sec", "Запустить процесс диагностики вторичной цепи системы зажигания (F9)");
inline constexpr const char* CalcStop = QT_TRANSLATE_NOOP("Sec", "Стоп");
inline constexpr const char* CalcStopHint = QT_TRANSLATE_NOOP(
    "Sec", "Остановить процесс диагностики вторичной цепи системы зажигания (F11)");

// The offline run's progress.
inline constexpr const char* ProgressCaption = QT_TRANSLATE_NOOP("Sec", "Идет анализ…");
// ProgressCaption and ProgressStop together form the ProgressTexts that SecRunner::runOffline
// passes to the progress dialog.
inline constexpr const char* ProgressStop = QT_TRANSLATE_NOOP("Sec", "Остановить");

// Result panel and report.
inline constexpr const char* ResultGroup = QT_TRANSLATE_NOOP("Sec", " Результаты анализа ");
// These four hints are in the order of the result panel's buttons (clear, copy, save, hide). Each
// one is used as both tool tip and status tip.
inline constexpr const char* ClearResultsHint =
    QT_TRANSLATE_NOOP("Sec", "Очистить результаты анализа");
inline constexpr const char* CopyResultsHint =
    QT_TRANSLATE_NOOP("Sec", "Скопировать результаты анализа в буфер обмена");
inline constexpr const char* SaveResultsHint =
    QT_TRANSLATE_NOOP("Sec", "Сохранить результаты анализа в текстовый файл");
inline constexpr const char* HideResultsHint =
    QT_TRANSLATE_NOOP("Sec", "Скрыть панель результатов анализа");
// The filter's parts are separated by "|". SecResultPanel::saveReport passes it to the save prompt
// unchanged, with "txt" as the default suffix.
inline constexpr const char* ReportFilter =
    QT_TRANSLATE_NOOP("Sec", "Текстовые файлы (*.txt)|*.txt|Все файлы|*.*");
// This name is used for the proposed report when no recording name is set.
inline constexpr const char* ReportUntitled = QT_TRANSLATE_NOOP("Sec", "Безымянный");
// This is a path, not interface text. It is appended to the program folder and must end in "/"
// because proposedReport appends the file name directly.
inline constexpr const char* ReportFolder = "Report/";

// Statistics panels.
inline constexpr const char* StatBreakdown = QT_TRANSLATE_NOOP("Sec", "Напряжение пробоя");
inline constexpr const char* StatBurn = QT_TRANSLATE_NOOP("Sec", "Напряжение горения");
inline constexpr const char* StatBurnTime = QT_TRANSLATE_NOOP("Sec", "Время горения");
inline constexpr const char* StatDwell = QT_TRANSLATE_NOOP("Sec", "Время накопления");
inline constexpr const char* StatMisfires = QT_TRANSLATE_NOOP("Sec", "Пропуски зажигания");
inline constexpr const char* StatCloseHint = QT_TRANSLATE_NOOP("Sec", "Закрыть панель");
inline constexpr const char* StatShowHint = QT_TRANSLATE_NOOP("Sec", "Показать панель");
// The maximize and restore hints describe a pair of actions: one closes the other panels, the
// other brings them back.
inline constexpr const char* StatMaximizeHint =
    QT_TRANSLATE_NOOP("Sec", "Развернуть панель и закрыть все прочие панели");
inline constexpr const char* StatRestoreHint =
    QT_TRANSLATE_NOOP("Sec", "Восстановить прежние размеры текущей и всех ранее закрытых панелей");
inline constexpr const char* StatSplitterHint =
    QT_TRANSLATE_NOOP("Sec", "Для изменения высоты панели перемещайте разделитель вверх-вниз");
// This hint describes two gestures, a Shift-click and a double-click.
inline constexpr const char* HistoryHint = QT_TRANSLATE_NOOP(
    "Sec", "Синхронно установить текущую позицию всех линейных графиков - щелчок + Shift, "
           "перейти к соответствующему кадру - двойной щелчок");

// Sequential-mode panel.
inline constexpr const char* ContiguousCaption = QT_TRANSLATE_NOOP("Sec", "Последовательный режим");
// The two trailing spaces in these labels are part of the text.
inline constexpr const char* CurrentCylinder = QT_TRANSLATE_NOOP("Sec", "Текущий цилиндр  ");
inline constexpr const char* AbsenceTime = QT_TRANSLATE_NOOP("Sec", "Время отсутствия сигнала  ");
inline constexpr const char* PresenceTime = QT_TRANSLATE_NOOP("Sec", "Время присутствия сигнала  ");
// Takes two args in order; arg(3).arg(10) fills "%1" with 3 and "%2" with 10.
inline constexpr const char* SecondsOf = QT_TRANSLATE_NOOP("Sec", "%1 сек  из  %2 сек");

// Units and read-outs.
inline constexpr const char* UnitVolt = QT_TRANSLATE_NOOP("Sec", "В");
// Each unit string is a single character, meant to be joined to a value or to another unit.
inline constexpr const char* UnitMilli = QT_TRANSLATE_NOOP("Sec", "м");
inline constexpr const char* UnitSecond = QT_TRANSLATE_NOOP("Sec", "с");
inline constexpr const char* UnitDegree = QT_TRANSLATE_NOOP("Sec", "°");
inline constexpr const char* UnitPercent = QT_TRANSLATE_NOOP("Sec", "%");
inline constexpr const char* NoValue = QT_TRANSLATE_NOOP("Sec", "-");
// CylinderCaption and WasteCaption both take the cylinder number as "%1".
inline constexpr const char* CylinderCaption = QT_TRANSLATE_NOOP("Sec", "Цилиндр %1");
inline constexpr const char* WasteCaption = QT_TRANSLATE_NOOP("Sec", "Цилиндр %1 (х)");
// The read-out prefixes end in "=", and the value is appended after it.
inline constexpr const char* AngleA1 = QT_TRANSLATE_NOOP("Sec", "A1=");
inline constexpr const char* AngleA2 = QT_TRANSLATE_NOOP("Sec", "A2=");
inline constexpr const char* AngleDelta = QT_TRANSLATE_NOOP("Sec", "ΔA=");
inline constexpr const char* TimeT1 = QT_TRANSLATE_NOOP("Sec", "T1=");
inline constexpr const char* TimeT2 = QT_TRANSLATE_NOOP("Sec", "T2=");
inline constexpr const char* TimeDelta = QT_TRANSLATE_NOOP("Sec", "ΔT=");

} // namespace rizud::sec_ui
