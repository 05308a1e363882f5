#pragma once
// TSelectedToolEx: a selected stretch of a chart's bottom axis, kept as two axis values so it
// stays on the same signal while the view scrolls or zooms. A tinted band over the plot with
// two handles under its bottom edge; the ends move by their handles or by keys, and the tool
// copies its stretch to the clipboard as a picture or a text table.
//
//   auto* stx = new TSelectedToolEx(window);
//   stx->SetParentChart(chart);       // usually taken by the chart's navigation bar
//   stx->OnChange = [] { ... };       // values changed or a drag ended
//   stx->SetSelection(true, 1.0, 2.5);
//   if (stx->HasSelection()) use(stx->SelStart(), stx->SelEnd());

#include "base/color.h"
#include "charttools/chart_tool.h"

#include <QRect>

#include <functional>
#include <vector>

namespace rizud {

class ChartSeries;

// The tool's screen cursor over a handle and while an end moves.
constexpr int crMarkerSel = 200;

class TSelectedToolEx : public TChartCustomToolEx {
    Q_OBJECT
public:
    explicit TSelectedToolEx(QObject* owner = nullptr);
    ~TSelectedToolEx() override;

    // A disabled tool still paints and gives hints, but ignores the mouse and keys.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    bool SelfControlCursor() const { return m_selfControlCursor; }
    void SetSelfControlCursor(bool value) { m_selfControlCursor = value; }
    bool EnabledStretch() const { return m_enabledStretch; }
    void SetEnabledStretch(bool value) { m_enabledStretch = value; }
    bool EnabledCompress() const { return m_enabledCompress; }
    void SetEnabledCompress(bool value) { m_enabledCompress = value; }
    TColor SelectedBrushColor() const { return m_brushColor; }
    void SetSelectedBrushColor(TColor value);
    TColor SelectedPenColor() const { return m_penColor; }
    void SetSelectedPenColor(TColor value);
    TColor SelectedMarkerColor() const { return m_markerColor; }
    void SetSelectedMarkerColor(TColor value);
    int SelectedTransparency() const { return m_transparency; }
    void SetSelectedTransparency(int value);

    bool HasSelection() const { return m_hasSelection; }
    double SelStart() const { return m_selStart; }
    double SelEnd() const { return m_selEnd; }
    double MinLimit() const { return m_minLimit; }
    double MaxLimit() const { return m_maxLimit; }
    // Which end a drag moves: 0 none, 1 the right end, 2 the left end.
    int DragState() const { return int(m_drag); }

    // The selection's values changed, or a drag ended.
    std::function<void()> OnChange;
    // A selection appeared or was cleared.
    std::function<void()> OnChangeSelected;
    // Set by the owner of the view (the navigation bar): show a range, and put the view back.
    std::function<void(double start, double end)> OnSetViewRange;
    std::function<void()> OnRestoreView;
    // The text of a text copy over start .. end; when set it stands in for the table of the
    // chart's series (a window whose series hold only part of its recording reads the source).
    std::function<QString(double start, double end)> OnBuildText;

    // A drag across the plot, begun by the navigation bar: x2 is the end that moves.
    void StartSelection(int x1, int x2);
    // Orders and stores the values. Without force it only moves an existing selection.
    void SetSelection(bool force, double start, double end);
    void Deselect();
    void SetLimits(double min, double max);

    // Clipboard copies of the selected stretch; nothing without a chart or a selection.
    void CopyAsBitmap();
    // The enhanced metafile with an SVG beside it for programs that take no EMF.
    void CopyAsMetafile(bool enhanced = true);
    // A text table of series (empty: the chart's active series but those in exclude).
    void CopyAsText(const std::vector<ChartSeries*>& series = {},
                    const std::vector<ChartSeries*>& exclude = {}, int width = 24,
                    bool xColumn = true, bool header = true, const QString& xTitle = QString());
    // The chart's bottom axis shows the selected stretch while the screen keeps its image.
    void BeginSelectionView();
    void EndSelectionView();
    // The picture rectangle of a copy: the chart, or wider or narrower so that the selected
    // data keeps its on-screen scale.
    QRect GetExportRect() const;

    void MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int wheelDelta, int x,
                    int y, TShiftState shift) override;
    void GetHint(int x, int y, bool& handled, QString& hint) override;
    void KeyDown(TShortCut shortCut, bool& handled) override;
    void Paint(QPainter& canvas) override;

private:
    enum class Moving { None = 0, Right = 1, Left = 2 };
    // Left and right pixel from the values, as painted.
    void updatePixels();
    void valuesFromPixels();
    void fire(const std::function<void()>& handler);
    void setScreenCursor();

    bool m_enabled = true;
    bool m_selfControlCursor = true;
    bool m_enabledStretch = false;
    bool m_enabledCompress = true;
    TColor m_brushColor = 13349287;
    TColor m_penColor = 6956042;
    TColor m_markerColor = 15780518;
    int m_transparency = 70;

    bool m_hasSelection = false;
    double m_selStart = 0;
    double m_selEnd = 0;
    double m_minLimit = 0;
    double m_maxLimit = 1000;
    int m_leftPx = 0;
    int m_rightPx = 0;
    Moving m_drag = Moving::None;
    bool m_grab = false;
    int m_grabOffset = 0;
    // BeginSelectionView without the view's owner: the axis as it was.
    double m_savedMin = 0;
    double m_savedMax = 0;
    bool m_savedLock = false;
    // A copy is being taken: the band stays off the picture.
    bool m_copying = false;
};

} // namespace rizud
