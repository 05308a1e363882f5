#include "osc/chart_markers.h"

#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/axis_control_tool.h"
#include "charttools/chart_helpers.h"
#include "charttools/marker_box.h"
#include "charttools/marker_tool.h"
#include "navbar/scroll_control_bar.h"
#include "numbers/eng_format.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/osc_slots.h"
#include "osc/osc_texts.h"

namespace rizud {

namespace {

TMarkerToolEx* timeMarker(QObject* owner, ChartPanel* chart, const char* name, QChar symbol,
                          double place, const QColor& colour)
{
    auto* m = new TMarkerToolEx(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetHint(osc_text::qt(osc_text::MarkerHint));
    m->SetIconSymbol(symbol);
    m->SetIconShape(TMarkerShape::msTriangleAuto);
    m->SetInitAxisPos(place);
    m->SetPen(QPen(colour));
    m->SetParentChart(chart);
    return m;
}

} // namespace

OscChartMarkers::OscChartMarkers(OscModel& model, OscChartView& view)
    : QObject(&view), m_model(model), m_view(view)
{
    ChartPanel* chart = view.chart();
    m_m1 = timeMarker(this, chart, "mrtxM1", QLatin1Char('1'), 0.25, QColor(192, 0, 0));
    m_m2 = timeMarker(this, chart, "mrtxM2", QLatin1Char('2'), 0.75, QColor(0, 0, 192));
    for (TMarkerToolEx* m : {m_m1, m_m2})
        m->OnChange = [this](TMarkerToolEx*) { emit markersMoved(m_m1->Value(), m_m2->Value()); };
    // Every channel's marker box reads its signal under these two.
    for (int slot = 0; slot < kOscSlots; ++slot) {
        TAxisMarkerBox* box = view.axisTool(slot)->MarkerBox();
        box->SetMarker1(m_m1);
        box->SetMarker2(m_m2);
    }

    // The level stays where it was set while the channel's range changes under it, and a
    // level beyond the range is drawn at the plot's edge.
    m_trigger = new TMarkerToolEx(this);
    m_trigger->setObjectName(QStringLiteral("mrtxTrigger"));
    m_trigger->SetAttach(TMarkerAttach::maToSignal);
    m_trigger->SetInitPos(TMarkerInitPos::mipValue);
    m_trigger->SetInitRePos(TMarkerInitPos::mipValue);
    m_trigger->SetOptions(moClipOutsideRect | moValueInRemark);
    m_trigger->SetIconShape(TMarkerShape::msTriangleAuto);
    m_trigger->SetIconLayoutRect(TMarkerLayoutRect::mlrInside);
    m_trigger->SetVisible(false);
    m_trigger->SetParentChart(chart);
    m_trigger->OnChange = [this](TMarkerToolEx* m) {
        // Dragging sets the level; so does a level clamped into a new source's range.
        if (!m_syncing && m->Visible())
            m_model.setTriggerLevel(m->Value());
    };

    connect(&m_model, &OscModel::triggerChanged, this, &OscChartMarkers::syncTrigger);
    connect(&m_model, &OscModel::channelChanged, this, &OscChartMarkers::syncTrigger);
    connect(&view, &OscChartView::timeViewChanged, this, &OscChartMarkers::followTimeAxis);
    syncTrigger();
}

OscChartMarkers::~OscChartMarkers() = default;

void OscChartMarkers::syncTrigger()
{
    const OscModel::TriggerSetting t = m_model.TriggerParams();
    const bool shown = t.type == AdcTrigger::Level;
    m_syncing = true;
    if (shown) {
        const TAxisControlToolEx* tool = m_view.axisTool(m_model.triggerSource());
        m_trigger->SetAxisName(GetAxisName(m_view.chart(), tool->Axis()));
        m_trigger->SetPen(QPen(toQColor(tool->Color())));
        // The level reads in the source channel's unit, prefix included.
        const ChannelSpan& span = m_model.channel(m_model.triggerSource()).span;
        m_trigger->SetRemarkValueUnit(QString::fromUtf8(engPrefix(span.exponent / 3)) +
                                      QString::fromStdString(span.dimension));
        m_trigger->SetValue(m_model.triggerLevel());
    }
    m_trigger->SetVisible(shown);
    m_syncing = false;
}

void OscChartMarkers::followTimeAxis()
{
    // Screen-attached markers take the time now under them without waiting for a paint.
    ChartPanel* chart = m_view.chart();
    if (!chart->plotRect().isValid())
        return;
    m_m1->UpdatePosition();
    m_m2->UpdatePosition();
    // The bar may have chosen another prefix for the same times.
    emit markersMoved(m_m1->Value(), m_m2->Value());
}

QString OscChartMarkers::timeText(double seconds) const
{
    return m_view.navBar()->FormatValue(seconds, true, true);
}

} // namespace rizud
