#pragma once
// The base of every chart tool: joins the tool list of its chart and receives the chart's
// events, mouse, hints, keys and paint passes through it.

#include "chart/chart_events.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QImage;
class QPainter;

namespace rizud {

class ChartPanel;
class TChartToolsEx;

class TChartCustomToolEx : public QObject {
    Q_OBJECT
public:
    // The owner (a window) frees the tool like any child object.
    explicit TChartCustomToolEx(QObject* owner = nullptr);
    ~TChartCustomToolEx() override;

    ChartPanel* ParentChart() const { return m_chart; }
    bool Visible() const { return m_visible; }
    uint8_t Layer() const { return m_layer; }
    bool EnabledShortCut() const { return m_enabledShortCut; }
    void SetEnabledShortCut(bool value) { m_enabledShortCut = value; }
    const std::vector<TShortCut>& ShortCuts() const { return m_shortCuts; }
    // Registered with the chart's list while the tool has a chart.
    void SetShortCuts(std::vector<TShortCut> shortCuts);
    // The tool list of the parent chart, or none.
    TChartToolsEx* Tools() const;

    virtual void SetParentChart(ChartPanel* value);
    virtual void SetVisible(bool value);
    virtual void SetLayer(uint8_t value);
    // canvas is the tool-layer painter where the event has one; image is the saved chart
    // image of ceOverlayEnd.
    virtual void ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image) {}
    virtual void MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled,
                            int wheelDelta, int x, int y, TShiftState shift)
    {
    }
    virtual void GetHint(int x, int y, bool& handled, QString& hint) {}
    virtual void KeyDown(TShortCut shortCut, bool& handled) {}
    // Draws the tool on the finished chart image.
    virtual void Paint(QPainter& canvas) {}
    // Asks for the tool layer to be repainted.
    virtual void Repaint();
    // Moves the tool to the front of its list (index 0).
    virtual void BringToFront();

private:
    friend class TChartToolsEx; // forgets a dying chart without calling back into it
    ChartPanel* m_chart = nullptr;
    bool m_visible = true;
    uint8_t m_layer = 255;
    bool m_enabledShortCut = true;
    std::vector<TShortCut> m_shortCuts;
};

} // namespace rizud
