#pragma once
// What the chart panel calls on its tool list. The list itself lives with the tools; the
// panel only knows this interface, so the panel does not depend on any tool.

#include "chart_events.h"

class QPainter;
class QString;

namespace rizud {

class ChartToolHook {
public:
    virtual ~ChartToolHook() = default;

    virtual void DispatchMouse(TToolMouseEvent kind, TMouseButton button, int wheelDelta, int x,
                               int y, TShiftState shift) = 0;
    virtual void DispatchHint(int x, int y, QString& hint) = 0;
    virtual bool DispatchKey(TShortCut shortCut) = 0;
    virtual void PaintTools(QPainter& canvas) = 0;
    // The panel's colour changed; sent before the panel repaints.
    virtual void colorChanged() = 0;
    // A timer started on the panel for the tools fired (coalesced repaint requests).
    virtual void timerFired() = 0;
    virtual bool keyRouting() const = 0;
    // The panel is going away: forget it without calling back into it.
    virtual void panelDestroying() = 0;
};

} // namespace rizud
