#pragma once
// The tool list of one chart panel: hands the panel's events to its tools in a fixed order,
// keeps the registered shortcuts and paints the tools layer by layer.

#include "chart/chart_tool_hook.h"

#include <QString>

#include <functional>
#include <vector>

class QImage;

namespace rizud {

class ChartPanel;
class TChartCustomToolEx;

// An extra receiver of the chart's events, installed by the chart's navigation bar.
struct TEventToolEx {
    std::function<void(TToolChartEvent kind, QPainter* canvas, const QImage* image)> OnChartEvent;
    std::function<void(TToolMouseEvent kind, TMouseButton button, bool& handled, int wheelDelta,
                       int x, int y, TShiftState shift)>
        OnMouseEvent;
    std::function<void(QPainter& canvas)> OnPaintTools;
};

class TChartToolsEx final : public ChartToolHook {
public:
    explicit TChartToolsEx(ChartPanel* chart);
    ~TChartToolsEx() override;

    // The list of a chart, created and installed on first use.
    static TChartToolsEx* of(ChartPanel* chart);

    ChartPanel* Chart() const { return m_chart; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TChartCustomToolEx* Items(int index) const;
    int IndexOf(const TChartCustomToolEx* tool) const;
    // Frees the tools one by one, always the front one.
    void Clear();

    TEventToolEx* EventSink() const { return m_sink; }
    void SetEventSink(TEventToolEx* sink) { m_sink = sink; }
    bool BufferedPaint() const { return m_bufferedPaint; }
    void SetBufferedPaint(bool value);
    bool AutoBuffered() const { return m_autoBuffered; }
    void SetAutoBuffered(bool value);
    bool AutoRepaint() const { return m_autoRepaint; }
    // False suspends repaints (they are only noted); True resumes and repaints once if
    // anything asked meanwhile.
    void SetAutoRepaint(bool value);
    bool RepaintPending() const { return m_repaintPending; }
    void SetRepaintPending(bool value) { m_repaintPending = value; }
    bool KeyRouting() const { return m_keyRouting; }
    void SetKeyRouting(bool value) { m_keyRouting = value; }
    bool ShortCutsEnabled() const { return m_shortCutsEnabled; }
    void SetShortCutsEnabled(bool value) { m_shortCutsEnabled = value; }
    const std::vector<TShortCut>& ShortCutList() const { return m_shortCuts; }
    const std::vector<TShortCut>& ModifierShortCutList() const { return m_modifierShortCuts; }

    void SendChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image, int fromIndex);
    void DispatchMouse(TToolMouseEvent kind, TMouseButton button, int wheelDelta, int x, int y,
                       TShiftState shift);
    void DispatchHint(int x, int y, QString& hint);
    bool DispatchKey(TShortCut shortCut);
    void PaintTools(QPainter& canvas);

    void RegisterShortCuts(const TShortCut* table, int count);
    void UnregisterShortCuts(const TShortCut* table, int count);
    bool IsShortCutRegistered(TShortCut shortCut) const;
    bool IsModifierShortCut(TShortCut shortCut) const;
    void UpdateBufferMode();

    // Used by the tools when they join, leave or move to the front.
    void add(TChartCustomToolEx* tool);
    void remove(TChartCustomToolEx* tool);
    void moveToFront(TChartCustomToolEx* tool);
    // Repaint request of a tool: noted, and carried out unless suspended.
    void requestRepaint();

private:
    // ChartToolHook: what the panel calls, handed to the list's own operations.
    void mouseEvent(TToolMouseEvent kind, TMouseButton button, int wheelDelta, int x, int y,
                    TShiftState shift) override
    {
        DispatchMouse(kind, button, wheelDelta, x, y, shift);
    }
    void hintAt(int x, int y, QString& hint) override { DispatchHint(x, y, hint); }
    bool keyDown(TShortCut shortCut) override { return DispatchKey(shortCut); }
    void paintTools(QPainter& canvas) override { PaintTools(canvas); }
    void colorChanged() override;
    void timerFired() override;
    bool routesKeys() const override { return m_keyRouting; }
    void panelDestroying() override;

    void rebuildModifierList();

    ChartPanel* m_chart;
    std::vector<TChartCustomToolEx*> m_items;
    TEventToolEx* m_sink = nullptr;
    bool m_bufferedPaint = true;
    bool m_autoBuffered = true;
    bool m_autoRepaint = true;
    bool m_repaintPending = false;
    bool m_keyRouting = true;
    bool m_shortCutsEnabled = true;
    bool m_chartDestroying = false;
    std::vector<TShortCut> m_shortCuts;
    std::vector<TShortCut> m_modifierShortCuts;
};

// Suspends the list's repaints for a scope; at its end they resume (with one repaint if any
// was asked meanwhile) when they were running before.
class AutoRepaintPause {
public:
    explicit AutoRepaintPause(TChartToolsEx* list)
        : m_list(list), m_resume(list && list->AutoRepaint())
    {
        if (m_list)
            m_list->SetAutoRepaint(false);
    }
    ~AutoRepaintPause()
    {
        if (m_resume)
            m_list->SetAutoRepaint(true);
    }
    AutoRepaintPause(const AutoRepaintPause&) = delete;
    AutoRepaintPause& operator=(const AutoRepaintPause&) = delete;

private:
    TChartToolsEx* m_list;
    bool m_resume;
};

} // namespace rizud
