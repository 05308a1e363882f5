/*
 * Shows the frames as "current / count" in a label. Double-clicking the enabled label lays a
 * hidden digit-only edit over its whole area, fills it with the current number and selects it.
 * Every user edit of that text emits frameTyped with the parsed number, so the owner can jump
 * while the user types. Enter or a double click in the edit only hides it. On each resize the edit
 * is stretched to the label again.
 */
#include "navbar/frame_panel.h"

#include "navbar/nav_texts.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace rizud {

TEditCSCB::TEditCSCB(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("SubFrameEdit"));
    setMaxLength(kFrameEditDigits);
    // The pattern allows an empty text and up to kFrameEditDigits digits, matching the length
    // limit. Ten digits can pass the uint32_t range, which is why the number is parsed and emitted
    // as 64-bit.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kFrameEditDigits)), this));
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setToolTip(QString::fromUtf8(navtext::kFrameEdit));
}

void TEditCSCB::keyPressEvent(QKeyEvent* event)
{
    // The base handler is skipped, so Enter does nothing but hide the edit.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit hideRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEditCSCB::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit hideRequested();
}

TPanelCSCB::TPanelCSCB(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("SubFramePanel"));
    setAlignment(Qt::AlignCenter);
    setToolTip(QString::fromUtf8(navtext::kFramePanel));
    m_edit = new TEditCSCB(this);
    m_edit->hide();
    connect(m_edit, &TEditCSCB::hideRequested, this, &TPanelCSCB::hideEdit);
    // textEdited fires only on user edits and not on the setText in showEdit, so opening the edit
    // emits no frame. An empty text fails toULongLong and emits nothing.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const qulonglong number = text.toULongLong(&ok);
        if (ok)
            emit frameTyped(number);
    });
}

void TPanelCSCB::setFrames(uint32_t current, uint32_t count)
{
    m_current = current;
    // A count of 0 leaves the label blank whatever current is.
    setText(count > 0 ? QStringLiteral("%1 / %2").arg(current).arg(count) : QString());
}

void TPanelCSCB::showEdit()
{
    m_edit->setGeometry(rect());
    // m_current is the value from the last setFrames, not the label text.
    m_edit->setText(QString::number(m_current));
    m_edit->show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void TPanelCSCB::hideEdit()
{
    m_edit->hide();
}

void TPanelCSCB::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // The event is accepted even when disabled, so a disabled panel swallows the double click
    // without opening the edit.
    if (isEnabled())
        showEdit();
}

void TPanelCSCB::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    m_edit->setGeometry(rect());
}

} // namespace rizud
