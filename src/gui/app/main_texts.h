#pragma once
// Interface texts of the main window, in one place.

namespace rizud::texts {

inline constexpr const char* AppTitle = "DU Dod Aduzi";
inline constexpr const char* Language = "Русский";
inline constexpr const char* Untitled = "Безымянный";

inline constexpr const char* OscPanel = "Осциллограф";
inline constexpr const char* SecPanel = "Вторичное напряжение";

inline constexpr const char* InitCaption = "Инициализация";
inline constexpr const char* InitFailed =
    "Не удалось выполнить инициализацию устройства.\r\n"
    "Возможно, устройство не подключено или занято другим приложением.";
inline constexpr const char* ReadErrorCaption = "Ошибка чтения";
inline constexpr const char* WriteErrorCaption = "Ошибка записи";
inline constexpr const char* SettingsWriteFailed = "Не удалось записать файл настроек.";

inline constexpr const char* SettingsFilter = "Настройки (*.ini)|*.ini";

// Standard commands of the docking panels: caption and hint.
inline constexpr const char* DockClose = "Закрыть";
inline constexpr const char* DockCloseHint = "Закрыть панель";
inline constexpr const char* DockUndock = "Отстыковать";
inline constexpr const char* DockUndockHint =
    "Отстыковать текущую панель (преобразовать в плавающее окно)";
inline constexpr const char* DockRestore = "Восстановить";
inline constexpr const char* DockRestoreHint = "Восстановить прежние размеры текущей панели";
inline constexpr const char* DockMaximize = "Развернуть";
inline constexpr const char* DockMaximizeHint = "Развернуть текущую панель";

} // namespace rizud::texts
