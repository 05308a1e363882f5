/*
 * Supplies the default PromptService, which shows Qt message boxes, colour dialogs and file
 * dialogs. prompts() returns the service installed by setPrompts, or else a function-static
 * message-box service. Filters arrive as "label|pattern" and only the part before the bar reaches
 * Qt.
 */
#include "shell/prompt_service.h"

#include "base/common_texts.h"
#include "chart/qt_color.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace rizud {

namespace {

QString dialogFilter(const QString& filter)
{
    // "Text (*.ext)|*.ext" becomes "Text (*.ext)"; a filter without a bar is returned whole.
    return filter.section(QLatin1Char('|'), 0, 0);
}

class MessageBoxPrompts final : public PromptService {
public:
    void showError(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox::critical(parent, caption, promptText(text));
    }
    void showWarning(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox::warning(parent, caption, promptText(text));
    }
    bool chooseColor(QWidget* parent, TColor initial, TColor& chosen) override
    {
        const QColor picked = QColorDialog::getColor(toQColor(initial), parent);
        // An invalid colour means the dialog was cancelled; chosen is then left unchanged.
        if (!picked.isValid())
            return false;
        chosen = fromQColor(picked);
        return true;
    }
    QString openFileName(QWidget* parent, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, QString(), folder, dialogFilter(filter));
    }
    QString saveFileName(QWidget* parent, const QString& proposed, const QString& filter,
                         const QString& suffix) override
    {
        QFileDialog dialog(parent, QString(), proposed, dialogFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        // A rejected dialog, or one with no selected file, gives an empty name.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
    SaveChoice saveFileChoice(QWidget* parent, const QString& proposed, const QStringList& filters,
                              int filter, const QStringList& suffixes) override
    {
        QStringList names;
        for (const QString& f : filters)
            names << dialogFilter(f);
        QFileDialog dialog(parent, QString(), proposed);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(names);
        const auto suffixOf = [&](int index) {
            return index >= 0 && index < suffixes.size() ? suffixes.at(index) : QString();
        };
        // The filter index is 1-based. An out-of-range index keeps the dialog's own first filter,
        // and suffixOf then gives an empty default suffix.
        if (filter >= 1 && filter <= names.size())
            dialog.selectNameFilter(names.at(filter - 1));
        dialog.setDefaultSuffix(suffixOf(filter - 1));
        // The default suffix follows whichever filter the user switches to; a name missing from
        // the list gives index -1 and no suffix.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& name) {
            dialog.setDefaultSuffix(suffixOf(int(names.indexOf(name))));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        // A selected filter not found in names gives -1 + 1 = 0.
        return {dialog.selectedFiles().constFirst(),
                int(names.indexOf(dialog.selectedNameFilter())) + 1};
    }
    Answer askYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, caption, promptText(text), QMessageBox::NoButton,
                        parent);
        QPushButton* yes = box.addButton(QString::fromUtf8(common_text::Yes), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QString::fromUtf8(common_text::No), QMessageBox::NoRole);
        QPushButton* cancel =
            box.addButton(QString::fromUtf8(common_text::Cancel), QMessageBox::RejectRole);
        // Escape, or closing the box, counts as Cancel; any other outcome that is neither Yes nor
        // No also ends as Cancel.
        box.setDefaultButton(no);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == yes)
            return Answer::Yes;
        return box.clickedButton() == no ? Answer::No : Answer::Cancel;
    }
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, caption, promptText(text), QMessageBox::NoButton,
                        parent);
        QPushButton* yes = box.addButton(QString::fromUtf8(common_text::Yes), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QString::fromUtf8(common_text::No), QMessageBox::NoRole);
        box.setDefaultButton(no);
        // Here Escape answers No, because there is no third button.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
};

PromptService* g_prompts = nullptr;

} // namespace

PromptService& prompts()
{
    static MessageBoxPrompts boxes;
    // An installed service always wins; the message-box service is built on the first call.
    return g_prompts ? *g_prompts : boxes;
}

void setPrompts(PromptService* service)
{
    // The pointer is stored without taking ownership, so the caller must install null again before
    // destroying its service.
    g_prompts = service;
}

QString promptText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace rizud
