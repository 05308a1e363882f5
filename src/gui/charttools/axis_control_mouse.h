#pragma once
// The axis control tool under the mouse: dragging its handles (band, ends, zero, drift,
// scale), the Alt zoom with its viewfinder line and rectangle, the double click that
// stretches the axis, the hints, and the handles painted on the tool layer.

#include "axis_control_handles.h"
#include "chart/chart_events.h"

#include <QString>

#include <chrono>
#include <cstdint>

class QPainter;

namespace rizud {

class TAxisControlToolEx;

// Drag states from a press to its release, numbered as the cursors and hints know them.
enum class TAxisDragState : uint8_t {
    None = 0,
    Top = 1,
    Band = 2,
    Bottom = 3,
    ZeroShift = 4,
    Drift = 5,
    Scale = 6,
    ZoomArmedLeft = 7, // Alt press in the axis strip, not yet moved 6 pixels
    ZoomArmedRight = 8,
    ZoomArmedMiddle = 9,
    ZoomIn = 10, // the zoom rectangle is being dragged
    ZoomOut = 11,
    FullHeight = 12, // Shift press on the band handle
    Minimise = 13,   // Ctrl press on the band handle
};

class AxisControlMouse {
public:
    explicit AxisControlMouse(TAxisControlToolEx& tool);

    TAxisDragState dragState() const { return m_state; }
    bool viewfinderShown() const { return m_viewfinderShown; }
    int viewfinderY() const { return m_viewfinderY; }
    // Whether the handles are drawn: always, or on hover when the tool hides them.
    bool handlesShown() const;

    void mouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int x, int y,
                    TShiftState shift);
    // Keys held are those of the last mouse event (the chart asks right after a move).
    void hint(int x, int y, bool& handled, QString& hint) const;
    // Escape during a zoom rectangle: the overlay ends without zooming. True when one ran.
    bool cancelZoom();
    void chartEvent(TToolChartEvent kind, QPainter* canvas);
    void paint(QPainter& canvas);

private:
    void press(TMouseButton button, int x, int y, TShiftState shift, bool& handled);
    void move(int x, int y, TShiftState shift, bool& handled);
    void release(TMouseButton button, int x, int y, TShiftState shift, bool& handled);
    void hover(int x, int y, TShiftState shift, bool& handled);
    void startDrag(TAxisDragState state, int cursor, int grabY, int y);
    void endDrag();
    void drag(int y);
    void dragZoom(int y);
    bool armedBy(TMouseButton button) const;
    bool zoomingBy(TMouseButton button) const;
    void zoomClick(TMouseButton button, int y);
    void zoomToRect(int y);
    void endOverlay();
    void setViewfinder(bool shown, int y);
    void setHoverShown(bool shown);
    void paintOverlay(QPainter& canvas);
    QString hintText(int x, int y) const;
    const AxisHandleImages& images();

    TAxisControlToolEx& m_tool;
    TAxisDragState m_state = TAxisDragState::None;
    TShiftState m_shift = 0; // of the last mouse event
    int m_grab = 0;          // grab point minus the press y
    int m_dragY = 0;         // pointer y plus grab at the last move
    double m_pressDrift = 0;
    int m_pressMarkerTop = 0;
    int m_zoomStartY = 0;
    int m_zoomY = 0;
    bool m_viewfinderShown = false;
    int m_viewfinderY = 0;
    bool m_hoverShown = false;
    std::chrono::steady_clock::time_point m_lastDblClick{};

    AxisHandleImages m_images;
    bool m_imagesMade = false;
    uint32_t m_imagesColor = 0;
    int m_imagesLayout = 0;
};

} // namespace rizud
