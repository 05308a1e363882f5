#pragma once
// Messages of the recording engines.

#include "base/tr_noop.h"

namespace rizud::acq_text {

inline constexpr const char* DiskSpace = QT_TRANSLATE_NOOP(
    "Acquisition",
    "Возможно, недостаточно свободного пространства на диске, на котором установлено "
    "приложение.\r\nПожалуйста, увеличьте свободное пространство на диске или перенесите "
    "приложение на другой диск.");
// %1 the code as four hexadecimal digits.
inline constexpr const char* KernelObject = QT_TRANSLATE_NOOP(
    "Acquisition",
    "Не удалось создать объект ядра (код ошибки %1).\r\nВозможно, операционной системе не "
    "хватает ресурсов.\r\nПожалуйста, закройте другие приложения или перегрузите "
    "операционную систему.");
// %1 the status as eight hexadecimal digits.
inline constexpr const char* DeviceRead = QT_TRANSLATE_NOOP(
    "Acquisition",
    "Не удалось произвести чтение данных из устройства (код ошибки %1).\r\nВозможно, "
    "нарушен канал связи или устройство \"зависло\".\r\nПожалуйста, выключите / включите "
    "устройство и перегрузите приложение.");
inline constexpr const char* AlreadyRecording = QT_TRANSLATE_NOOP(
    "Acquisition", "Процесс регистрации уже запущен.\r\nПовторный запуск не выполнен: "
                   "идущая регистрация продолжается.");
// %1 the swap file, %2 DiskSpace.
inline constexpr const char* SwapNotCreated = QT_TRANSLATE_NOOP(
    "Acquisition", "Не удалось создать файл для временного хранения результатов:\r\n%1\r\n%2");
inline constexpr const char* SwapWriteFailed =
    QT_TRANSLATE_NOOP("Acquisition", "Не удалось произвести запись во временный файл:\r\n%1\r\n%2");
// %1 how often the ring was full, %2 the time waited in all, %3 the longest wait (seconds
// with three decimals).
inline constexpr const char* RingPressure = QT_TRANSLATE_NOOP(
    "Acquisition",
    "Диск или компьютер не успевал сохранять данные: приём останавливался %1 раз, всего на "
    "%2 с (самая длинная остановка %3 с).\r\nВ записи возможны пропуски данных такой "
    "длительности.");

} // namespace rizud::acq_text
