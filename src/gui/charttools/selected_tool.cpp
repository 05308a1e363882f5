/*
 * Keeps one selection of bottom-axis values (start never above end) and mirrors it in pixel ends
 * that are recomputed from the axis before hit tests and painting. A left press on an end handle
 * restarts the selection anchored at the opposite end; each move turns the pointer into the new
 * moving end through selection::dragTo, and the left release ends the drag, clearing a selection
 * narrower than kLeastWidth pixels. Keys get a new range from selection::keyRange and store it
 * through SetSelection. Copies run between BeginSelectionView and EndSelectionView, during which
 * Paint draws nothing.
 */
#include "charttools/selected_tool.h"

#include "chart/alpha_fill.h"
#include "chart/chart_axis.h"
#include "chart/chart_cursors.h"
#include "chart/chart_export.h"
#include "chart/chart_panel.h"
#include "chart/key_codes.h"
#include "chart/qt_color.h"
#include "charttools/chart_helpers.h"
#include "charttools/charttools_texts.h"
#include "charttools/selection_rules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

constexpr int kLeastWidth = 5; // a drag that ends narrower clears the selection

void registerSelectionCursor()
{
    // The static's initialiser runs once per process, so the cursor is registered only once
    // however many tools are built.
    static const bool done = [] {
        registerChartCursor(crMarkerSel, QCursor(Qt::SizeHorCursor), QStringLiteral("MARKER_SEL"));
        return true;
    }();
    (void)done;
}

selection::PlotEdges edgesOf(const QRect& plot)
{
    return {plot.left(), plot.top(), plot.right(), plot.bottom()};
}

} // namespace

TSelectedToolEx::TSelectedToolEx(QObject* owner) : TChartCustomToolEx(owner)
{
    registerSelectionCursor();
    SetLayer(0);
    SetShortCuts({selection::kShiftLeft, selection::kShiftRight, selection::kCtrlRight,
                  selection::kCtrlLeft, selection::kSelectAll, selection::kSelectScreen,
                  selection::kDeselect});
}

TSelectedToolEx::~TSelectedToolEx() = default;

void TSelectedToolEx::SetSelectedBrushColor(TColor value)
{
    if (value != m_brushColor) {
        m_brushColor = value;
        // Without a selection nothing of these colours is on screen, so no repaint.
        if (m_hasSelection)
            Repaint();
    }
}

void TSelectedToolEx::SetSelectedPenColor(TColor value)
{
    if (value != m_penColor) {
        m_penColor = value;
        if (m_hasSelection)
            Repaint();
    }
}

void TSelectedToolEx::SetSelectedMarkerColor(TColor value)
{
    if (value != m_markerColor) {
        m_markerColor = value;
        if (m_hasSelection)
            Repaint();
    }
}

void TSelectedToolEx::SetSelectedTransparency(int value)
{
    value = std::clamp(value, 0, 100);
    if (value != m_transparency) {
        m_transparency = value;
        if (m_hasSelection)
            Repaint();
    }
}

void TSelectedToolEx::fire(const std::function<void()>& handler)
{
    if (handler)
        handler();
}

void TSelectedToolEx::updatePixels()
{
    if (ChartPanel* chart = ParentChart()) {
        const ChartAxis* axis = chart->bottomAxis();
        // Pixels follow the values: after the axis scrolls or zooms, the ends move with the
        // recording.
        m_leftPx = axis->calcPosValue(m_selStart);
        m_rightPx = axis->calcPosValue(m_selEnd);
    }
}

void TSelectedToolEx::valuesFromPixels()
{
    if (ChartPanel* chart = ParentChart()) {
        const ChartAxis* axis = chart->bottomAxis();
        m_selStart = axis->calcPosPoint(m_leftPx);
        m_selEnd = axis->calcPosPoint(m_rightPx);
        // The swap keeps start at or below end when pixel order and value order disagree.
        if (m_selStart > m_selEnd)
            std::swap(m_selStart, m_selEnd);
    }
}

void TSelectedToolEx::StartSelection(int x1, int x2)
{
    if (!ParentChart())
        return;
    // x1 is the anchored end and x2 the moving one. Example: StartSelection(100, 40) gives left
    // 40, right 100 and a moving left end.
    m_leftPx = std::min(x1, x2);
    m_rightPx = std::max(x1, x2);
    m_drag = x1 < x2 ? Moving::Right : Moving::Left;
    m_grab = false;
    valuesFromPixels();
    m_hasSelection = true;
    // Fires on every start, even when a selection already existed.
    fire(OnChangeSelected);
    // The rest of this drag reaches the tool first.
    BringToFront();
    Repaint();
}

void TSelectedToolEx::SetSelection(bool force, double start, double end)
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    if (start > end)
        std::swap(start, end);
    // Without force, an unchanged range does nothing; with force it always stores, repaints and
    // fires.
    if (!force && start == m_selStart && end == m_selEnd)
        return;
    m_selStart = start;
    m_selEnd = end;
    // Only a forced call makes a selection appear. An unforced one on no selection stores the
    // values unseen but still fires OnChange.
    if (force && !m_hasSelection) {
        m_hasSelection = true;
        fire(OnChangeSelected);
    }
    if (m_hasSelection)
        Repaint();
    fire(OnChange);
}

void TSelectedToolEx::Deselect()
{
    if (!m_hasSelection)
        return;
    m_hasSelection = false;
    Repaint();
    fire(OnChangeSelected);
    fire(OnChange);
}

// Stored as given; the drag clamps to their pixels and the keys receive them.
void TSelectedToolEx::SetLimits(double min, double max)
{
    m_minLimit = min;
    m_maxLimit = max;
}

// ---- views and copies

void TSelectedToolEx::BeginSelectionView()
{
    ChartPanel* chart = ParentChart();
    if (!chart)
        return;
    // Set before either branch, so Paint stays silent until EndSelectionView clears it. The
    // owner's range is used only when both callbacks exist; with one or none, the axis itself is
    // moved.
    m_copying = true;
    if (OnSetViewRange && OnRestoreView) {
        OnSetViewRange(m_selStart, m_selEnd);
        return;
    }
    ChartAxis* axis = chart->bottomAxis();
    m_savedMin = axis->minimum();
    m_savedMax = axis->maximum();
    // The lock is saved and set so the axis change does not invalidate the chart. EndSelectionView
    // restores both; the two calls must come in pairs.
    m_savedLock = chart->invalidationLocked();
    chart->setInvalidationLocked(true);
    axis->setMinMax(m_selStart, m_selEnd);
}

void TSelectedToolEx::EndSelectionView()
{
    ChartPanel* chart = ParentChart();
    if (!chart)
        return;
    m_copying = false;
    if (OnSetViewRange && OnRestoreView) {
        OnRestoreView();
        return;
    }
    chart->bottomAxis()->setMinMax(m_savedMin, m_savedMax);
    chart->setInvalidationLocked(m_savedLock);
    chart->invalidateChart();
}

QRect TSelectedToolEx::GetExportRect() const
{
    ChartPanel* chart = ParentChart();
    if (!chart)
        return {};
    const ChartAxis* axis = chart->bottomAxis();
    const int left = axis->calcPosValue(m_selStart);
    const int right = axis->calcPosValue(m_selEnd);
    // Width from selection::exportWidth given the selection's pixel span, plot width, chart width
    // and whether stretching or compressing is enabled; the height is always the chart's.
    const int width = selection::exportWidth(left, right, chart->plotRect().width(), chart->width(),
                                             m_enabledStretch, m_enabledCompress);
    return QRect(0, 0, width, chart->height());
}

void TSelectedToolEx::CopyAsBitmap()
{
    ChartPanel* chart = ParentChart();
    if (!chart || !m_hasSelection)
        return;
    // The rectangle keeps the selection's on-screen scale, so it is taken before the view moves.
    const QRect rect = GetExportRect();
    BeginSelectionView();
    QGuiApplication::clipboard()->setMimeData(chartPictureMimeData(*chart, rect.size(), false));
    EndSelectionView();
}

void TSelectedToolEx::CopyAsMetafile(bool)
{
    ChartPanel* chart = ParentChart();
    if (!chart || !m_hasSelection)
        return;
    // Same order as CopyAsBitmap: size taken from the current view, then the picture made over the
    // selection view.
    const QRect rect = GetExportRect();
    BeginSelectionView();
    QGuiApplication::clipboard()->setMimeData(chartPictureMimeData(*chart, rect.size(), true));
    EndSelectionView();
}

void TSelectedToolEx::CopyAsText(const std::vector<ChartSeries*>& series,
                                 const std::vector<ChartSeries*>& exclude, int width, bool xColumn,
                                 bool header, const QString& xTitle)
{
    ChartPanel* chart = ParentChart();
    if (!chart || !m_hasSelection)
        return;
    // When the owner builds the text, it takes priority and series and exclude are not used.
    if (OnBuildText) {
        // The text comes from the recording itself; the chart's view need not move.
        QGuiApplication::clipboard()->setText(OnBuildText(m_selStart, m_selEnd));
        return;
    }
    const std::vector<ChartSeries*> list =
        series.empty() ? ActiveSeriesList(chart, exclude) : series;
    BeginSelectionView();
    CopyTextTable(list, xTitle, header, width, xColumn, m_selStart, m_selEnd);
    EndSelectionView();
}

// ---- mouse, hints and keys

void TSelectedToolEx::setScreenCursor()
{
    // The chart's cursor is the one shown over it; the capture keeps it during a drag.
    if (ChartPanel* chart = ParentChart())
        chart->setChartCursor(chart->chartCursor());
}

void TSelectedToolEx::MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int,
                                 int x, int y, TShiftState)
{
    ChartPanel* chart = ParentChart();
    if (!chart || !m_enabled)
        return;
    const QRect plot = chart->plotRect();
    switch (kind) {
    case TToolMouseEvent::meDown: {
        // During a running drag any press is reported as handled and the drag goes on.
        handled = m_drag != Moving::None;
        if (button != TMouseButton::mbLeft || m_drag != Moving::None)
            return;
        updatePixels();
        const selection::Handle hit =
            m_hasSelection ? selection::hitTest(m_leftPx, m_rightPx, edgesOf(plot), x, y)
                           : selection::Handle::None;
        // Grabbing an end restarts the selection with the other end anchored. Left handle:
        // StartSelection(right, left) moves the left end.
        if (hit != selection::Handle::None) {
            chart->setChartCursor(crMarkerSel);
            const bool left = hit == selection::Handle::Left;
            if (left)
                StartSelection(m_rightPx, m_leftPx);
            else
                StartSelection(m_leftPx, m_rightPx);
            m_grab = true;
            // Keeps the end from jumping to the pointer. Example: left end 200, press at 203,
            // offset -3; a move to 250 puts the end at 247.
            m_grabOffset = (left ? m_leftPx : m_rightPx) - x;
            handled = true;
        }
        if (m_selfControlCursor) {
            setScreenCursor();
            chart->captureMouse();
        }
        return;
    }
    case TToolMouseEvent::meMove:
        if (m_drag != Moving::None) {
            int px = x + (m_grab ? m_grabOffset : 0);
            const ChartAxis* axis = chart->bottomAxis();
            selection::Ends ends{m_leftPx, m_rightPx,
                                 m_drag == Moving::Right ? selection::Moving::Right
                                                         : selection::Moving::Left};
            // Limits go in as pixels. dragTo may let the moving end cross the anchor, so the
            // returned side becomes the new moving end.
            ends = selection::dragTo(ends, px, axis->calcPosValue(m_minLimit),
                                     axis->calcPosValue(m_maxLimit));
            m_leftPx = ends.left;
            m_rightPx = ends.right;
            m_drag = ends.moving == selection::Moving::Right ? Moving::Right : Moving::Left;
            valuesFromPixels();
            Repaint();
            handled = true;
        } else if (!chart->mouseCaptured() && m_hasSelection) {
            updatePixels();
            if (selection::hitTest(m_leftPx, m_rightPx, edgesOf(plot), x, y) !=
                selection::Handle::None) {
                chart->setChartCursor(crMarkerSel);
                handled = true;
            }
        }
        if (m_selfControlCursor && m_drag != Moving::None)
            setScreenCursor();
        return;
    case TToolMouseEvent::meUp:
        if (m_drag == Moving::None)
            return;
        handled = true;
        // A release of another button leaves the drag running.
        if (button != TMouseButton::mbLeft)
            return; // the drag goes on
        // Example: ends at 100 and 103 are 3 pixels apart, below 5, so the selection is cleared.
        if (m_rightPx - m_leftPx < kLeastWidth)
            Deselect();
        m_drag = Moving::None;
        m_grab = false;
        chart->releaseMouseCapture();
        fire(OnChange);
        return;
    default:
        return;
    }
}

void TSelectedToolEx::GetHint(int x, int y, bool& handled, QString& hint)
{
    ChartPanel* chart = ParentChart();
    if (!chart || !m_hasSelection)
        return;
    selection::Handle part = selection::Handle::None;
    // During a drag the hint names the moving end without a hit test.
    if (m_drag == Moving::Left)
        part = selection::Handle::Left;
    else if (m_drag == Moving::Right)
        part = selection::Handle::Right;
    else {
        updatePixels();
        part = selection::hitTest(m_leftPx, m_rightPx, edgesOf(chart->plotRect()), x, y);
    }
    if (part == selection::Handle::None)
        return;
    const bool left = part == selection::Handle::Left;
    // The left-end hint shows kShiftLeft and kShiftRight, the right-end hint kCtrlRight and
    // kCtrlLeft.
    hint =
        QString::fromUtf8(left ? tools_text::SelectionLeftHint : tools_text::SelectionRightHint) +
        QStringLiteral(" (") + shortCutText(left ? selection::kShiftLeft : selection::kCtrlRight) +
        QStringLiteral(", ") + shortCutText(left ? selection::kShiftRight : selection::kCtrlLeft) +
        QStringLiteral(")");
    handled = true;
}

void TSelectedToolEx::KeyDown(TShortCut key, bool& handled)
{
    ChartPanel* chart = ParentChart();
    // Escape is never consumed here, so other handlers receive it.
    if (!chart || key == vkEscape || !m_enabled || !selection::isSelectionKey(key))
        return;
    // Without a selection only the keys that force one (such as select-all) act.
    if (!m_hasSelection && !selection::keyForces(key))
        return;
    handled = true;
    if (key == selection::kDeselect) {
        Deselect();
        return;
    }
    const ChartAxis* axis = chart->bottomAxis();
    selection::KeyInput in;
    in.selection = {m_selStart, m_selEnd};
    in.axis = {axis->minimum(), axis->maximum()};
    in.limits = {m_minLimit, m_maxLimit};
    in.hasSelection = m_hasSelection;
    selection::Range r;
    // The key's own forcing rule goes to SetSelection, so select keys create a selection while
    // shift keys only move an existing one.
    if (selection::keyRange(key, in, r))
        SetSelection(selection::keyForces(key), r.start, r.end);
}

// ---- painting

void TSelectedToolEx::Paint(QPainter& canvas)
{
    ChartPanel* chart = ParentChart();
    // Skipped during a copy so the strip does not appear in the exported picture.
    if (!chart || !m_hasSelection || m_copying)
        return;
    updatePixels();
    const QRect plot = chart->plotRect();
    int a = 0, b = 0;
    // a and b are the strip's columns as clipped to the plot; false leaves nothing to draw.
    if (!selection::stripColumns(m_leftPx, m_rightPx, edgesOf(plot), a, b))
        return;
    // The strip: columns a .. b, rows from just under the plot's top edge to the handles.
    const int w = b - a + 1;
    // Example: plot top 20, bottom 220 gives h 206 from y 21. The bottom line is at y 219, the
    // handle triangles fill y 220..225, and their shadow lies at 226, below the plot.
    const int h = plot.bottom() - plot.top() + 6;
    canvas.translate(a, plot.top() + 1);
    canvas.setClipRect(QRect(0, 0, w, h));
    AlphaFill(canvas, QRect(QPoint(1, 1), QPoint(w - 1, h - 8)), m_brushColor, m_transparency);
    const QColor pen = toQColor(m_penColor);
    const QColor marker = toQColor(m_markerColor);
    const QColor shadow = toQColor(ScaleColor(m_markerColor, 50));
    canvas.setPen(pen);
    canvas.drawLine(0, 0, w - 1, 0);
    canvas.drawLine(0, h - 8, w - 1, h - 8);
    // An end scrolled out of the plot gets no handle. Its vertical edge is drawn only when that
    // end is not clipped at the plot edge.
    if (m_leftPx >= plot.left()) {
        if (a > plot.left())
            canvas.drawLine(0, 0, 0, h - 7);
        canvas.setPen(marker);
        canvas.setBrush(marker);
        canvas.drawPolygon(QPolygon({QPoint(0, h - 7), QPoint(0, h - 2), QPoint(5, h - 2)}));
        canvas.setPen(shadow);
        canvas.drawLine(0, h - 1, 7, h - 1);
    }
    if (m_rightPx <= plot.right()) {
        canvas.setPen(pen);
        if (b < plot.right())
            canvas.drawLine(w - 1, 0, w - 1, h - 7);
        canvas.setPen(marker);
        canvas.setBrush(marker);
        canvas.drawPolygon(
            QPolygon({QPoint(w - 2, h - 7), QPoint(w - 7, h - 2), QPoint(w - 2, h - 2)}));
        canvas.setPen(shadow);
        canvas.drawLine(w - 7, h - 1, w - 1, h - 1);
        canvas.drawLine(w - 1, h - 1, w - 1, h - 7);
    }
}

} // namespace rizud
