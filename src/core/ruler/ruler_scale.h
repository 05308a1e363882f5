#pragma once
// The ruler's scale: the major step for a range, the label texts and where the major and
// minor ticks and the labels stand between the ruler's two ends on screen.

#include "ruler/ruler_geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace rizud {

enum class TRulerFormat { rfNorm, rfDegree };

struct RulerStep {
    double step = 0;
    std::string flags; // the label flags of FormatDegrees ("" for plain numbers)
};

// The decimal step for a scale range (labels in engineering notation).
RulerStep NormStep(double range);
// The degree step for a scale range, with the label flags for the larger of |lo| and |hi|.
RulerStep DegreeStep(double range, double magnitude);
// The text of one label.
std::string RulerLabel(TRulerFormat format, const std::string& flags, double value);

struct RulerTick {
    double value = 0;
    double pixel = 0;
    bool labelled = false;
    std::string label;
};

struct RulerMinorTick {
    double pixel = 0;
    int length = 3; // 3 or 5 pixels up from the ruler's bottom edge
};

struct RulerTicks {
    double step = 0;       // major step in scale units, after the doubling
    double labelWidth = 0; // the widest candidate label, pixels
    std::vector<RulerTick> major;
    std::vector<RulerMinorTick> minor;
};

// The ticks between the clamped ends x0 < x1 of a ruler placed on axis. textWidth measures a
// label in pixels. A degenerate ruler or a span of 2 pixels or less gives no ticks.
RulerTicks LayoutRulerTicks(const RulerAxis& axis, const RulerPlace& place, TRulerFormat format,
                            double x0, double x1,
                            const std::function<double(const std::string&)>& textWidth);

} // namespace rizud
