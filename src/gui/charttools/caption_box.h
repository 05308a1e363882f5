/*
 * Declares the caption kind of axis parameter box. It holds the number and caption texts, their
 * two visibility flags and the alignment, with a Saved copy of those three settings that
 * saveKindDefaults fills and restoreKindDefaults applies back.
 */
#pragma once
// TAxisCaptionBox: the channel number in a tinted cell and the channel caption, written
// across or along the axis.

#include "charttools/axis_prm_box.h"

#include <QFont>
#include <QString>

namespace rizud {

// The numeric values 0 and 1 are what the ini settings store.
enum TCaptionAlignment : uint8_t { caHorizontal, caVertical };

class TAxisCaptionBox : public TCustomAxisPrmBox {
    Q_OBJECT
public:
    explicit TAxisCaptionBox(TAxisControlToolEx* axisTool);
    TAxisBoxKind Kind() const override { return TAxisBoxKind::Caption; }

    const QString& Number() const { return m_number; }
    void SetNumber(const QString& value);
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool VisibleNumber() const { return m_visibleNumber; }
    void SetVisibleNumber(bool value);
    bool VisibleCaption() const { return m_visibleCaption; }
    void SetVisibleCaption(bool value);
    TCaptionAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TCaptionAlignment value);

    bool GetElement(int index) const override;
    void SetElement(int index, bool value) override;
    int ContentWidth() const override;
    // final true measures the caption and may grow the box leftward; false measures the number
    // only and may limit the length to the plot while sizing.
    void FitSize(bool final) override;

protected:
    // The box's default top is the axis top, whatever the axis bottom is.
    int defaultTop(int axisTop, int axisBottom) const override { return axisTop; }
    void paintContent(QPainter& canvas) override;
    void saveKindDefaults() override;
    void restoreKindDefaults() override;
    void writeKindSettings(IniFile& ini, const std::string& section,
                           const std::string& prefix) const override;
    void readKindSettings(const IniFile& ini, const std::string& section,
                          const std::string& prefix) override;

private:
    // Height across the text: Height when horizontal, Width when vertical.
    int thickness() const;
    QFont captionFont(int thickness) const;
    // Shown needs both the flag and non-empty text; an empty number takes no space and paints no
    // cell.
    bool numberShown() const { return m_visibleNumber && !m_number.isEmpty(); }
    bool captionShown() const { return m_visibleCaption && !m_caption.isEmpty(); }
    // Length along the text the content takes; withCaption adds the caption.
    int contentLength(int thickness, bool withCaption) const;
    bool rightOfPlotCentre() const;
    void contentChanged();

    QString m_number;
    QString m_caption;
    bool m_visibleNumber = true;
    bool m_visibleCaption = true;
    TCaptionAlignment m_alignment = caHorizontal;
    // Starts equal to the field defaults, so restoring before any save gives both parts visible
    // and horizontal.
    struct Saved {
        bool visibleNumber = true;
        bool visibleCaption = true;
        TCaptionAlignment alignment = caHorizontal;
    } m_saved;
};

} // namespace rizud
