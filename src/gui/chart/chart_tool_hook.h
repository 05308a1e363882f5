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

    // Mouse, hint and key events of the panel, in plot coordinates.
    virtual void mouseEvent(TToolMouseEvent kind, TMouseButton button, int wheelDelta, int x, int y,
                            TShiftState shift) = 0;
    virtual void hintAt(int x, int y, QString& hint) = 0;
    // True when a tool took the key.
    virtual bool keyDown(TShortCut shortCut) = 0;
    virtual void paintTools(QPainter& canvas) = 0;
    // The panel's colour changed; sent before the panel repaints.
    virtual void colorChanged() = 0;
    // A timer started on the panel for the tools fired (coalesced repaint requests).
    virtual void timerFired() = 0;
    // Whether the panel hands its own key presses to keyDown.
    virtual bool routesKeys() const = 0;
    // The panel is going away: forget it without calling back into it.
    virtual void panelDestroying() = 0;
};

} // namespace rizud
