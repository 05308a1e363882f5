/*
 * Supplies the panel's error boxes and colour picker through a replaceable PromptService.
 * prompts() returns the service installed by setPrompts, or a built-in one using QMessageBox and
 * QColorDialog while none is set. Passing nullptr to setPrompts brings back the built-in service.
 */
#include "osc/prompt_service.h"

#include "chart/qt_color.h"

#include <QColorDialog>
#include <QMessageBox>

namespace rizud {

namespace {

class MessageBoxPrompts final : public PromptService {
public:
    void showError(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox::critical(parent, caption, promptText(text));
    }
    bool chooseColor(QWidget* parent, TColor initial, TColor& chosen) override
    {
        const QColor picked = QColorDialog::getColor(toQColor(initial), parent);
        // A cancelled colour dialog returns an invalid colour; in that case chosen is left
        // untouched.
        if (!picked.isValid())
            return false;
        chosen = fromQColor(picked);
        return true;
    }
};

PromptService* g_prompts = nullptr;

} // namespace

PromptService& prompts()
{
    static MessageBoxPrompts boxes;
    return g_prompts ? *g_prompts : boxes;
}

void setPrompts(PromptService* service)
{
    g_prompts = service;
}

QString promptText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace rizud
