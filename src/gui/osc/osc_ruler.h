#pragma once
// The panel's crank-angle ruler (`rvtxMain`): the button that shows and hides it, its ends
// kept on the navigation bar's view before every paint, the auto-fit onto the nearest maxima
// of a channel chosen from the button's right-click menu, and the ruler record of data files.
// Its menu's setup command stays hidden until an options dialog takes OnRulerSetup.

#include "files/data_file_records.h"
#include "ruler/ruler_fit.h"
#include "ruler/ruler_state.h"

#include <QObject>
#include <QPoint>

#include <array>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace rizud {

class OscChartMarkers;
class OscChartView;
class OscModel;
class TRulerVtToolEx;

class OscRuler : public QObject {
    Q_OBJECT
public:
    // The button is made a child of buttonParent; the panel places it.
    OscRuler(OscModel& model, OscChartView& view, OscChartMarkers& markers, QWidget* buttonParent);
    ~OscRuler() override;

    TRulerVtToolEx* ruler() const { return m_ruler; }
    QToolButton* button() const { return m_button; }
    QMenu* channelMenu() const { return m_menu; }
    QAction* channelItem(int channel) const { return m_items[size_t(channel)]; }

    // The bar's view handed to the ruler (silently).
    void SyncRulerToView();
    // The button's click: shown (and recentred in the view) or hidden.
    void buttonClicked(bool down);
    // The right button on the button while the ruler shows: the channel menu at globalPos, or
    // the no-data warning when no channel holds points.
    void channelMenuRequested(const QPoint& globalPos);
    // Captions, hints and visibility of the channel items; the number of items shown.
    int prepareChannelMenu();
    // Moves both ends onto the nearest pronounced maxima of the channel (0..7), or says why
    // it cannot.
    void AutoFitRuler(int channel);
    // The channel's points as the fit reads them: from the recording itself.
    RulerFitSignal fitSignal(int channel) const;

    // The ruler as a data file keeps it, and an opened file's ruler applied.
    TFileRulerRecord fileRecord() const;
    void applyFileRecord(const TFileRulerRecord& record);
    RulerSettings settings() const;
    void applySettings(const RulerSettings& settings);

    // Degrees of the ruler's scale per second of signal; NaN while the ruler is hidden.
    double degreesPerSecond() const;

signals:
    // The ruler was shown, hidden, moved or rescaled (see degreesPerSecond).
    void scaleChanged(double degreesPerSecond);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void announce();

    OscModel& m_model;
    OscChartView& m_view;
    TRulerVtToolEx* m_ruler = nullptr;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
    std::array<QAction*, 8> m_items{};
    double m_announced = 0;
};

} // namespace rizud
