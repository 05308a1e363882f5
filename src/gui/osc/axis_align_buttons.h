#pragma once
// The panel's axis arrangement buttons: even on one side, even on both sides, centres
// together, the original arrangement and the two user arrangements. The axis tools' own
// keys (Ctrl+Alt+1..4) reach the same arrangements; the original one is carried out here for
// both.

#include <QWidget>

#include <array>

class QToolButton;

namespace rizud {

class OscChartView;

class AxisAlignButtons : public QWidget {
    Q_OBJECT
public:
    enum Button { EvenOne, EvenBoth, Combine, Original, User1, User2, ButtonCount };

    AxisAlignButtons(OscChartView& view, QWidget* parent);

    // Slots 0, 1 share the band 0..20, slots 2, 3 the band 20..40 and so on; even slots on
    // the left, odd slots on the right without their grid.
    void alignOriginal();
    // A group arrangement of the axis tools (5 even on one side, 6 on both, 4 centres).
    void alignGroup(int mode);

private:
    QToolButton* button(Button which) const { return m_buttons[size_t(which)]; }
    OscChartView& m_view;
    std::array<QToolButton*, ButtonCount> m_buttons{};
};

} // namespace rizud
