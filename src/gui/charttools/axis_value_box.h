#pragma once
// The part the signal and marker boxes share: one line per shown value with an icon, the
// value written as sign, number and unit columns, and a height that scales the text.

#include "charttools/axis_prm_box.h"

#include <QFont>
#include <QString>

#include <vector>

namespace rizud {

// The three columns of one value line.
struct TSortValue {
    QString sign;
    QString number;
    QString unit;
    bool operator==(const TSortValue&) const = default;
};

// "-" for a negative value, the engineering number of |v| and prefix + dimension (the
// dimension left out when v is not a number).
TSortValue SortValueText(double value, int baseExp, const QString& dimension);
// The one-text form: number, " ", prefix, dimension.
QString PlainValueText(double value, int baseExp, const QString& dimension);

class TAxisValueBox : public TCustomAxisPrmBox {
    Q_OBJECT
public:
    using TCustomAxisPrmBox::TCustomAxisPrmBox;

    bool AutoCalc() const { return m_autoCalc; }
    void SetAutoCalc(bool value);
    bool SortValue() const { return m_sortValue; }
    void SetSortValue(bool value);
    int BaseExp() const { return m_baseExp; }
    void SetBaseExp(int value);
    const QString& Dimension() const { return m_dimension; }
    void SetDimension(const QString& value);
    // The text shown for an element of this kind while AutoCalc is off.
    QString ValueString(int element) const;
    void SetValueString(int element, const QString& value);

    // One line per shown element, in element order, as it would be drawn now.
    struct Line {
        int element = 0;
        TSortValue sorted; // with SortValue
        QString text;      // without SortValue, or the given string without AutoCalc
    };
    std::vector<Line> Lines() const;

    int ContentWidth() const override;
    void FitSize(bool final) override;
    // Scales the height for a new line count, keeping the line height.
    void RescaleLines(int oldCount, int newCount);

    bool GetElement(int index) const override;
    void SetElement(int index, bool value) override;

protected:
    // The kind's elements: firstElement .. firstElement + elementCount - 1.
    TAxisValueBox(TAxisControlToolEx* axisTool, int firstElement, int elementCount);
    // The value of an element, computed when needed.
    virtual double elementValue(int element) const = 0;
    // Option bit n is element firstElement + n; an empty set stands for all of them.
    unsigned optionBits() const { return m_options; }
    void setOptionBits(unsigned bits);
    void paintContent(QPainter& canvas) override;
    void saveKindDefaults() override { m_savedOptions = m_options; }
    void restoreKindDefaults() override { setOptionBits(m_savedOptions); }
    void writeKindSettings(IniFile& ini, const std::string& section,
                           const std::string& prefix) const override;
    void readKindSettings(const IniFile& ini, const std::string& section,
                          const std::string& prefix) override;
    // The names of the option members as the settings store them.
    virtual std::vector<std::string_view> optionNames() const = 0;
    void repaintIfShown();

private:
    double scale() const;
    QFont valueFont(double s) const;

    int m_firstElement = 0;
    int m_elementCount = 0;
    unsigned m_options = 0;
    unsigned m_savedOptions = 0;
    bool m_autoCalc = true;
    bool m_sortValue = true;
    int m_baseExp = 0;
    QString m_dimension;
    std::vector<QString> m_strings; // per element of this kind
};

} // namespace rizud
