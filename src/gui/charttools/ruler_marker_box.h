#pragma once
// TRulerMarkerBox: the small box that sticks to the ruler and shows where the two measuring
// markers lie in ruler units, and their distance. One row of three cells or three rows.

#include "charttools/box_tool.h"
#include "charttools/marker_tool.h"

#include <QPointer>
#include <QString>

namespace rizud {

class TRulerToolEx;

enum class TBoxAlign : uint8_t { baHorizontal, baVertical };

class TRulerMarkerBox : public TCustomBoxToolEx {
    Q_OBJECT
public:
    // Created by its ruler, which owns it.
    explicit TRulerMarkerBox(TRulerToolEx* ruler);

    TRulerToolEx* Ruler() const { return m_ruler; }
    TBoxAlign Align() const { return m_align; }
    void SetAlign(TBoxAlign value);
    TMarkerToolEx* Marker1() const { return m_marker1; }
    void SetMarker1(TMarkerToolEx* value);
    TMarkerToolEx* Marker2() const { return m_marker2; }
    void SetMarker2(TMarkerToolEx* value);
    TColor M1Color() const { return m_colors[0]; }
    void SetM1Color(TColor value) { setColor(0, value); }
    TColor M2Color() const { return m_colors[1]; }
    void SetM2Color(TColor value) { setColor(1, value); }
    TColor M21Color() const { return m_colors[2]; }
    void SetM21Color(TColor value) { setColor(2, value); }

    // The three values in ruler units: M1, M2 and M2 - M1 (NaN when a marker is missing).
    double CellValue(int cell) const;
    // The text of a cell as shown in one row: sign, number, space, unit.
    QString CellText(int cell) const;
    // The ruler's rectangle as it stands now.
    TRect RulerRect() const;
    // Paints over the border the box shares with the ruler, so that the two look joined.
    void PaintJoin(QPainter& canvas) const;

    void ConstrainSize(int& width, int& height) override;
    void ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image) override;
    void Paint(QPainter& canvas) override;

protected:
    void DoRightClick(TShiftState shift, int x, int y, bool& handled) override;

private:
    struct CellParts {
        QString sign, number, unit;
    };
    CellParts cellParts(int cell) const;
    void setColor(int cell, TColor value);
    void followRuler();
    int rows() const { return m_align == TBoxAlign::baVertical ? 3 : 1; }
    int columns() const { return m_align == TBoxAlign::baVertical ? 1 : 3; }

    TRulerToolEx* m_ruler;
    TBoxAlign m_align = TBoxAlign::baHorizontal;
    QPointer<TMarkerToolEx> m_marker1;
    QPointer<TMarkerToolEx> m_marker2;
    TColor m_colors[3] = {8388736, 32768, 128};
};

} // namespace rizud
