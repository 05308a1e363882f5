#pragma once
// A channel's axis tool and its boxes read into a ChannelAxisState and set from one. Box
// places are fractions of the chart's size: a box placed at one size keeps its proportions at
// another, and a box not shown is taken without a place.

#include "view/channel_axis_state.h"

#include <QSize>

namespace rizud {

class TAxisControlToolEx;
class TCustomBoxToolEx;

// One box's place and behaviour (the ruler's and its marker box's too).
BoxPlaceState captureBoxPlace(const TCustomBoxToolEx& box, bool shown, QSize chart);
void applyBoxPlace(TCustomBoxToolEx& box, const BoxPlaceState& place, QSize chart);

ChannelAxisState captureAxisState(const TAxisControlToolEx& tool, QSize chart);
// A box without a place is left where it is; one with a place goes to the nearest pixel.
void applyAxisState(TAxisControlToolEx& tool, const ChannelAxisState& axis, QSize chart);

} // namespace rizud
