/*
 * Keeps the full hint in m_hint and shows an elided copy of it, which is worked out again whenever
 * the text or the pane's width changes.
 */
#include "app/hint_pane.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace rizud {

HintPane::HintPane(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("stHint"));
    setTextFormat(Qt::PlainText);
}

void HintPane::setHint(const QString& hint)
{
    m_hint = hint;
    showFitted();
}

QSize HintPane::minimumSizeHint() const
{
    // Any width will do: the text is fitted to what the status bar leaves.
    return {0, QLabel::minimumSizeHint().height()};
}

void HintPane::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Only the width changes the elision, so a resize that changes just the height is skipped.
    if (event->size().width() != event->oldSize().width())
        showFitted();
}

void HintPane::showFitted()
{
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(m_hint, Qt::ElideRight, room);
    setText(shown);
    // An empty tooltip when the hint fits, so none pops up.
    setToolTip(shown == m_hint ? QString() : m_hint);
}

} // namespace rizud
