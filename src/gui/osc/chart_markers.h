#pragma once
// The markers the panel puts on its chart: the two time markers M1 and M2 that the read-outs
// measure between, and the trigger level marker on the source channel's axis, which shows the
// absolute trigger level and sets it when dragged.

#include <QObject>
#include <QString>

namespace rizud {

class OscChartView;
class OscModel;
class TMarkerToolEx;

class OscChartMarkers : public QObject {
    Q_OBJECT
public:
    OscChartMarkers(OscModel& model, OscChartView& view);
    ~OscChartMarkers() override;

    TMarkerToolEx* marker1() const { return m_m1; }
    TMarkerToolEx* marker2() const { return m_m2; }
    TMarkerToolEx* triggerMarker() const { return m_trigger; }
    // A time as the navigation bar reads it out for a cursor, with its unit.
    QString timeText(double seconds) const;

signals:
    // M1 or M2 moved, or the time axis moved under them.
    void markersMoved(double time1, double time2);

private:
    void syncTrigger();
    void followTimeAxis();

    OscModel& m_model;
    OscChartView& m_view;
    TMarkerToolEx* m_m1 = nullptr;
    TMarkerToolEx* m_m2 = nullptr;
    TMarkerToolEx* m_trigger = nullptr;
    bool m_syncing = false;
};

} // namespace rizud
