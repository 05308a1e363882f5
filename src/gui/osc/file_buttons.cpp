/*
 * Builds the panel's row of four file tool buttons and forwards their clicks as this widget's own
 * signals. Their enabled state follows two flags, running and selection; setRunning and
 * setHasSelection change a flag and then call update.
 */
#include "osc/file_buttons.h"

#include "osc/osc_texts.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace rizud {

namespace {

// The tooltip is the hint followed by the key in parentheses, and the status tip repeats it. The
// icon comes from the parent's style, so the parent must not be null.
QToolButton* fileButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const char* hint, const QString& key)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QString::fromUtf8(hint) + QStringLiteral(" (") + key + QLatin1Char(')'));
    b->setStatusTip(b->toolTip());
    return b;
}

} // namespace

OscFileButtons::OscFileButtons(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnFileButtons"));
    // Keys are shown in the platform's native notation, as for the save-selection key built from
    // Shift, Ctrl and S.
    const auto native = [](QKeyCombination key) {
        return QKeySequence(key).toString(QKeySequence::NativeText);
    };
    m_new = fileButton(this, "btNew", QStyle::SP_FileIcon, osc_text::NewHint, native(Qt::Key_F2));
    m_open = fileButton(this, "btOpen", QStyle::SP_DialogOpenButton, osc_text::OpenHint,
                        native(Qt::Key_F3));
    m_save = fileButton(this, "btSave", QStyle::SP_DialogSaveButton, osc_text::SaveHint,
                        native(Qt::Key_F4));
    m_saveSelect = fileButton(this, "btSaveSelect", QStyle::SP_DriveFDIcon,
                              osc_text::SaveSelectHint, native(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (QToolButton* b : {m_new, m_open, m_save, m_saveSelect})
        row->addWidget(b);
    // The stretch after the buttons keeps them packed at the left.
    row->addStretch(1);
    connect(m_new, &QToolButton::clicked, this, &OscFileButtons::newClicked);
    connect(m_open, &QToolButton::clicked, this, &OscFileButtons::openClicked);
    connect(m_save, &QToolButton::clicked, this, &OscFileButtons::saveClicked);
    connect(m_saveSelect, &QToolButton::clicked, this, &OscFileButtons::saveSelectClicked);
    // Sets the starting state: with both flags false, the first three buttons are enabled and save
    // selection is not.
    update();
}

void OscFileButtons::setRunning(bool running)
{
    m_running = running;
    update();
}

void OscFileButtons::setHasSelection(bool value)
{
    m_selection = value;
    update();
}

// This private update hides QWidget::update and its overloads inside the class; QWidget::update is
// not virtual, so a call through a QWidget pointer still repaints.
void OscFileButtons::update()
{
    for (QToolButton* b : {m_new, m_open, m_save})
        b->setEnabled(!m_running);
    m_saveSelect->setEnabled(!m_running && m_selection);
}

} // namespace rizud
