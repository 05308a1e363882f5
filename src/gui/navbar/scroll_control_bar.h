#pragma once
// TChartScrollControlBar: the thin bar under a chart that owns the chart's time axis. It
// keeps the full data range and a view window on it (fractions of the range), and zooms and
// scrolls that window with its buttons, scale menu, scroll bar, keys, the wheel and the mouse
// on the chart.
//
// How a panel uses it:
//   bar->SetChart(chart);                         // drives chart->bottomAxis()
//   bar->SetAxisType(atOsc);                      // atRec: RangeSpan units visible at 1:1
//   bar->SetRange(WindowMode::Centre, 0, 0.02);   // or SetRangeSpan(mode, span, min, max)
//   connect(bar, &TChartScrollControlBar::viewChanged, ...);   // (start, end) fractions
//   bar->SetViewWindow(pos, width); bar->ViewPos(); bar->ViewWidth(); bar->SetZoomStep(i);

#include "axislabels/axis_label_format.h"
#include "base/color.h"
#include "chart/chart_events.h"
#include "chart/chart_panel.h"
#include "charttools/selected_tool.h"
#include "navbar/nav_window.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;

namespace rizud {

struct TEventToolEx;
class TPanelCSCB;

enum TVisibleControlComponent {
    vcZoomButtonOut,
    vcZoomButton,
    vcZoomButtonIn,
    vcFrameButtonFirst,
    vcFrameButtonPrev,
    vcFramePanelNumer,
    vcFrameButtonNext,
    vcFrameButtonEnd,
    vcFrameButtonPlay,
};
enum TEnabledControlComponent {
    ecZoomButtonOut,
    ecZoomButton,
    ecZoomButtonIn,
    ecScrollBar,
    ecFrameButtonFirst,
    ecFrameButtonPrev,
    ecFramePanelNumer,
    ecFrameButtonNext,
    ecFrameButtonEnd,
    ecFrameButtonPlay,
};
// Sets of the components above, one bit per member.
using TControlSet = uint32_t;
constexpr TControlSet controlBit(int member)
{
    return 1u << member;
}
constexpr TControlSet kAllVisibleControls = (1u << 9) - 1;
constexpr TControlSet kDefaultEnabledControls =
    controlBit(ecZoomButtonOut) | controlBit(ecZoomButton) | controlBit(ecZoomButtonIn) |
    controlBit(ecScrollBar);

// The items of the bar's context menu; the copy, export and add items have sub-items 0..2.
enum TPopupMenuItem {
    pmHollowCross,
    pmViewfinder,
    pmSeparator1,
    pmSelectAll,
    pmSelectScreen,
    pmDeselect,
    pmSeparator2,
    pmCopySelect,
    pmCopyScreen,
    pmExportSelect,
    pmExportScreen,
    pmAddSelect,
    pmSeparator3,
    pmSaveSelect,
    pmPrintSelect,
    pmSetup,
};
constexpr TControlSet kAllPopupMenuItems = (1u << 16) - 1;

// What an export from the menu covers; its type is 0 a bitmap, 1 a vector picture, 2 text.
enum TExportRange { erSelect, erScreen };

// The bar's cursors on the chart.
enum NavCursor {
    crHandAxis = 620,
    crHandAxisMove,
    crZoomAxisStart,
    crZoomAxisIn,
    crZoomAxisOut,
    crHollowCross,
    crNoCursor,
};

class TChartScrollControlBar : public QWidget {
    Q_OBJECT
public:
    explicit TChartScrollControlBar(QWidget* parent = nullptr);
    ~TChartScrollControlBar() override;

    ChartPanel* Chart() const { return m_chart; }
    void SetChart(ChartPanel* chart);

    TAxisType AxisType() const { return m_scale.type; }
    void SetAxisType(TAxisType value);
    bool EnableRecZoomOut() const { return m_scale.enableRecZoomOut; }
    void SetEnableRecZoomOut(bool value);
    bool EnabledActionChart() const { return m_enabledActionChart; }
    void SetEnabledActionChart(bool value) { m_enabledActionChart = value; }
    bool EnabledShortCut() const { return m_enabledShortCut; }
    void SetEnabledShortCut(bool value) { m_enabledShortCut = value; }
    TControlSet VisibleControls() const { return m_visible; }
    void SetVisibleControls(TControlSet value);
    TControlSet EnabledControls() const { return m_enabled; }
    void SetEnabledControls(TControlSet value);
    TColor ZoomRectBrusColor() const { return m_zoomBrush; }
    TColor ZoomRectPenColor() const { return m_zoomPen; }
    int ZoomRectTransparency() const { return m_zoomTransparency; }
    void SetZoomRectColors(TColor brush, TColor pen, int transparency);

    // Range and window.
    double RangeMin() const { return m_scale.rangeMin; }
    double RangeMax() const { return m_scale.rangeMax; }
    double RangeSpan() const { return m_scale.rangeSpan; }
    void SetRange(WindowMode mode, double rangeMin, double rangeMax);
    void SetRangeSpan(WindowMode mode, double span, double rangeMin, double rangeMax);
    // The factor a Rescale placement multiplies the present window by.
    void SetRescaleFactor(double value) { m_rescale = value; }
    double ViewPos() const { return m_view.pos; }
    double ViewWidth() const { return m_view.width; }
    void SetViewWindow(double pos, double width);
    int ZoomStep() const { return m_step; }
    void SetZoomStep(int step);
    bool DataPresent() const { return m_dataPresent; }
    // Data present enables selecting and the selection tool.
    void SetDataPresent(bool value);

    // The selection tool that follows the bar's range; a left drag in the plot selects.
    TSelectedToolEx* Selected() const { return m_selected; }
    void SetSelected(TSelectedToolEx* tool);
    // The chart shows start .. end (axis units) while the screen keeps its image, for a picture
    // or data taken from it; EndRangeView puts the view back and repaints. The zoom step stays.
    void BeginRangeView(double start, double end);
    void EndRangeView();

    // Zoom and scroll commands (they check that their control is usable).
    void ZoomIn();
    void ZoomOut();
    void ZoomOneToOne();
    void ScrollLines(int lines);
    void ScrollPages(int pages);
    void ScrollToStart();
    void ScrollToEnd();
    // Shows the whole range, past the table's widest step. The zoom step stays as it was (files
    // keep storing it) and the next zoom goes on from the table.
    void ShowWhole();
    bool ShowsWhole() const { return m_whole; }

    // Frames (0: none).
    uint32_t CurrentFrame() const { return m_currentFrame; }
    uint32_t FrameCount() const { return m_frameCount; }
    void SetFrames(uint32_t current, uint32_t count);
    void SetCurrentFrame(uint32_t value);
    // Auto-repeat of the previous and next buttons, and the play speed (ms).
    int FrameInitialDelay() const { return m_frameInitialDelay; }
    int FrameDelay() const { return m_frameDelay; }
    void SetFrameDelays(int initialDelay, int delay);
    bool Playing() const;
    TPanelCSCB* framePanel() const { return m_framePanel; }

    bool HollowCross() const { return m_hollowCross; }
    void SetHollowCross(bool value);
    bool Viewfinder() const { return m_viewfinder; }
    void SetViewfinder(bool value);

    // Handles one of the bar's shortcuts; false when the key is not the bar's, or is a menu
    // command the bar cannot carry out now (the key then goes on to the window's menu).
    bool HandleShortCut(TShortCut shortCut);
    // Whether the key would act now: one of the bar's keys whose control (or menu item) is
    // visible and enabled, or a modifier key registered by a tool of the bar's chart.
    bool CanUseShortCut(TShortCut shortCut) const;
    // Ends a zoom band being dragged; false when there is none.
    bool CancelZoomRect();
    // The bar's shortcuts as registered in the chart's tool list.
    static const TShortCut* ShortCuts(int* count);

    // Context-menu commands, by menu and by key.
    bool EnabledPopupMenu() const { return m_enabledPopupMenu; }
    void SetEnabledPopupMenu(bool value) { m_enabledPopupMenu = value; }
    TControlSet VisiblePopupMenu() const { return m_visiblePopupMenu; }
    void SetVisiblePopupMenu(TControlSet value) { m_visiblePopupMenu = value & kAllPopupMenuItems; }
    // Whether the menu offers the item (sub: one sub-item, -1 the item itself): its bit in
    // VisiblePopupMenu, and a handler for the items that only fire an event.
    bool MenuItemVisible(TPopupMenuItem item, int sub = -1) const;
    bool MenuItemEnabled(TPopupMenuItem item, int sub = -1) const;
    // Whether the item (sub-item for the submenus) can be carried out now.
    bool MenuCommandEnabled(TPopupMenuItem item, int sub = 0) const;
    // Carries the item out when it is enabled; false otherwise.
    bool MenuCommand(TPopupMenuItem item, int sub = 0);
    // Prepares the shared menu for this bar, fires OnPopupMenu and shows it at the point.
    void PopupMenu(const QPoint& globalPos);

    // The menu's events. An export, add, save, print or setup item without its handler is
    // not offered.
    std::function<void(TExportRange range, int type)> OnExport;
    std::function<void()> OnAddSelectReport;
    std::function<void()> OnAddSelectDatabase;
    std::function<void()> OnAddSelectEtalon;
    std::function<void()> OnSaveSelect;
    std::function<void()> OnPrintSelect;
    std::function<void()> OnSetup;
    std::function<void()> OnPopupMenu;
    // The text a copy of the screen puts on the clipboard; when unset, the table of the chart's
    // series (a window whose series hold only part of its recording reads the source).
    std::function<QString(double min, double max)> OnBuildText;

    // Axis labels and title through the label formats; OnGetLabelValue may change each
    // bottom-axis value before it is formatted.
    const AxisLabelSettings& AxisLabels() const { return m_labels; }
    void SetAxisLabels(const AxisLabelSettings& value);
    const AxisLabelChoice& LabelChoice() const { return m_labelChoice; }
    QString FormatValue(double value, bool withUnit, bool cursor) const;
    void SetOnGetLabelValue(std::function<void(double&)> handler);

    QMenu* scaleMenu() const { return m_scaleMenu; }
    // The zoom band being dragged (plot pixels), empty when none.
    QRect zoomBand() const;
    // A bar in a layout keeps its height and takes the width it is given.
    QSize sizeHint() const override { return {424, 18}; }

signals:
    // The view window changed: its two ends as fractions of the full range.
    void viewChanged(double newMin, double newMax);
    // The range, span, zoom step or window may have changed; comes before viewChanged.
    void scaleChanged();
    void frameChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class MouseAction { None, Pan, ZoomClick, ZoomRect, SelectPending, Selecting };

    void createControls();
    void layoutControls();
    void updateControls();
    void updateScrollBar();
    void updateHints();
    void showScaleMenu();
    void applyStep(int step, WindowMode mode, double anchor);
    int stepBelowWhole() const;
    // The step a zoom in goes to, or -1 when none.
    int zoomInTarget() const;
    void applyWindow(ViewWindow window);
    bool usable(int enabledMember, int visibleMember = -1) const;
    // The context-menu keys: whether the key is one, can act now, and acting on it.
    static bool isMenuShortCut(TShortCut key);
    const std::function<void()>& addHandler(int sub) const;
    bool menuShortCutUsable(TShortCut key) const;
    bool menuShortCut(TShortCut key);
    void applyLabels(double lo, double hi);
    void linkLabels(ChartPanel* chart);

    // Mouse on the chart, painted feedback on its tool layer.
    void chartMouse(TToolMouseEvent kind, TMouseButton button, bool handled, int wheelDelta, int x,
                    int y, TShiftState shift);
    void paintOnChart(QPainter& canvas);
    void finishZoom(TMouseButton button, int x);
    // A left drag at x (chart pixels) may start a selection.
    bool canSelectAt(int x) const;
    // The wheel over the plot: a line, with Ctrl a page; with Shift a zoom step about x.
    void wheelOnPlot(int delta, int x, TShiftState shift);
    void zoomInAbout(double anchor);
    void zoomOutAbout(double anchor);
    void setCursorOnChart(int id);
    void setPlaying(bool on);
    void playTick();

    QPointer<ChartPanel> m_chart;
    QPointer<TSelectedToolEx> m_selected;
    // The window and lock the selection's view replaced, while a copy takes its picture.
    ViewWindow m_savedView;
    bool m_savedLock = false;
    std::unique_ptr<TEventToolEx> m_sink;
    NavScale m_scale;
    ViewWindow m_view;
    int m_step = kZoomOneToOne;
    bool m_whole = false; // ShowWhole's view, until the next step or window
    double m_rescale = 0;
    bool m_dataPresent = false;
    bool m_enabledActionChart = true;
    bool m_enabledShortCut = true;
    TControlSet m_visible = kAllVisibleControls;
    TControlSet m_enabled = kDefaultEnabledControls;
    TControlSet m_enabledBeforeDisable = kDefaultEnabledControls;
    TColor m_zoomBrush = 13349287;
    TColor m_zoomPen = 6956042;
    int m_zoomTransparency = 70;
    uint32_t m_currentFrame = 0;
    uint32_t m_frameCount = 0;
    bool m_hollowCross = false;
    bool m_viewfinder = false;
    QPoint m_mouse{-1, -1};
    bool m_enabledPopupMenu = true;
    TControlSet m_visiblePopupMenu = kAllPopupMenuItems;
    AxisLabelSettings m_labels;
    AxisLabelChoice m_labelChoice;
    std::function<void(double&)> m_onGetLabelValue;

    MouseAction m_action = MouseAction::None;
    TMouseButton m_actionButton = TMouseButton::mbLeft;
    int m_actionX = 0;
    int m_actionNowX = 0;
    double m_actionPos = 0;
    int m_wheelRest = 0; // eighths of a degree short of a whole notch

    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_scaleButton = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_prev = nullptr;
    TPanelCSCB* m_framePanel = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QToolButton* m_play = nullptr;
    QTimer m_playTimer;
    int m_frameInitialDelay = 400;
    int m_frameDelay = 80;
    QMenu* m_scaleMenu = nullptr;
    bool m_updatingScrollBar = false;
};

} // namespace rizud
