#pragma once
// Every message box, file dialog and question of the windows goes through one replaceable
// service, so tests read the exact texts and answer in place of the user.

#include "base/color.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace rizud {

class PromptService {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~PromptService() = default;
    // An error box over parent; text lines may be joined by "\r\n".
    virtual void showError(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A warning box; a service that does not tell warnings apart shows it as an error.
    virtual void showWarning(QWidget* parent, const QString& caption, const QString& text)
    {
        showError(parent, caption, text);
    }
    // The colour dialog starting at initial; true with chosen set when the user picked one.
    // A service that does not answer it counts as "cancel".
    virtual bool chooseColor(QWidget* /*parent*/, TColor /*initial*/, TColor& /*chosen*/)
    {
        return false;
    }
    // The file chosen to open, or empty. filter: "Text (*.ext)|*.ext". A service that does
    // not answer chooses none.
    virtual QString openFileName(QWidget* /*parent*/, const QString& /*folder*/,
                                 const QString& /*filter*/)
    {
        return {};
    }
    // The file chosen to save to (overwriting asked first), or empty. proposed: folder and
    // name without extension; suffix: the extension added when none is typed.
    virtual QString saveFileName(QWidget* /*parent*/, const QString& /*proposed*/,
                                 const QString& /*filter*/, const QString& /*suffix*/)
    {
        return {};
    }
    // A save dialog with several filters ("Text (*.ext)|*.ext" each) starting on filter
    // `filter` (1-based): the chosen file and filter, or an empty file. suffixes[i] is added to
    // a name typed without extension under filter i + 1.
    struct SaveChoice {
        QString file;
        int filter = 0;
    };
    virtual SaveChoice saveFileChoice(QWidget* /*parent*/, const QString& /*proposed*/,
                                      const QStringList& /*filters*/, int /*filter*/,
                                      const QStringList& /*suffixes*/)
    {
        return {};
    }
    // "Да" / "Нет" / "Отмена"; No is the default, and the answer of a service that does not
    // ask.
    virtual Answer askYesNoCancel(QWidget* /*parent*/, const QString& /*caption*/,
                                  const QString& /*text*/)
    {
        return Answer::No;
    }
    // "Да" / "Нет"; true for Yes. No is the default. Unless a service asks it itself, the
    // three-way question stands in, Cancel counting as No.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text)
    {
        return askYesNoCancel(parent, caption, text) == Answer::Yes;
    }
};

// The service in use: message boxes unless replaced.
PromptService& prompts();
// Replaces the service (null restores the message boxes); the caller keeps ownership.
void setPrompts(PromptService* service);

// "\r\n" becomes "\n" for display.
QString promptText(const QString& text);

} // namespace rizud
