/*
 * Keeps each chart's list of tools and routes the chart's events to them in list order. Index 0
 * comes first, so front-most tools see mouse, hint and key input first. of creates the list lazily
 * and stores it as the chart's tool hook. Tools add and remove themselves, and panelDestroying
 * cuts every link so neither side calls the other once the chart is dying. Painting runs from
 * layer 255 down to 0, back to front within a layer. The shortcut tables of all tools are pooled
 * in one vector that can hold duplicates, with a derived list of modifier shortcuts.
 */
#include "chart_tools.h"

#include "chart/chart_cursors.h"
#include "chart/chart_panel.h"
#include "chart_tool.h"

#include <QPainter>

#include <algorithm>
#include <bitset>

namespace rizud {
namespace {

constexpr TShortCut kCtrlA = scCtrl | 'A';
constexpr TShortCut kCtrlC = scCtrl | 'C';
constexpr TShortCut kCtrlV = scCtrl | 'V';
constexpr TShortCut kCtrlX = scCtrl | 'X';

} // namespace

TChartToolsEx::TChartToolsEx(ChartPanel* chart) : m_chart(chart)
{
}

TChartToolsEx::~TChartToolsEx()
{
    panelDestroying();
}

// Returns the existing hook when it is a tool list. A dying chart gets no new list. A new list
// sets the chart's buffer mode at once.
TChartToolsEx* TChartToolsEx::of(ChartPanel* chart)
{
    if (!chart)
        return nullptr;
    if (auto* list = dynamic_cast<TChartToolsEx*>(chart->toolHook()))
        return list;
    if (chart->destroying())
        return nullptr;
    auto list = std::make_unique<TChartToolsEx>(chart);
    TChartToolsEx* raw = list.get();
    chart->setToolHook(std::move(list));
    raw->UpdateBufferMode();
    return raw;
}

TChartCustomToolEx* TChartToolsEx::Items(int index) const
{
    return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int TChartToolsEx::IndexOf(const TChartCustomToolEx* tool) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), tool);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// Deleting a tool normally removes it from the list through its destructor. The erase covers a
// tool that did not, so the loop always ends.
void TChartToolsEx::Clear()
{
    while (!m_items.empty()) {
        TChartCustomToolEx* front = m_items.front();
        delete front; // leaves the list in its destructor
        if (!m_items.empty() && m_items.front() == front)
            m_items.erase(m_items.begin());
    }
}

void TChartToolsEx::add(TChartCustomToolEx* tool)
{
    if (IndexOf(tool) >= 0)
        return;
    m_items.push_back(tool);
    if (!m_chartDestroying)
        UpdateBufferMode();
}

void TChartToolsEx::remove(TChartCustomToolEx* tool)
{
    const int i = IndexOf(tool);
    if (i < 0)
        return;
    m_items.erase(m_items.begin() + i);
    if (!m_chartDestroying)
        UpdateBufferMode();
}

void TChartToolsEx::moveToFront(TChartCustomToolEx* tool)
{
    const int i = IndexOf(tool);
    // The rotation moves the tool at i to index 0 and shifts the tools before it back by one.
    if (i > 0)
        std::rotate(m_items.begin(), m_items.begin() + i, m_items.begin() + i + 1);
}

void TChartToolsEx::SetBufferedPaint(bool value)
{
    if (value != m_bufferedPaint) {
        m_bufferedPaint = value;
        UpdateBufferMode();
    }
}

void TChartToolsEx::SetAutoBuffered(bool value)
{
    if (value != m_autoBuffered) {
        m_autoBuffered = value;
        UpdateBufferMode();
    }
}

void TChartToolsEx::UpdateBufferMode()
{
    if (!m_chart || m_chartDestroying)
        return;
    // In automatic mode the tool layer is on only while some tool is visible; otherwise it follows
    // m_bufferedPaint.
    if (m_autoBuffered && m_bufferedPaint) {
        const bool anyVisible =
            std::any_of(m_items.begin(), m_items.end(), [](const auto* t) { return t->Visible(); });
        m_chart->setToolLayerMode(anyVisible, anyVisible);
    } else {
        m_chart->setToolLayerMode(m_bufferedPaint, true);
    }
}

void TChartToolsEx::SetAutoRepaint(bool value)
{
    // Turning auto repaint off drops a pending request; turning it back on repaints only if one
    // arrived meanwhile.
    if (!value) {
        m_autoRepaint = false;
        m_repaintPending = false;
        return;
    }
    m_autoRepaint = true;
    if (m_repaintPending && m_chart && !m_chartDestroying)
        m_chart->RepaintTools();
}

void TChartToolsEx::requestRepaint()
{
    if (!m_chart || m_chartDestroying)
        return;
    m_repaintPending = true;
    if (m_autoRepaint)
        m_chart->RepaintTools();
}

void TChartToolsEx::SendChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image,
                                   int fromIndex)
{
    for (int i = std::max(fromIndex, 0); i < Count(); ++i) {
        TChartCustomToolEx* tool = m_items[static_cast<size_t>(i)];
        if (tool->Visible())
            tool->ChartEvent(kind, canvas, image);
    }
    // ceMouseTaken goes only to the tools and never to the sink.
    if (kind != TToolChartEvent::ceMouseTaken && m_sink && m_sink->OnChartEvent)
        m_sink->OnChartEvent(kind, canvas, image);
}

void TChartToolsEx::DispatchMouse(TToolMouseEvent kind, TMouseButton button, int wheelDelta, int x,
                                  int y, TShiftState shift)
{
    bool handled = false;
    for (int i = 0; i < Count(); ++i) {
        TChartCustomToolEx* tool = m_items[static_cast<size_t>(i)];
        if (!tool->Visible())
            continue;
        tool->MouseEvent(kind, button, handled, wheelDelta, x, y, shift);
        // Only the first tool that handles the event gets it; tools further back are skipped and
        // informed with ceMouseTaken.
        if (handled) {
            // The tool may have moved itself to the front meanwhile; every tool now behind
            // it learns that the mouse is taken.
            const int at = IndexOf(tool);
            const int behind = (at >= 0 ? at : i) + 1;
            if (behind < Count())
                SendChartEvent(TToolChartEvent::ceMouseTaken, nullptr, nullptr, behind);
            break;
        }
    }
    // A pointer that left every tool gets the chart's own cursor back.
    if (kind == TToolMouseEvent::meMove && !handled && m_chart && !m_chart->mouseCaptured() &&
        m_chart->chartCursor() != crDefault)
        m_chart->setChartCursor(crDefault);
    if (m_sink && m_sink->OnMouseEvent)
        m_sink->OnMouseEvent(kind, button, handled, wheelDelta, x, y, shift);
}

void TChartToolsEx::DispatchHint(int x, int y, QString& hint)
{
    bool handled = false;
    for (int i = 0; i < Count() && !handled; ++i) {
        TChartCustomToolEx* tool = m_items[static_cast<size_t>(i)];
        if (tool->Visible())
            tool->GetHint(x, y, handled, hint);
    }
}

bool TChartToolsEx::DispatchKey(TShortCut shortCut)
{
    // Escape always reaches the tools, even when shortcuts are disabled or Escape is not
    // registered.
    const bool passes =
        (m_shortCutsEnabled && IsShortCutRegistered(shortCut)) || shortCut == vkEscape;
    if (!passes)
        return false;
    bool handled = false;
    for (int i = 0; i < Count() && !handled; ++i) {
        TChartCustomToolEx* tool = m_items[static_cast<size_t>(i)];
        if (tool->Visible() && tool->EnabledShortCut())
            tool->KeyDown(shortCut, handled);
    }
    return handled;
}

void TChartToolsEx::PaintTools(QPainter& canvas)
{
    if (!m_items.empty()) {
        SendChartEvent(TToolChartEvent::ceBeforePaint, &canvas, nullptr, 0);
        std::vector<TChartCustomToolEx*> visible;
        // 256 bits cover every uint8_t layer value.
        std::bitset<256> layers;
        for (auto* tool : m_items) {
            if (tool->Visible()) {
                visible.push_back(tool);
                layers.set(tool->Layer());
            }
        }
        // Layer 255 first, layer 0 last; within a layer the front-most tool goes last.
        for (int layer = 255; layer >= 0; --layer) {
            if (!layers.test(static_cast<size_t>(layer)))
                continue;
            for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
                if ((*it)->Layer() != layer)
                    continue;
                // Saving and restoring around each tool keeps one tool's pen, font and
                // transformation from affecting the next.
                canvas.save();
                (*it)->Paint(canvas);
                canvas.restore();
            }
        }
    }
    // The sink and ceAfterPaint run even when the list is empty.
    if (m_sink && m_sink->OnPaintTools)
        m_sink->OnPaintTools(canvas);
    SendChartEvent(TToolChartEvent::ceAfterPaint, &canvas, nullptr, 0);
}

void TChartToolsEx::RegisterShortCuts(const TShortCut* table, int count)
{
    if (!table || count <= 0)
        return;
    m_shortCuts.insert(m_shortCuts.end(), table, table + count);
    rebuildModifierList();
}

void TChartToolsEx::UnregisterShortCuts(const TShortCut* table, int count)
{
    if (!table || count <= 0)
        return;
    bool removed = false;
    for (int i = 0; i < count; ++i) {
        const auto it = std::find(m_shortCuts.begin(), m_shortCuts.end(), table[i]);
        if (it != m_shortCuts.end()) {
            // Each table entry removes one occurrence, so a shortcut registered by two tools stays
            // until both unregister it.
            m_shortCuts.erase(it);
            removed = true;
        }
    }
    if (removed)
        rebuildModifierList();
}

bool TChartToolsEx::IsShortCutRegistered(TShortCut shortCut) const
{
    return std::find(m_shortCuts.begin(), m_shortCuts.end(), shortCut) != m_shortCuts.end();
}

bool TChartToolsEx::IsModifierShortCut(TShortCut shortCut) const
{
    return std::find(m_modifierShortCuts.begin(), m_modifierShortCuts.end(), shortCut) !=
           m_modifierShortCuts.end();
}

void TChartToolsEx::rebuildModifierList()
{
    // Keys with Shift, Ctrl or Alt, except the four editing keys other controls expect.
    m_modifierShortCuts.clear();
    for (TShortCut sc : m_shortCuts)
        if (sc > 8191 && sc != kCtrlA && sc != kCtrlC && sc != kCtrlV && sc != kCtrlX)
            m_modifierShortCuts.push_back(sc);
}

void TChartToolsEx::colorChanged()
{
    SendChartEvent(TToolChartEvent::ceColorChanged, nullptr, nullptr, 0);
}

void TChartToolsEx::timerFired()
{
    // A timer tick counts as a repaint request and follows the same auto-repaint rule.
    m_repaintPending = true;
    if (m_autoRepaint && m_chart && !m_chartDestroying)
        m_chart->RepaintTools();
}

void TChartToolsEx::panelDestroying()
{
    // Runs at most once, both when the panel reports that it is dying and from this list's
    // destructor.
    if (m_chartDestroying)
        return;
    m_chartDestroying = true;
    // The tools belong to their owners; they only forget the chart, without unregistering
    // or repainting against it.
    for (auto* tool : m_items)
        tool->m_chart = nullptr;
    m_items.clear();
    m_chart = nullptr;
}

} // namespace rizud
