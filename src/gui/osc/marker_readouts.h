#pragma once
// The "Положение маркеров" group: the times of the two time markers, their interval and
// what the interval stands for, a frequency ("F=") or a crank speed ("RPM="). A click on the
// last line switches between the two.

#include "axislabels/marker_readout.h"

#include <QGroupBox>

#include <functional>

class QLabel;

namespace rizud {

class MarkerReadouts : public QGroupBox {
    Q_OBJECT
public:
    explicit MarkerReadouts(QWidget* parent);

    // How a marker's time reads; the chart's time axis decides (a plain number until set).
    void setTimeFormatter(std::function<QString(double)> format);
    void showMarkers(double time1, double time2);

    EquivalentBand equivalentBand() const { return m_band; }
    void setEquivalentBand(EquivalentBand band);
    // Crank degrees the marker interval stands for in the speed read-out.
    double equivRpmAngle() const { return m_rpmAngle; }
    void setEquivRpmAngle(double degrees);
    // While the crank-angle ruler shows, the speed reads the degrees the ruler puts between
    // the markers (its degrees per second of signal) instead of the fixed angle; NaN: hidden.
    void setRulerDegreesPerSecond(double degreesPerSecond);
    // The angle the speed read-out uses for the present interval.
    double effectiveRpmAngle() const;

signals:
    void equivalentBandChanged();
    // The right button asks for the read-out's page of the options.
    void optionsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    std::function<QString(double)> m_format;
    double m_time1 = 0;
    double m_time2 = 0;
    EquivalentBand m_band = EquivalentBand::Frequency;
    double m_rpmAngle = kDefaultEquivRpmAngle;
    double m_rulerRate = 0; // degrees per second; not positive: no ruler
    QLabel* m_lbM1Time = nullptr;
    QLabel* m_lbM2Time = nullptr;
    QLabel* m_lbM21Time = nullptr;
    QLabel* m_lbFrecCaption = nullptr;
    QLabel* m_lbFrec = nullptr;
};

} // namespace rizud
