#pragma once
// Label steps (axis increments) for a window's span: decimal, sexagesimal (time of day and
// angles), calendar and degree rules.

namespace rizud {

// The decimal rule: the largest of D, D/2, D/5, D/10, ... (D = 10^ceil(log10 span)) that
// the span fills to three quarters (0.7 for the fives), never below D / 1000; returns it / 20.
double normLabelStep(double span);
// Minutes and seconds: 3600, 1800, 600, 300, 60, 30, 10, 5, 1; returns the candidate / 20.
double sexagesimalLabelStep(double span);
// Seconds shown as time of day: whole hours and days from an hour on, the sexagesimal rule
// from a second, the decimal rule below.
double dateTimeLabelStep(double span);
// Degrees: sexagesimal (in seconds of arc) below 3 degrees, else a fixed ladder repeated in
// thousands.
double degreeLabelStep(double span);

} // namespace rizud
