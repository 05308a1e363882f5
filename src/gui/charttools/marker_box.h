/*
 * Declares the marker box as a value box of kind Marker, with three option bits choosing which
 * values it shows and two guarded marker pointers that feed them.
 */
#pragma once
// TAxisMarkerBox: the channel's values under the two markers and their difference.

#include "charttools/axis_value_box.h"
#include "charttools/marker_tool.h"

#include <QPointer>

#include <cstdint>

namespace rizud {

using TMarkerBoxOptions = uint8_t;
// One bit per shown value: marker 1, marker 2 and their difference, in the same order as
// optionNames.
constexpr TMarkerBoxOptions moMarker1 = 0x01;
constexpr TMarkerBoxOptions moMarker2 = 0x02;
constexpr TMarkerBoxOptions moMarker12 = 0x04;

class TAxisMarkerBox : public TAxisValueBox {
    Q_OBJECT
public:
    explicit TAxisMarkerBox(TAxisControlToolEx* axisTool);
    TAxisBoxKind Kind() const override { return TAxisBoxKind::Marker; }

    TMarkerBoxOptions Options() const { return TMarkerBoxOptions(optionBits()); }
    // An empty set stands for all three.
    void SetOptions(TMarkerBoxOptions value) { setOptionBits(value); }

    // Element numbers 4, 5 and 6 are the ones elementValue answers; any other number yields NaN.
    QString ValueM1() const { return ValueString(4); }
    QString ValueM2() const { return ValueString(5); }
    QString ValueM12() const { return ValueString(6); }

    TMarkerToolEx* Marker1() const { return m_marker1; }
    void SetMarker1(TMarkerToolEx* value);
    TMarkerToolEx* Marker2() const { return m_marker2; }
    void SetMarker2(TMarkerToolEx* value);

protected:
    TCustomAxisPrmBox* adjacentBox() const override;
    int defaultTop(int axisTop, int axisBottom) const override;
    double elementValue(int element) const override;
    std::vector<std::string_view> optionNames() const override;

private:
    double valueUnder(const TMarkerToolEx* marker) const;

    // QPointer turns null when its marker is destroyed, so valueUnder then sees a null marker and
    // returns NaN instead of reading a freed object.
    QPointer<TMarkerToolEx> m_marker1;
    QPointer<TMarkerToolEx> m_marker2;
};

} // namespace rizud
