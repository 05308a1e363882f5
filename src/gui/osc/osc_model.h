#pragma once
// The oscilloscope panel's model: the ten channel slots, the time base and the measurement
// mode. The panel's parts change it and listen to it; none of them reads another's widgets.

#include "acquisition/acquisition_params.h"
#include "acquisition/time_base.h"
#include "catalogs/catalog_records.h"
#include "catalogs/channel_conversion.h"
#include "catalogs/channel_span.h"
#include "osc/osc_slots.h"

#include <QObject>
#include <QString>

#include <array>

namespace rizud {

struct OscChannel {
    bool on = false;
    bool inverted = false;
    QString caption;
    bool defaultCaption = true; // replaced by the new default when the texts change
    double knob = 30;           // the range knob's value, in the sensor's unit
    double knobHalfStep = 0;    // half the distance to the knob's next value
    TSensorData sensor = untitledSensor();
    ChannelConversion conversion; // how the sensor shows the channel's values
    ChannelSpan span;
};

class OscModel : public QObject {
    Q_OBJECT
public:
    explicit OscModel(QObject* parent = nullptr);

    const OscChannel& channel(int slot) const;
    int analogOn() const;
    // The last analog channel on cannot be switched off: false then.
    bool canSwitch(int slot, bool on) const;
    bool setChannelOn(int slot, bool on);
    void setInverted(int slot, bool value);
    void setCaption(int slot, const QString& caption);
    // Range change: the axis follows the knob.
    void setKnob(int slot, double value, double halfStep = 0);
    // The axis span the knob and sensor give the channel. The axis tool holds the span shown,
    // which the user may zoom; it takes this one whenever axisSpanChanged says so.
    AxisSpan knobAxisSpan(int slot) const;
    // The sensor's limits shape the knob and the axis.
    void applySensor(int slot, const TSensorData& sensor);
    QString defaultCaption(int slot) const;
    // The analog channels' conversions, for showing a recording.
    ChannelConversions conversions() const;

    TMetMode mode() const { return m_mode; }
    void setMode(TMetMode mode);
    double rate() const { return m_rate; }
    void setRate(double rate);
    double maxRate() const { return maxRateFor(m_mode, analogOn()); }
    TimeBaseLimits limits() const;
    // Record length (the recorder's window) and pre-trigger of the current mode.
    int64_t length() const;
    int64_t preTrigger() const;
    // Typed text: accepted inside the limits, otherwise clamped and refused. The last typed
    // value of each field stays marked refused until the next one is typed.
    CheckedValue typeLength(const QString& text);
    CheckedValue typePreTrigger(const QString& text);
    bool lengthRefused() const { return m_lengthRefused; }
    bool preTriggerRefused() const { return m_preTriggerRefused; }
    void stepLength(int steps);
    void stepPreTrigger(int steps);

    double logicThreshold() const { return m_threshold; }
    // Kept within the logic knob's ±range; tiny values become 0.
    void setLogicThreshold(double volts);

    // The instrument's range index per input (`ChannelRanges`).
    std::array<uint8_t, kAnalogChannels + 1> ChannelRanges() const;
    // Trigger: on/off, the source slot (kNoTriggerChannel when none), the edge, absolute or
    // differential, and the levels in the source channel's unit.
    bool triggerOn() const { return m_triggerOn; }
    uint8_t triggerSource() const { return m_triggerSource; }
    bool triggerRising() const { return m_triggerRising; }
    bool triggerDifferential() const { return m_triggerDif; }
    double triggerLevel() const { return m_triggerLevel; }
    double triggerDifLevel() const { return m_triggerDifLevel; }
    // Only a channel that is on can be the source; choosing one switches the trigger on.
    bool setTriggerSource(int slot);
    void setTriggerOn(bool on);
    void setTriggerRising(bool rising);
    void setTriggerDifferential(bool differential);
    void setTriggerLevel(double value);
    void setTriggerDifLevel(double value);
    // The trigger as the instrument takes it: type, edge and level in volts at the input.
    struct TriggerSetting {
        AdcTrigger type = AdcTrigger::None;
        bool rising = true;
        double level = 0;
    };
    TriggerSetting TriggerParams() const;

    // A frame or recorder run holds the mode and the channels it started with.
    bool modesLocked() const { return m_modesLocked; }
    void setModesLocked(bool locked);
    // A recording is on the chart: the channel buttons then only show or hide its graphs.
    bool recordingShown() const { return m_recordingShown; }
    void setRecordingShown(bool shown);

    // What the next acquisition asks of the instrument.
    AcquisitionParams acquisitionParams() const;

signals:
    // The knob or the sensor gave the channel a new axis span; comes before channelChanged.
    void axisSpanChanged(int slot);
    void channelChanged(int slot);
    void channelSwitched(int slot); // window event 10
    void captionChanged(int slot);  // window event 9
    void timeBaseChanged();
    void modeChanged();
    void triggerChanged();
    void modesLockedChanged(bool locked);
    void recordingShownChanged(bool shown);

private:
    // A source switched off (or never on) leaves the trigger off.
    void dropHiddenTriggerSource();
    void setLength(int64_t value);
    void setPreTrigger(int64_t value);
    void clampTimeBase();

    std::array<OscChannel, kOscSlots> m_channels;
    TMetMode m_mode = mmOsc;
    double m_rate = 100000;
    int64_t m_frameLength = kDefaultRecordLength;
    int64_t m_framePre = kDefaultPreTrigger;
    int64_t m_recWindow = kDefaultRecordLength;
    int64_t m_recPre = kDefaultPreTrigger;
    double m_threshold = kDefaultLogicThreshold;
    bool m_logicWasOn = false; // the logic channel's state outside the frame modes
    bool m_triggerOn = false;
    uint8_t m_triggerSource = kNoTriggerChannel;
    bool m_triggerRising = true;
    bool m_triggerDif = false;
    double m_triggerLevel = 0;
    double m_triggerDifLevel = 1;
    bool m_lengthRefused = false;
    bool m_preTriggerRefused = false;
    bool m_modesLocked = false;
    bool m_recordingShown = false;
};

} // namespace rizud
