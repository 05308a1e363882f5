/*
 * User-facing status texts, marked with Qt's QT_TRANSLATE_NOOP so they are collected for
 * translation under the "Device" context while each constant keeps its source text. The link and
 * the libusb transport pass them to their status records, some as prefixes and one as a template.
 */
#pragma once
// Status texts of the device link and its transports (the instrument's and the simulator's).

#include "base/tr_noop.h"

namespace rizud::device_text {

// Used by the link when no transport is set, and by the libusb transport when no device is
// attached.
inline constexpr const char* NotAttached = QT_TRANSLATE_NOOP("Device", "Устройство не подключено");
inline constexpr const char* NotFound = QT_TRANSLATE_NOOP("Device", "Устройство не найдено");
// Given when a bulk read ends because the device has gone.
inline constexpr const char* Disconnected = QT_TRANSLATE_NOOP("Device", "Устройство отключено");
inline constexpr const char* Cancelled = QT_TRANSLATE_NOOP("Device", "Передача отменена");
inline constexpr const char* Timeout = QT_TRANSLATE_NOOP("Device", "Истекло время ожидания данных");
inline constexpr const char* CommandTooShort = QT_TRANSLATE_NOOP("Device", "Команда короче 5 байт");
// %1 the bytes received, %2 the bytes asked for.
inline constexpr const char* ShortRead = QT_TRANSLATE_NOOP("Device", "Получено %1 байт из %2");

// The step that failed; libusb's own reason follows after ": ".
inline constexpr const char* StepInit = QT_TRANSLATE_NOOP("Device", "Инициализация USB");
// StepOpen, StepProduct and StepClaim name the stages of accepting a candidate, in that order.
// StepCommand and StepRead cover the control transfer and the submission of a bulk read.
inline constexpr const char* StepOpen = QT_TRANSLATE_NOOP("Device", "Открытие устройства");
inline constexpr const char* StepProduct = QT_TRANSLATE_NOOP("Device", "Чтение строки продукта");
inline constexpr const char* StepClaim = QT_TRANSLATE_NOOP("Device", "Захват интерфейса");
inline constexpr const char* StepReset = QT_TRANSLATE_NOOP("Device", "Сброс");
inline constexpr const char* StepCommand = QT_TRANSLATE_NOOP("Device", "Передача команды");
inline constexpr const char* StepRead = QT_TRANSLATE_NOOP("Device", "Чтение данных");

// Given with status NotFound when selectCandidate refuses the product string.
inline constexpr const char* ProductMismatch =
    QT_TRANSLATE_NOOP("Device", "Строка продукта не совпадает");
// For a control transfer that moved fewer bytes than its data stage held.
inline constexpr const char* CommandIncomplete =
    QT_TRANSLATE_NOOP("Device", "Команда передана не полностью");
inline constexpr const char* NoMemory = QT_TRANSLATE_NOOP("Device", "Нет памяти для передачи");
// Mapped from a stalled bulk transfer. Overflow and ReadFailed cover an overflowing transfer and
// any other failed status.
inline constexpr const char* PipeStalled =
    QT_TRANSLATE_NOOP("Device", "Канал остановлен устройством");
inline constexpr const char* Overflow = QT_TRANSLATE_NOOP("Device", "Переполнение буфера");
inline constexpr const char* ReadFailed = QT_TRANSLATE_NOOP("Device", "Ошибка чтения данных");

// The simulator's refusals.
inline constexpr const char* ControlFailed =
    QT_TRANSLATE_NOOP("Device", "Ошибка передачи управляющего запроса");
inline constexpr const char* BadControl =
    QT_TRANSLATE_NOOP("Device", "Неверный управляющий запрос");
inline constexpr const char* CommandRefused =
    QT_TRANSLATE_NOOP("Device", "Устройство отклонило команду");
inline constexpr const char* BadPipe = QT_TRANSLATE_NOOP("Device", "Неверный канал");

} // namespace rizud::device_text
