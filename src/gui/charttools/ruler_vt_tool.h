#pragma once
// TRulerVtToolEx: the degree ruler. Its scale reads crank-angle degrees (0..720 by default)
// and it draws the dead points and the four valve-timing events across the plot, under the
// other tools.

#include "charttools/ruler_tool.h"
#include "ruler/ruler_lines.h"

#include <QImage>
#include <QPen>

namespace rizud {

class TRulerVtToolEx : public TRulerToolEx {
    Q_OBJECT
public:
    explicit TRulerVtToolEx(QObject* owner = nullptr);

    bool DeadPointVisible() const { return m_deadPointVisible; }
    void SetDeadPointVisible(bool value);
    double DeadPointAngle() const { return m_deadPointAngle; }
    // Angles that are not positive or not finite are refused.
    void SetDeadPointAngle(double value);
    const QPen& DeadPointPen() const { return m_deadPointPen; }
    void SetDeadPointPen(const QPen& value);
    int DeadPointTrans() const { return m_deadPointTrans; }
    void SetDeadPointTrans(int value);
    bool ValveTimeVisible() const { return m_valveTimeVisible; }
    void SetValveTimeVisible(bool value);
    const ValveTimeAngles& ValveAngles() const { return m_angles; }
    // Non-finite angles are refused one by one.
    void SetValveAngles(const ValveTimeAngles& value);
    bool ValveTimeArrow() const { return m_valveTimeArrow; }
    void SetValveTimeArrow(bool value);
    bool ValveTimeIcon() const { return m_valveTimeIcon; }
    void SetValveTimeIcon(bool value);
    const QPen& ValveTimePenOut() const { return m_penOut; }
    void SetValveTimePenOut(const QPen& value);
    const QPen& ValveTimePenIn() const { return m_penIn; }
    void SetValveTimePenIn(const QPen& value);
    int ValveTimeTrans() const { return m_valveTimeTrans; }
    void SetValveTimeTrans(int value);

    // The angles whose lines the last paint drew (dead points, then valve lines).
    const std::vector<double>& DrawnDeadPoints() const { return m_drawnDeadPoints; }
    const std::vector<double>& DrawnValveLines() const { return m_drawnValveLines; }

protected:
    void PlaceRuler(QPainter& canvas) override;

private:
    // One family of lines; returns the angles drawn.
    std::vector<double> drawFamily(QPainter& canvas, const QPen& pen, int mix, const char* icon,
                                   int arrow, double period, double phase, double lo, double hi);
    void changed();

    bool m_deadPointVisible = true;
    double m_deadPointAngle = 180;
    QPen m_deadPointPen;
    int m_deadPointTrans = 50;
    bool m_valveTimeVisible = true;
    ValveTimeAngles m_angles;
    bool m_valveTimeArrow = true;
    bool m_valveTimeIcon = true;
    QPen m_penOut;
    QPen m_penIn;
    int m_valveTimeTrans = 50;
    std::vector<double> m_drawnDeadPoints;
    std::vector<double> m_drawnValveLines;
};

} // namespace rizud
