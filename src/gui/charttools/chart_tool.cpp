/*
 * Links a chart tool to its chart's tool list. The tool joins and leaves the list when its parent
 * chart changes, registers its shortcut table with that list and asks it for repaints. The list is
 * looked up through TChartToolsEx::of on every call, and of creates it on first use, so the tool
 * keeps only the chart pointer.
 */
#include "chart_tool.h"

#include "chart/chart_panel.h"
#include "chart_tools.h"

namespace rizud {

TChartCustomToolEx::TChartCustomToolEx(QObject* owner) : QObject(owner)
{
}

TChartCustomToolEx::~TChartCustomToolEx()
{
    // A chart that is being torn down has already set m_chart to null through panelDestroying, so
    // the tool skips the list.
    if (!m_chart)
        return;
    TChartToolsEx* list = Tools();
    if (!list)
        return;
    list->remove(this);
    // While the chart is dying, the tool only leaves the list; repainting and unregistering its
    // shortcuts are skipped.
    if (!m_chart->destroying()) {
        Repaint();
        list->UnregisterShortCuts(m_shortCuts.data(), static_cast<int>(m_shortCuts.size()));
    }
}

TChartToolsEx* TChartCustomToolEx::Tools() const
{
    return m_chart ? TChartToolsEx::of(m_chart) : nullptr;
}

// The old table is unregistered before it is replaced, so the pooled shortcut list loses exactly
// its entries; without a chart, the table is only stored.
void TChartCustomToolEx::SetShortCuts(std::vector<TShortCut> shortCuts)
{
    TChartToolsEx* list = Tools();
    if (list)
        list->UnregisterShortCuts(m_shortCuts.data(), static_cast<int>(m_shortCuts.size()));
    m_shortCuts = std::move(shortCuts);
    if (list)
        list->RegisterShortCuts(m_shortCuts.data(), static_cast<int>(m_shortCuts.size()));
}

void TChartCustomToolEx::SetParentChart(ChartPanel* value)
{
    if (value == m_chart)
        return;
    // The tool leaves the old chart, and that chart repaints without it, before the tool joins the
    // new chart and repaints there.
    if (m_chart) {
        TChartToolsEx* old = Tools();
        old->remove(this);
        old->UnregisterShortCuts(m_shortCuts.data(), static_cast<int>(m_shortCuts.size()));
        Repaint();
    }
    m_chart = value;
    if (m_chart) {
        TChartToolsEx* list = Tools();
        list->add(this);
        list->RegisterShortCuts(m_shortCuts.data(), static_cast<int>(m_shortCuts.size()));
        Repaint();
    }
}

void TChartCustomToolEx::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    // Whether a tool layer is worth keeping depends on how many tools show.
    if (TChartToolsEx* list = Tools())
        list->UpdateBufferMode();
    Repaint();
}

void TChartCustomToolEx::SetLayer(uint8_t value)
{
    if (value == m_layer)
        return;
    m_layer = value;
    Repaint();
}

void TChartCustomToolEx::Repaint()
{
    if (TChartToolsEx* list = Tools())
        list->requestRepaint();
}

void TChartCustomToolEx::BringToFront()
{
    TChartToolsEx* list = Tools();
    // Index 0 is already the front, so only a tool further back causes a move and a repaint.
    if (list && list->IndexOf(this) > 0) {
        list->moveToFront(this);
        Repaint();
    }
}

} // namespace rizud
