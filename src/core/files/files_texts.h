/*
 * Holds the Russian source texts that export_messages fills in and returns, each marked for
 * translation in the "Files" context. The lines inside a message are split with "\r\n", so a file
 * name stands on a line of its own between the problem and the advice.
 */
#pragma once
// Messages of saving, opening and exporting recordings, and the save progress. %1 is the file
// in every message that names one; codes are eight hexadecimal digits.

#include "base/tr_noop.h"

namespace rizud::files_text {

// Suggests that an existing file is read-only and asks for another name or folder.
inline constexpr const char* CannotCreate = QT_TRANSLATE_NOOP(
    "Files", "Не удалось создать файл:\r\n%1\r\nВозможно, выбранный файл уже существует и "
             "доступен только для чтения.\r\nПожалуйста, сохраните файл под другим именем или "
             "в другой папке.");
// Suggests the disk is full and asks to free space or save to another drive.
inline constexpr const char* CannotWrite = QT_TRANSLATE_NOOP(
    "Files", "Не удалось произвести запись данных в выбранный файл:\r\n%1\r\nВозможно, "
             "недостаточно свободного пространства на диске.\r\nПожалуйста, увеличьте свободное "
             "пространство на диске или\r\nсохраните файл на другой диск.");
// %1 the code.
inline constexpr const char* CannotCreateKernelObject = QT_TRANSLATE_NOOP(
    "Files", "Не удалось создать объект ядра (код ошибки %1).\r\nВозможно, операционной "
             "системе не хватает ресурсов.\r\nПожалуйста, закройте другие приложения или "
             "перегрузите операционную систему.");
// %1 the code.
inline constexpr const char* CannotAccessData = QT_TRANSLATE_NOOP(
    "Files", "Не удалось получить доступ к данным (код ошибки %1).\r\nВозможно, операционной "
             "системе не хватает ресурсов либо\r\nфайл с данными поврежден или занят другим "
             "приложением.\r\nПожалуйста, закройте другие приложения или перегрузите "
             "операционную систему.");
// %1 the code, %2 the file.
inline constexpr const char* CannotOverwrite = QT_TRANSLATE_NOOP(
    "Files", "Не удалось произвести перезапись файла (код ошибки %1):\r\n%2\r\nВозможно, "
             "операционной системе не хватает ресурсов.\r\nПожалуйста, закройте приложение и "
             "перегрузите операционную систему.");
// Refuses to write into the current temporary file and asks for another name or folder.
inline constexpr const char* CannotWriteTempFile = QT_TRANSLATE_NOOP(
    "Files", "Не возможно произвести запись данных в текущий временный файл:\r\n%1\r\n"
             "Пожалуйста, сохраните файл под другим именем или в другой папке.");
// Refuses to write a part of the signal into the data file that is open now.
inline constexpr const char* CannotWriteSelectionIntoOpenFile = QT_TRANSLATE_NOOP(
    "Files", "Не возможно произвести запись участка сигнала в текущий открытый файл "
             "данных:\r\n%1\r\nПожалуйста, сохраните файл под другим именем или в другой "
             "папке.");
// Takes no placeholder and asks to widen the range to at least a few samples.
inline constexpr const char* SelectionTooSmall = QT_TRANSLATE_NOOP(
    "Files", "Не возможно произвести запись участка сигнала, так как задан слишком маленький "
             "участок.\r\nПожалуйста, расширите границы искомого участка сигнала хотя бы до "
             "нескольких отсчетов.");
// Suggests that another application is holding the file.
inline constexpr const char* CannotOpen = QT_TRANSLATE_NOOP(
    "Files", "Не удалось открыть выбранный файл:\r\n%1\r\nВозможно, файл занят другим "
             "приложением.\r\nПожалуйста, закройте другие приложения и повторите попытку.");
// Suggests the file is damaged or held by another application.
inline constexpr const char* CannotRead = QT_TRANSLATE_NOOP(
    "Files", "Не удалось произвести чтение данных из выбранного файла:\r\n%1\r\nВозможно, "
             "файл поврежден либо занят другим приложением.\r\nПожалуйста, закройте другие "
             "приложения и повторите попытку.");
// Suggests the file is damaged or was made by another application.
inline constexpr const char* UnsupportedFormat = QT_TRANSLATE_NOOP(
    "Files", "Не поддерживаемый формат выбранного файла:\r\n%1\r\nВозможно, файл поврежден "
             "либо создан другим приложением.");
// Takes no placeholder and reports that the recording's data could not be read.
inline constexpr const char* CannotReadRecordingData = QT_TRANSLATE_NOOP(
    "Files", "Не удалось произвести чтение данных процесса регистрации.\r\nВозможно, файл "
             "поврежден либо создан другим приложением.");
// The cause line that ends every read message; %1 and %2 of the cut one are byte counts.
inline constexpr const char* CauseNotFound = QT_TRANSLATE_NOOP("Files", "Причина: файл не найден.");
// Cause lines other than the cut and I/O ones take no placeholder; this one says reading is not
// permitted.
inline constexpr const char* CauseNoPermission =
    QT_TRANSLATE_NOOP("Files", "Причина: нет прав на чтение файла.");
// The path is a folder, a pipe or a device.
inline constexpr const char* CauseNotRegularFile =
    QT_TRANSLATE_NOOP("Files", "Причина: это не обычный файл (папка, канал или устройство).");
// The file is empty.
inline constexpr const char* CauseEmpty = QT_TRANSLATE_NOOP("Files", "Причина: файл пуст.");
inline constexpr const char* CauseCutShort =
    QT_TRANSLATE_NOOP("Files", "Причина: файл обрезан, записано %1 из %2 байт.");
// The file is not a *.qx signal data file.
inline constexpr const char* CauseNotRecording =
    QT_TRANSLATE_NOOP("Files", "Причина: это не файл с данными о сигнале (*.qx).");
// The file holds no recording data.
inline constexpr const char* CauseNoData =
    QT_TRANSLATE_NOOP("Files", "Причина: в файле нет данных процесса регистрации.");
// The sizes and counters in the file contradict each other.
inline constexpr const char* CauseDamaged =
    QT_TRANSLATE_NOOP("Files", "Причина: размеры и счетчики в файле противоречат друг другу.");
// %1 the code.
inline constexpr const char* CauseIoError =
    QT_TRANSLATE_NOOP("Files", "Причина: ошибка ввода-вывода (код ошибки %1).");
// Takes no placeholder and is shown when there is nothing to save.
inline constexpr const char* NoDataToSave =
    QT_TRANSLATE_NOOP("Files", "Нет данных для сохранения.");

// The progress dialog of a long save; its button is the common "Отмена".
inline constexpr const char* SaveProgressCaption =
    QT_TRANSLATE_NOOP("Files", "Идет сохранение данных…");

} // namespace rizud::files_text
