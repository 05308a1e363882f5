#pragma once
// TCustomAxisPrmBox: the common part of the three small boxes an axis control tool keeps next
// to its axis. It places a box beside the axis the first time it shows, takes the chart's and
// the axis's colours, snaps to its neighbour box and carries out the box menu's commands on
// itself or on every box of the chart.

#include "charttools/box_tool.h"

#include <QPointer>

#include <array>
#include <functional>

namespace rizud {

class TAxisControlToolEx;

// The box-menu elements: 0..3 signal values, 4..6 marker values, 7..10 the caption box's.
constexpr int kBoxElementCount = 11;
constexpr int kElementMaximum = 0;
constexpr int kElementMarker1 = 4;
constexpr int kElementNumber = 7;
constexpr int kElementCaption = 8;
constexpr int kElementHorizontal = 9;
constexpr int kElementVertical = 10;

// Box-menu commands: item × 256 + sub-item.
constexpr int boxItemCode(int item, int sub = 0)
{
    return item * 256 + sub;
}

// Pixels between a box's default place and the plot's side or the axis's middle.
constexpr int kBoxPlaceGap = 7;

enum class TAxisBoxKind : uint8_t { Caption, Signal, Marker };

class TCustomAxisPrmBox : public TCustomBoxToolEx {
    Q_OBJECT
public:
    // Owned by (and a child of) its axis tool.
    explicit TCustomAxisPrmBox(TAxisControlToolEx* axisTool);

    TAxisControlToolEx* AxisTool() const;
    virtual TAxisBoxKind Kind() const = 0;

    bool BgColorAsChart() const { return m_bgColorAsChart; }
    void SetBgColorAsChart(bool value);
    bool RectColorAsAxis() const { return m_rectColorAsAxis; }
    void SetRectColorAsAxis(bool value);
    // The default place next to the axis was given (at the first paint).
    bool Placed() const { return m_placed; }
    void SetPlaced(bool value) { m_placed = value; }
    int LineCount() const { return m_lineCount; }
    bool ElementShown(int index) const;

    // The box-menu element switches of this kind; other indices read False and are ignored.
    virtual bool GetElement(int index) const;
    virtual void SetElement(int index, bool value);
    // Width the content needs, in pixels.
    virtual int ContentWidth() const { return 0; }
    // Brings the size within what the content allows; final also fits the caption's text.
    virtual void FitSize(bool final) {}

    // Items 12, 13, 16.0, 16.2..16.5, 17.0..17.3: the box switch behind the command.
    bool BoxSwitch(int code) const;
    void SetBoxSwitch(int code, bool value);
    // A box-menu command; all carries it out on every box of every axis tool of the chart.
    void ExecuteBoxItem(int code, bool all);
    // Opens the box menu at a global point (non-blocking).
    void PopupMenu(const QPoint& globalPos);

    std::function<void(TCustomAxisPrmBox*)> OnBoxSetup;
    std::function<void(TCustomAxisPrmBox*)> OnPopupMenu;

    void SaveDefaults() override;
    void RestoreDefaults() override;
    void WriteSettings(IniFile& ini, const std::string& section,
                       const std::string& prefix) const override;
    void ReadSettings(const IniFile& ini, const std::string& section,
                      const std::string& prefix) override;

    void ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image) override;
    void GetHint(int x, int y, bool& handled, QString& hint) override;
    void Paint(QPainter& canvas) override;
    void BringToFront() override;
    // The limits come from FitSize, not from the base's four-pixel minimum.
    void ConstrainSize(int& width, int& height) override {}

protected:
    // The neighbour this box snaps against; none for the caption box.
    virtual TCustomAxisPrmBox* adjacentBox() const { return nullptr; }
    // Top edge of the default place, given the axis's pixel extent.
    virtual int defaultTop(int axisTop, int axisBottom) const = 0;
    virtual void paintContent(QPainter& canvas) = 0;
    // The kind's own part of the defaults and settings.
    virtual void saveKindDefaults() {}
    virtual void restoreKindDefaults() {}
    virtual void writeKindSettings(IniFile& ini, const std::string& section,
                                   const std::string& prefix) const
    {
    }
    virtual void readKindSettings(const IniFile& ini, const std::string& section,
                                  const std::string& prefix)
    {
    }

    void DoSize() override;
    void DoRightClick(TShiftState shift, int x, int y, bool& handled) override;

    void setLineCount(int value) { m_lineCount = value; }
    void setElementShown(int index, bool value);
    // Size changes that take effect at once, or quietly while the tools are being painted.
    void applySize(int width, int height);
    void applyPlace(int left, int top);
    bool painting() const { return m_painting; }

private:
    void placeByDefault();
    void followColors();

    QPointer<TAxisControlToolEx> m_axisTool;
    bool m_bgColorAsChart = true;
    bool m_rectColorAsAxis = true;
    bool m_savedBgColorAsChart = true;
    bool m_savedRectColorAsAxis = true;
    bool m_placed = false;
    bool m_painting = false;
    bool m_askingFamily = false;
    int m_lineCount = 1;
    std::array<bool, kBoxElementCount> m_elementShown;
};

} // namespace rizud
