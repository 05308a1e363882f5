#pragma once
// The oscilloscope panel's interface texts, in one table. Texts with "%1" take their values
// through QString::arg; "\r\n" line breaks are shown as "\n" by the prompt service.

#include <QString>

namespace rizud::osc_text {

inline QString qt(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Channel slots.
inline constexpr const char* AnalogCaption = "Аналоговый канал %1";
inline constexpr const char* LogicCaption = "Логический канал";
inline constexpr const char* EtalonCaption = "Эталон";
inline constexpr const char* LogicTab = "L";
inline constexpr const char* EtalonTab = "E";
inline constexpr const char* Threshold = "Порог";
inline constexpr const char* OnOffHint = "Включить / выключить канал (Alt+%1)";
inline constexpr const char* ShowHint = "Показать / скрыть график канала (Alt+%1)";
inline constexpr const char* ShowEtalonHint = "Показать / скрыть график эталона (Alt+0)";
inline constexpr const char* TabHint = "Выберете \"%1\" в качестве активного канала (Ctrl+%2)";
inline constexpr const char* TabHintNamed = "Выберете \"%1\" в качестве активного (Ctrl+%2)";
inline constexpr const char* KnobHintAnalog = "Выберете входной диапазон канала %s";
inline constexpr const char* KnobHintLogic = "Выберете диапазон входа логического канала %s";
inline constexpr const char* KnobHintEtalon = "Выберете размах графика эталона %s";
inline constexpr const char* CaptionHintAnalog = "Задайте название аналогового канала %1";
inline constexpr const char* CaptionHintLogic = "Задайте название логического канала";
inline constexpr const char* CaptionHintEtalon = "Задайте название графика эталона";
inline constexpr const char* InvertHint = "Включить / выключить инверсию данных канала";
inline constexpr const char* CalcHint = "Открыть окно математической обработки данных канала…";
inline constexpr const char* SensorHint =
    "Для выбора / смены настройки щелкните по стрелке и выберете из выпадающего меню "
    "требуемую настройку канала";
inline constexpr const char* ThresholdHint =
    "Задайте значение порога, с которым сравнивается амплитуда входного сигнала (амплитуда "
    "выше порога соответствует \"1\", ниже \"0\")";
inline constexpr const char* OpenEtalon = "Открыть файл с данными эталонов…";

// Time base.
inline constexpr const char* TimeBaseGroup = "Развертка";
inline constexpr const char* ModeOsc = "Режим осциллографа (F5)";
inline constexpr const char* ModeFrame = "Покадровый режим (F6)";
inline constexpr const char* ModeRec = "Режим самописца (F7)";
inline constexpr const char* RateHint = "Выберете частоту дискретизации %s";
inline constexpr const char* PreTriggerHint = "Задайте длину пре-триггера (%1…%2)";
inline constexpr const char* LengthHint = "Задайте длину выборки (%1…%2)";
inline constexpr const char* WindowHint = "Задайте длину окна самописца (%1…%2)";
inline constexpr const char* PreTriggerLabelHint =
    "Длительность пре-триггера (интервал времени от начала развертки до момента "
    "синхронизации)";
inline constexpr const char* LengthLabelHint = "Длительность выборки";
inline constexpr const char* WindowLabelHint = "Длительность окна самописца";

// Trigger.
inline constexpr const char* TriggerGroup = "Синхро";
inline constexpr const char* TriggerOff = "&Выключить";
inline constexpr const char* TriggerNone = "Выключена";
inline constexpr const char* TriggerNoneHint =
    "Выберете канал источник синхронизации - щелкнув по кнопке…";
inline constexpr const char* TriggerOnHint =
    "Выключите синхронизацию - щелкнув по кнопке. Измените канал синхронизации - щелкнув по "
    "стрелке…";
inline constexpr const char* TriggerOffHint =
    "Включите синхронизацию - щелкнув по кнопке. Измените канал синхронизации - щелкнув по "
    "стрелке…";
inline constexpr const char* TriggerItemHint =
    "Выберете канал \"%1\" в качестве источника синхронизации";
inline constexpr const char* TriggerItemHintNamed =
    "Выберете \"%1\" в качестве источника синхронизации";

// Marker read-outs.
inline constexpr const char* MarkersGroup = "Положение маркеров";
inline constexpr const char* MarkerHint =
    "Для детального просмотра параметров сигнала перемещайте маркер влево-вправо";
inline constexpr const char* MarkerTimeHint = "Значение времени под маркером %1";
inline constexpr const char* MarkerIntervalHint = "Интервал времени между маркерами";
inline constexpr const char* FrecCaption = "F=";
inline constexpr const char* FrecHint = "Эквивалентное значение частоты между маркерами";
inline constexpr const char* RpmCaption = "RPM=";
inline constexpr const char* RpmHint =
    "Эквивалентное значение частоты вращение КВ соответствующие интервалу времени между "
    "маркерами для %1°";

// Run controls.
inline constexpr const char* ControlGroup = "Управление";
inline constexpr const char* Run = "Пуск";
inline constexpr const char* RunHint = "Запустить процесс регистрации сигнала (F9)";
inline constexpr const char* RunSingle = "Однокр.";
inline constexpr const char* RunSingleHint =
    "Однократный запуск процесса регистрации сигнала (F10)";
inline constexpr const char* Stop = "Стоп";
inline constexpr const char* StopHint = "Остановить процесс регистрации (F11)";
inline constexpr const char* RunTimeHint = "Общая длительность регистрации сигнала";
inline constexpr const char* RunTimeZero = "[ 00:00:00:000 ]";

// Error boxes.
inline constexpr const char* StartFailedCaption = "Не удалось запустить процесс регистрации";
inline constexpr const char* AbortCaption = "Аварийное завершение процесса регистрации";
inline constexpr const char* RingPressureCaption = "Предупреждение";
inline constexpr const char* SwapCreateFailed =
    "Не удалось создать файл для временного хранения результатов:\r\n";
inline constexpr const char* SwapWriteFailed =
    "Не удалось произвести запись во временный файл:\r\n";
inline constexpr const char* DiskSpace =
    "Возможно, недостаточно свободного пространства на диске, на котором установлено "
    "приложение.\r\nПожалуйста, увеличьте свободное пространство на диске или перенесите "
    "приложение на другой диск.";
inline constexpr const char* KernelObjectFailed =
    "Не удалось создать объект ядра (код ошибки %1).\r\nВозможно, операционной системе не "
    "хватает ресурсов.\r\nПожалуйста, закройте другие приложения или перегрузите операционную "
    "систему.";
inline constexpr const char* DeviceReadFailed =
    "Не удалось произвести чтение данных из устройства.\r\nВозможно, нарушен канал связи или "
    "устройство \"зависло\".\r\nПожалуйста, выключите / включите устройство и перегрузите "
    "приложение.";

// Opening and saving data files.
inline constexpr const char* ReadErrorCaption = "Ошибка чтения";
inline constexpr const char* WriteErrorCaption = "Ошибка записи";
inline constexpr const char* OpenFilter = "Данные о сигнале (*.qx)|*.qx";
inline constexpr const char* SaveFilter = "Данные о сигнале (*.qx)|*.qx";
inline constexpr const char* DataSuffix = "qx";
inline constexpr const char* Untitled = "Безымянный";
inline constexpr const char* UnsavedCaption = "Сохранение";
inline constexpr const char* UnsavedQuestion =
    "Данные не сохранены.\r\nСохранить их перед продолжением?";

} // namespace rizud::osc_text
