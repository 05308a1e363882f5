#pragma once
// The time axis of a chart as a plain value: the navigation bar's range, the recorder's
// visible span, the zoom step and the window in view.

namespace rizud {

struct TimeViewState {
    double rangeMin = 0; // seconds
    double rangeMax = 0;
    double rangeSpan = 0; // the recorder's visible span, seconds
    double viewPos = 0;   // window start, fraction of the range
    double viewWidth = 1; // window width, fraction of the range
    int zoomStep = 0;

    // The window's ends in seconds.
    double viewStart() const;
    double viewEnd() const;

    bool operator==(const TimeViewState&) const = default;
};

} // namespace rizud
