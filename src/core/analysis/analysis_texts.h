/*
 * Holds the untranslated Russian source texts of the ignition analysis's messages. Each is marked
 * with QT_TRANSLATE_NOOP under the context "Analysis", so translation tools collect it while the
 * constant stays a plain C string.
 */
#pragma once
// Lines of the ignition analysis's result list and its start checks.

#include "base/tr_noop.h"

namespace rizud::sec_text {

// Says only the chart-recorder mode is supported.
inline constexpr const char* kUnsupportedMode = QT_TRANSLATE_NOOP(
    "Analysis", "Выбран не поддерживаемый режим регистрации. Текущая версия алгоритма анализа "
                "поддерживает только режим самописца.");
// Says one or more channels the analysis uses are off and points to the "Connection" panel.
inline constexpr const char* kChannelOff = QT_TRANSLATE_NOOP(
    "Analysis",
    "Выключен один или несколько каналов используемых при анализе. Пожалуйста, проврете "
    "правильность выбора каналов на панели \"Подключение\".");
// The hard limit: analysis needs at least 60 kHz.
inline constexpr const char* kRateTooLow = QT_TRANSLATE_NOOP(
    "Analysis",
    "Не достаточная частота дискретизации. Минимальная допустимая частота дискретизации для "
    "проведения анализа 60 КГц.");
// The soft limit: an effective analysis needs 125 kHz.
inline constexpr const char* kRateLow = QT_TRANSLATE_NOOP(
    "Analysis",
    "Не достаточная частота дискретизации. Минимальная частота дискретизации для проведения "
    "эффективного анализа 125 КГц.");
// Says there is not enough data.
inline constexpr const char* kTooShort =
    QT_TRANSLATE_NOOP("Analysis", "Не достаточно данных для выполнения анализа.");
// Says only the logic channel is supported for synchronisation.
inline constexpr const char* kUnsupportedSync = QT_TRANSLATE_NOOP(
    "Analysis", "Выбран не поддерживаемый канал синхронизации. Текущая версия алгоритма анализа "
                "поддерживает только логический канал для синхронизации.");
// Says the cylinder firing order is wrong and points to the "Ignition system" panel.
inline constexpr const char* kBadOrder = QT_TRANSLATE_NOOP(
    "Analysis",
    "Задан не верный порядок работы цилиндров. Пожалуйста, проврете правильность задания "
    "порядка работы цилиндров на панели \"Система зажигания\".");
// Warns that the DIS secondary pulse polarity may be wrong, because with it one cylinder would get
// a working and a waste spark at the same time.
inline constexpr const char* kBadPolarity = QT_TRANSLATE_NOOP(
    "Analysis",
    "Возможно, задана не корректная полярность импульсов вторичного напряжения DIS системы. "
    "Исходя из заданной полярности, в одном из цилиндров в одно и тоже время, будет и как "
    "рабочая, так и холостая искра. Пожалуйста, проврете правильность задания полярности "
    "импульсов вторичного напряжения на панели \"Система зажигания\".");
// %1 and %2 the captions of the negative and positive channels.
inline constexpr const char* kSensorMismatch = QT_TRANSLATE_NOOP(
    "Analysis",
    "Заданы разные настройки для аналоговых каналов, на которые поданы импульсы вторичного "
    "напряжения отрицательной и положительной полярностей с одной и той же системы "
    "зажигания, что может привести к неверным результатам анализа. Пожалуйста, "
    "удостоверитесь в правильность выбранных настроек для аналоговых каналов: \"%1\" и "
    "\"%2\".");
// Says the analysis could not start, likely for lack of system resources.
inline constexpr const char* kStartFailed = QT_TRANSLATE_NOOP(
    "Analysis",
    "Не удалось запустить процесс анализа. Возможно, операционной системе существенно не "
    "хватает ресурсов. Пожалуйста, закройте другие приложения или перегрузите операционную "
    "систему.");
// Ends with a space, so a reason can follow it on the same line.
inline constexpr const char* kAbortPrefix =
    QT_TRANSLATE_NOOP("Analysis", "Аварийное завершение процесса анализа. ");
// Says the source data could not be read: resources, or a damaged or busy data file.
inline constexpr const char* kAbortRead = QT_TRANSLATE_NOOP(
    "Analysis",
    "Не удалось получить доступ к исходным данным. Возможно, операционной системе не хватает "
    "ресурсов либо файл с данными поврежден или занят другим приложением. Пожалуйста, "
    "закройте другие приложения или перегрузите операционную систему.");
// Gives lack of system resources as the reason.
inline constexpr const char* kAbortProcess = QT_TRANSLATE_NOOP(
    "Analysis",
    "Возможно, операционной системе существенно не хватает ресурсов. Пожалуйста, закройте "
    "другие приложения или перегрузите операционную систему.");
// Both the start and end lines end with a colon and a space for a value after them.
inline constexpr const char* kStartLine = QT_TRANSLATE_NOOP("Analysis", "Начало анализа: ");
inline constexpr const char* kEndLine = QT_TRANSLATE_NOOP("Analysis", "Завершение анализа: ");
// Says no working cycle of the secondary circuit was found.
inline constexpr const char* kNoCycles = QT_TRANSLATE_NOOP(
    "Analysis",
    "В процесс анализа не удалось найти ни одного рабочего цикла диагностируемой вторичной "
    "цепи системы зажигания. Возможно, не достаточно данных для выполнения анализа.");
// %1 names the file; %2 follows after a colon.
inline constexpr const char* kReportCannotCreate =
    QT_TRANSLATE_NOOP("Analysis", "Не удалось создать файл %1: %2");
// %1 names the file.
inline constexpr const char* kReportWriteFailed =
    QT_TRANSLATE_NOOP("Analysis", "Ошибка записи файла %1");

} // namespace rizud::sec_text
