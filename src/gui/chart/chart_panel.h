#pragma once
// The chart panel: plot rectangle, axes, fast line series, a back buffer with the rendered
// chart and a kept tool layer on which the tools repaint without re-rendering the series.

#include "base/color.h"
#include "chart_axis.h"
#include "chart_events.h"
#include "chart_series.h"

#include <QImage>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace rizud {

class ChartToolHook;

class ChartPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChartPanel(QWidget* parent = nullptr);
    ~ChartPanel() override;

    // Axes in list order: the six built-in ones, then the custom axes as they were added.
    int axisCount() const { return static_cast<int>(m_axes.size()); }
    ChartAxis* axisAt(int index) const;
    int axisIndex(const ChartAxis* axis) const; // -1 when not an axis of this chart
    ChartAxis* axis(ChartAxisKind kind) const;
    ChartAxis* leftAxis() const { return axis(ChartAxisKind::Left); }
    ChartAxis* topAxis() const { return axis(ChartAxisKind::Top); }
    ChartAxis* rightAxis() const { return axis(ChartAxisKind::Right); }
    ChartAxis* bottomAxis() const { return axis(ChartAxisKind::Bottom); }
    ChartAxis* addCustomAxis();
    // Series drawn against the axis fall back to the left axis.
    void removeCustomAxis(ChartAxis* axis);
    // Drawing order (last drawn on top); separate from the list order that names rely on.
    const std::vector<ChartAxis*>& axisDrawOrder() const { return m_drawOrder; }
    void moveAxisToTop(ChartAxis* axis);
    // Draws the visible vertical axes again onto the kept chart image (an axis brought to
    // the top shows over the others) and marks the tool layer dirty.
    void redrawVerticalAxes();

    int seriesCount() const { return static_cast<int>(m_series.size()); }
    ChartSeries* seriesAt(int index) const;
    ChartSeries* addSeries();
    void removeSeries(ChartSeries* series);

    TColor color() const { return m_color; }
    // Tells the tools (ceColorChanged) before the chart is drawn anew.
    void setColor(TColor value);
    TColor frameColor() const { return m_frameColor; }
    void setFrameColor(TColor value);
    // Least distance of the plot from the panel's edges; labels may widen it.
    void setPlotMargins(const QMargins& margins);
    // The plot rectangle as of the last layout.
    QRect plotRect() const { return m_plot; }
    // Lays the chart out for its present size without drawing.
    void updateLayout();
    void setAxisLabelHandler(std::function<void(const ChartAxis&, double&, QString&)> handler);
    // The label text drawn for value on axis (step: the label step), after the handler.
    QString axisLabel(const ChartAxis& axis, double value, double step) const;

    // Hints: the chart's own text is kept apart from what the tools make of it.
    bool showHints() const { return m_showHints; }
    void setShowHints(bool value) { m_showHints = value; }
    const QString& chartHint() const { return m_chartHint; }
    void setChartHint(const QString& value) { m_chartHint = value; }
    const QString& shownHint() const { return m_shownHint; }

    // The tool list; the panel owns it for its whole life.
    ChartToolHook* toolHook() const { return m_toolHook.get(); }
    void setToolHook(std::unique_ptr<ChartToolHook> hook);
    bool destroying() const { return m_destroying; }
    // Tool layer repaint: from the kept image when a layer is kept, else a full render.
    void RepaintTools();
    bool keepsToolLayer() const { return m_keepToolLayer; }
    bool hasToolLayerImage() const { return !m_toolLayer.isNull(); }
    void setToolLayerMode(bool keep, bool freeWhenNotKept);
    // A one-shot timer for tools that coalesce their repaints; false when none could start.
    bool startToolTimer(int milliseconds);

    // While locked, requests to redraw the chart are ignored (the screen keeps its image).
    bool invalidationLocked() const { return m_invalidationLocked; }
    void setInvalidationLocked(bool value) { m_invalidationLocked = value; }
    void invalidateChart();
    void axisChanged(ChartAxis* axis);

    void captureMouse();
    void releaseMouseCapture();
    bool mouseCaptured() const { return m_mouseCaptured; }
    int chartCursor() const { return m_cursorId; }
    void setChartCursor(int cursorId);

    // The image that goes to the screen: renders the chart when needed and applies the tool
    // layer rules. Public so that benchmarks and exports can run it without a screen.
    const QImage& composeFrame();
    // The chart and its tools at the panel's size, for bitmap export and the clipboard.
    QImage renderImage();
    // The same onto any paint device (SVG, EMF) through its painter.
    void renderTo(QPainter& painter);
    // Drawn at another size (a picture that keeps a selection's on-screen scale); the layout
    // on screen stays as it was.
    void renderTo(QPainter& painter, const QSize& size);
    // How many times the series were rendered into the back buffer (a repaint statistic).
    int renderCount() const { return m_renderCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void renderChart(QPainter& painter, const QSize& size);
    void drawAxis(QPainter& painter, const ChartAxis& axis);
    void drawGrid(QPainter& painter, const ChartAxis& axis);
    void layoutAxes(const QSize& size);
    int labelWidth(const ChartAxis& axis) const;
    void forwardMouse(TToolMouseEvent kind, TMouseButton button, int wheelDelta, QPoint pos,
                      TShiftState shift);
    void updateHint(QPoint pos);

    std::vector<std::unique_ptr<ChartAxis>> m_axes;
    std::vector<ChartAxis*> m_drawOrder;
    std::vector<std::unique_ptr<ChartSeries>> m_series;
    std::unique_ptr<ChartToolHook> m_toolHook;
    std::function<void(const ChartAxis&, double&, QString&)> m_labelHandler;

    TColor m_color = rgbColor(255, 255, 255);
    TColor m_frameColor = rgbColor(128, 128, 128);
    QMargins m_margins{8, 8, 8, 8};
    QRect m_plot;

    QImage m_backBuffer;
    QImage m_toolLayer;
    bool m_chartDirty = true;
    bool m_toolsDirty = true;
    bool m_keepToolLayer = true;
    bool m_freeToolLayer = true;
    bool m_shownOnce = false;
    bool m_invalidationLocked = false;
    bool m_destroying = false;
    bool m_mouseCaptured = false;
    bool m_showHints = true;
    bool m_leftPressed = false;
    int m_toolTimer = 0;
    int m_cursorId = 0;
    int m_renderCount = 0;
    QString m_chartHint;
    QString m_shownHint;
};

} // namespace rizud
