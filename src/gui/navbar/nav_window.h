#pragma once
// The navigation bar's arithmetic: the zoom table, the view window for a zoom step and a
// positioning mode, and the zoom rules. Windows are fractions of the full data range.

#include <QString>

namespace rizud {

enum TAxisType { atOsc, atRec };

constexpr int kZoomStepCount = 21;
constexpr int kZoomOneToOne = 10; // the entry equal to 1
double zoomTableValue(int step);
// Steps 0 .. usableZoomSteps - 1 are offered: all for a recorder axis, up to 1:1 otherwise.
int usableZoomSteps(TAxisType type);

// How a new window is placed.
enum class WindowMode {
    Start = 0,     // at the beginning
    Centre = 1,    // centred on the range
    End = 2,       // at the end
    OnPoint = 3,   // centred on the point at `anchor` of the present window
    Rescale = 4,   // present ends times the rescale factor (else as KeepPoint)
    KeepPoint = 5, // the point at `anchor` of the present window stays where it is
};

struct ViewWindow {
    double pos = 0;
    double width = 1;
};

struct NavScale {
    TAxisType type = atOsc;
    double rangeMin = 0;
    double rangeMax = 0;
    double rangeSpan = 0; // units visible at 1:1 on a recorder axis
    bool enableRecZoomOut = false;
    // Recorder: the span at 1:1 as a fraction of the range.
    double spanFraction() const;
    // Whether a window this wide may show more than the data (placed at the start).
    bool allowsWider(double width) const;
};

// The window for zoom step `step` placed by `mode`.
ViewWindow computeWindow(const NavScale& scale, int step, WindowMode mode, double anchor,
                         ViewWindow present, double rescale = 0);
// Width of a step's window, capped at the whole range when the span is at most the range.
double stepWidth(const NavScale& scale, int step);
// The step one zoom-in click goes to; on a recorder axis the step whose width is nearest to
// the present width shrunk by one table step (steps capped at the whole range are skipped).
int zoomInStep(const NavScale& scale, int step, double presentWidth);
// The table step nearest to value (the higher one on a tie), within the usable steps.
int nearestZoomStep(TAxisType type, double value);
// The window moved by delta (fractions), kept inside the range.
ViewWindow scrolledWindow(ViewWindow window, double delta);

// Scale menu captions and hints: "1:2", "2:1", "Уменьшить в 2" ...
QString zoomCaption(int step);
QString zoomHint(int step);

} // namespace rizud
