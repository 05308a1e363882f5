#pragma once
// The pictures of the axis tool's menu items, drawn in code by resource name.

#include <QImage>
#include <QString>

namespace rizud {

// "PM_STRETCH", "PM_LINE_WIDTH", "PM_COLOR", "PM_AXIS_SETUP", "PM_SHIFT_UP", "PM_SHIFT_UNDO",
// "PM_SHIFT_DOWN", "PM_DRIFT_UP", "PM_DRIFT_UNDO", "PM_DRIFT_DOWN"; a null image for any
// other name.
QImage axisMenuImage(const QString& name);

// A black bar width pixels thick across the middle of an image of the size of "PM_LINE_WIDTH".
QImage lineWidthImage(int width);

} // namespace rizud
