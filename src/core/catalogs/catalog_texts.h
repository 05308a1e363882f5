/*
 * Holds the catalog code's user-facing messages as constants wrapped in QT_TRANSLATE_NOOP under
 * the "Catalogs" context, so translation tools find them while each constant keeps its source
 * text. Lines inside a message are separated by \r\n throughout. Messages with %1 or %2 are filled
 * by the caller, as catalog_backup.cpp does with textArgs; the others are used as they stand or
 * extended by systemError.
 */
#pragma once
// Messages of the catalog files and the option box.

#include "base/tr_noop.h"

namespace rizud::catalog_text {

// The first line of a file failure; the path and the system's reason follow.
inline constexpr const char* CannotOpen = QT_TRANSLATE_NOOP("Catalogs", "Не удалось открыть файл");
// The four file-failure texts carry no placeholder: systemError appends the quoted path, the
// system's reason and the hex error code on their own lines after them.
inline constexpr const char* CannotRead =
    QT_TRANSLATE_NOOP("Catalogs", "Не удалось прочитать файл");
inline constexpr const char* CannotCreate =
    QT_TRANSLATE_NOOP("Catalogs", "Не удалось создать файл");
inline constexpr const char* CannotWrite =
    QT_TRANSLATE_NOOP("Catalogs", "Не удалось записать файл");

// Backups: %1 the file, %2 the system's reason.
inline constexpr const char* CannotDelete =
    QT_TRANSLATE_NOOP("Catalogs", "Не удалось удалить файл\r\n\"%1\"\r\n%2");
// %1 is the catalog path and %2 the strerror text of the failed link or rename, the same shape
// systemError gives the other file failures.
inline constexpr const char* CannotRename =
    QT_TRANSLATE_NOOP("Catalogs", "Не удалось переименовать файл\r\n\"%1\"\r\n%2");

// The sensor-catalog texts up to SensorCatalogTooLarge have no placeholder.
inline constexpr const char* SensorFileShort =
    QT_TRANSLATE_NOOP("Catalogs", "Файл каталога датчиков пуст или обрезан");
inline constexpr const char* SensorTooManyCategories =
    QT_TRANSLATE_NOOP("Catalogs", "Слишком много категорий в каталоге датчиков");
inline constexpr const char* SensorBadCategory =
    QT_TRANSLATE_NOOP("Catalogs", "Повреждена запись категории в каталоге датчиков");
inline constexpr const char* SensorTooManySensors =
    QT_TRANSLATE_NOOP("Catalogs", "Слишком много датчиков в категории каталога");
inline constexpr const char* SensorUnknownVersion =
    QT_TRANSLATE_NOOP("Catalogs", "Неизвестная версия файла каталога датчиков");
inline constexpr const char* SensorBadRecord =
    QT_TRANSLATE_NOOP("Catalogs", "Повреждена запись датчика в каталоге датчиков");
inline constexpr const char* SensorCatalogTooLarge = QT_TRANSLATE_NOOP(
    "Catalogs", "Каталог датчиков превышает 255 категорий или 255 датчиков в категории");
// %1 the file.
inline constexpr const char* SensorCatalogEmpty =
    QT_TRANSLATE_NOOP("Catalogs", "Каталог датчиков пуст\r\n\"%1\"");

// The logic-channel texts follow the sensor ones in much the same order, without the category
// cases.
inline constexpr const char* SlogicFileShort =
    QT_TRANSLATE_NOOP("Catalogs", "Файл настроек логических каналов пуст или обрезан");
inline constexpr const char* SlogicTooMany =
    QT_TRANSLATE_NOOP("Catalogs", "Слишком много настроек логических каналов");
inline constexpr const char* SlogicUnknownVersion =
    QT_TRANSLATE_NOOP("Catalogs", "Неизвестная версия файла настроек логических каналов");
inline constexpr const char* SlogicBadRecord =
    QT_TRANSLATE_NOOP("Catalogs", "Повреждена запись настройки логического канала");
inline constexpr const char* SlogicCatalogTooLarge =
    QT_TRANSLATE_NOOP("Catalogs", "Список настроек логических каналов превышает 255 записей");
// %1 is the file, as in SensorCatalogEmpty.
inline constexpr const char* SlogicCatalogEmpty =
    QT_TRANSLATE_NOOP("Catalogs", "Список настроек логических каналов пуст\r\n\"%1\"");

// The option-list texts have no version message, unlike the sensor and logic-channel sets.
inline constexpr const char* OptionFileShort =
    QT_TRANSLATE_NOOP("Catalogs", "Файл списка настроек обрезан или повреждён");
inline constexpr const char* OptionBadCategory =
    QT_TRANSLATE_NOOP("Catalogs", "Повреждена запись категории в списке настроек");
inline constexpr const char* OptionBadRecord =
    QT_TRANSLATE_NOOP("Catalogs", "Повреждена запись настройки в списке настроек");
inline constexpr const char* OptionNoDefault =
    QT_TRANSLATE_NOOP("Catalogs", "Файл списка настроек обрезан: нет имени файла по умолчанию");
// %1 is the file, as in the other empty-catalog texts.
inline constexpr const char* OptionCatalogEmpty =
    QT_TRANSLATE_NOOP("Catalogs", "Список настроек пуст\r\n\"%1\"");
// %1 the settings file the option names.
inline constexpr const char* OptionFileMissing = QT_TRANSLATE_NOOP(
    "Catalogs", "Не удалось открыть файл настроек:\r\n%1\r\nВозможно, файл был удален или "
                "занят другим приложением.");

// %1 is the file the bindings would have gone to.
inline constexpr const char* SetupNoChannels =
    QT_TRANSLATE_NOOP("Catalogs", "Нет каналов для сохранения привязок\r\n\"%1\"");

} // namespace rizud::catalog_text
