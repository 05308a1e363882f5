#pragma once
// Messages of the file-type registration, and the Russian name the MIME package gives the
// data files.

#include "base/tr_noop.h"

namespace rizud::desktop_text {

// %1 the file.
inline constexpr const char* CannotWrite =
    QT_TRANSLATE_NOOP("Desktop", "Не удалось записать файл %1");
inline constexpr const char* NoFolders =
    QT_TRANSLATE_NOOP("Desktop", "Не известна папка данных пользователя или путь программы.");
inline constexpr const char* BadProgramPath =
    QT_TRANSLATE_NOOP("Desktop", "Путь программы содержит недопустимые символы.");

// Written under xml:lang="ru" whatever the interface language, so it is not translated.
inline constexpr const char* MimeCommentRu = "Файл данных DU Dod Aduzi";

} // namespace rizud::desktop_text
