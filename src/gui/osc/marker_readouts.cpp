/*
 * Shows the two markers' times, their interval, and an equivalent value of that interval as a
 * frequency or a speed, in a group box. Each setter stores its value and calls refresh, which
 * rebuilds all label texts and tooltips from the stored state; some setters return early when
 * nothing changes. An event filter catches clicks on the equivalent row: the left button switches
 * between frequency and speed, and the right one asks for options through a signal.
 */
#include "osc/marker_readouts.h"

#include "osc/osc_texts.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

namespace rizud {

namespace {

using osc_text::qt;

QLabel* valueLabel(QWidget* parent, const char* name)
{
    // Value labels start as "-" and are right-aligned, so the numbers line up in their column.
    auto* label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

MarkerReadouts::MarkerReadouts(QWidget* parent) : QGroupBox(qt(osc_text::MarkersGroup), parent)
{
    setObjectName(QStringLiteral("gbMarkers"));
    m_lbM1Time = valueLabel(this, "lbM1Time");
    m_lbM2Time = valueLabel(this, "lbM2Time");
    m_lbM21Time = valueLabel(this, "lbM21Time");
    m_lbFrec = valueLabel(this, "lbFrec");
    m_lbFrecCaption = new QLabel(this);
    m_lbFrecCaption->setObjectName(QStringLiteral("lbFrecCaption"));
    m_lbM1Time->setToolTip(qt(osc_text::MarkerTimeHint).arg(1));
    m_lbM2Time->setToolTip(qt(osc_text::MarkerTimeHint).arg(2));
    m_lbM21Time->setToolTip(qt(osc_text::MarkerIntervalHint));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    const QString captions[] = {QStringLiteral("M1="), QStringLiteral("M2="),
                                QStringLiteral("M2-M1=")};
    QLabel* values[] = {m_lbM1Time, m_lbM2Time, m_lbM21Time};
    for (int row = 0; row < 3; ++row) {
        auto* caption = new QLabel(captions[row], this);
        // Each caption copies its value label's tooltip, so this must run after those tooltips are
        // set above.
        caption->setToolTip(values[row]->toolTip());
        grid->addWidget(caption, row, 0);
        grid->addWidget(values[row], row, 1);
    }
    grid->addWidget(m_lbFrecCaption, 3, 0);
    grid->addWidget(m_lbFrec, 3, 1);
    grid->setColumnStretch(1, 1);
    for (QLabel* l : {m_lbFrecCaption, m_lbFrec}) {
        // The filter goes on both the caption and the value of the equivalent row, so either one
        // can be clicked.
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    // Fills the labels from the default state before anything is set.
    refresh();
}

void MarkerReadouts::setTimeFormatter(std::function<QString(double)> format)
{
    m_format = std::move(format);
    refresh();
}

void MarkerReadouts::showMarkers(double time1, double time2)
{
    m_time1 = time1;
    m_time2 = time2;
    refresh();
}

void MarkerReadouts::setEquivalentBand(EquivalentBand band)
{
    // Only a real change refreshes and emits, so setting the current band again sends no signal.
    if (band == m_band)
        return;
    m_band = band;
    refresh();
    emit equivalentBandChanged();
}

void MarkerReadouts::setEquivRpmAngle(double degrees)
{
    // A non-positive or absurd angle would make every speed "-": keep the last good one.
    if (!(degrees > 0) || !std::isfinite(degrees) || degrees == m_rpmAngle)
        return;
    m_rpmAngle = degrees;
    refresh();
}

void MarkerReadouts::setRulerDegreesPerSecond(double degreesPerSecond)
{
    // A non-positive or non-finite rate is stored as 0, which turns the ruler off in
    // effectiveRpmAngle.
    const double rate =
        degreesPerSecond > 0 && std::isfinite(degreesPerSecond) ? degreesPerSecond : 0;
    if (rate == m_rulerRate)
        return;
    m_rulerRate = rate;
    refresh();
}

double MarkerReadouts::effectiveRpmAngle() const
{
    if (m_rulerRate > 0) {
        // With a ruler rate, the angle is how far the ruler turns between the markers: 360 degrees
        // per second over markers 0.25 s apart gives 90 degrees. A zero interval or a non-finite
        // product falls back to the set angle.
        const double angle = m_rulerRate * std::abs(m_time2 - m_time1);
        if (angle > 0 && std::isfinite(angle))
            return angle;
    }
    return m_rpmAngle;
}

bool MarkerReadouts::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse release on the row is consumed, whatever the button; other events and other
    // objects go to the base class.
    if ((watched == m_lbFrec || watched == m_lbFrecCaption) &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            setEquivalentBand(m_band == EquivalentBand::Frequency ? EquivalentBand::Rpm
                                                                  : EquivalentBand::Frequency);
        else if (mouse->button() == Qt::RightButton)
            emit optionsRequested();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void MarkerReadouts::refresh()
{
    const auto time = [this](double t) {
        // Without a formatter, the marker times use the same text format as the interval.
        return m_format ? m_format(t) : QString::fromStdString(markerIntervalText(t));
    };
    m_lbM1Time->setText(time(m_time1));
    m_lbM2Time->setText(time(m_time2));
    const double interval = m_time2 - m_time1;
    // The interval always uses markerIntervalText, whatever formatter is set.
    m_lbM21Time->setText(QString::fromStdString(markerIntervalText(interval)));
    const bool rpm = m_band == EquivalentBand::Rpm;
    m_lbFrecCaption->setText(qt(rpm ? osc_text::RpmCaption : osc_text::FrecCaption));
    const double angle = effectiveRpmAngle();
    const QString hint =
        rpm ? qt(osc_text::RpmHint).arg(std::round(angle)) : qt(osc_text::FrecHint);
    m_lbFrecCaption->setToolTip(hint);
    m_lbFrec->setToolTip(hint);
    // Frequency and speed both come from the signed interval M2-M1; speed also uses the effective
    // angle.
    m_lbFrec->setText(QString::fromStdString(rpm ? equivalentRpmText(interval, angle)
                                                 : equivalentFrequencyText(interval)));
}

} // namespace rizud
