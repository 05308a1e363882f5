/*
 * Builds a fixed-size, frameless, always-on-top, application-modal panel whose cancel button only
 * sets a flag and emits cancelRequested. setProgress maps any 64-bit count onto a 0..1000 bar.
 * showEvent places the panel over its owner's window, or over the screen, before it appears.
 */
#include "shell/progress_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace rizud {

TProgressDialog::TProgressDialog(QWidget* owner, const QString& caption, const QString& cancelText)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowModality(Qt::ApplicationModal);
    const bool cancelButton = !cancelText.isEmpty();
    // The 84-pixel height leaves room for the button's third grid row; without a button the panel
    // is 50 pixels high.
    setFixedSize(256, cancelButton ? 84 : 50);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    m_lbCaption = new QLabel(caption, this);
    m_lbCaption->setObjectName(QStringLiteral("lbCaption"));
    m_pbProgress = new QProgressBar(this);
    m_pbProgress->setObjectName(QStringLiteral("pbProgress"));
    m_pbProgress->setTextVisible(false);
    m_btCancel = new QPushButton(cancelText, this);
    m_btCancel->setObjectName(QStringLiteral("btCancel"));
    m_btCancel->setVisible(cancelButton);
    connect(m_btCancel, &QPushButton::clicked, this, [this] {
        // Guards against repeated clicks, so cancelRequested is emitted at most once.
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelRequested();
    });
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_lbCaption, 0, 1);
    grid->addWidget(m_pbProgress, 1, 1);
    if (cancelButton)
        grid->addWidget(m_btCancel, 2, 1, Qt::AlignRight);
}

void TProgressDialog::setProgress(uint64_t done, uint64_t total)
{
    // A bar holds int: large counts are shown in thousandths.
    m_pbProgress->setRange(0, 1000);
    // The bar always spans 0..1000; for example, done 3 of total 4 gives 3*1000/4 = 750. A done
    // above total is clamped to a full bar, and a total of 0 shows an empty bar.
    m_pbProgress->setValue(total == 0 ? 0 : int(std::min<uint64_t>(done, total) * 1000 / total));
}

void TProgressDialog::showEvent(QShowEvent* event)
{
    // Centred over the owner (or the screen) and kept on screen.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    QRect area = over ? over->frameGeometry() : QRect();
    // Without an owner the rectangle is invalid, so the panel centres on the primary screen's free
    // area.
    if (!area.isValid() && screen)
        area = screen->availableGeometry();
    QRect r(QPoint(), size());
    r.moveCenter(area.center());
    if (screen) {
        const QRect room = screen->availableGeometry();
        // The max keeps the clamp's upper bound at or above the lower one when the panel is wider
        // than the screen. For a screen spanning 0..1919, a 256-wide panel may start anywhere from
        // 0 to 1663.
        r.moveLeft(
            std::clamp(r.left(), room.left(), std::max(room.left(), room.right() - r.width())));
        r.moveTop(
            std::clamp(r.top(), room.top(), std::max(room.top(), room.bottom() - r.height())));
    }
    move(r.topLeft());
    // Moved before the base class shows it, so the panel first appears at its final place.
    QDialog::showEvent(event);
}

} // namespace rizud
