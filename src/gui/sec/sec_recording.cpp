/*
 * Answers the analysis window's questions about the oscilloscope window by reading its model,
 * session and shown stream through m_osc on every call. It keeps no state of its own. Live data is
 * described from the model's current settings, and recorded data from the shown stream's stored
 * setup. The negative and positive inputs are clamped to channels 0..7 before any channel is
 * looked up.
 */
#include "sec/sec_recording.h"

#include "files/stream_view_source.h"
#include "osc/osc_model.h"
#include "osc/osc_panel.h"
#include "osc/osc_session.h"
#include "sec/sec_stream_blocks.h"
#include "sec/sec_texts.h"

#include "files/channel_colors.h"

namespace rizud {

bool SecRecording::offlineAvailable() const
{
    const OscSession& s = m_osc.session();
    // Offline analysis needs three things: some data source, no active recording and no run-down
    // in progress.
    return s.dataSource() != dsNone && !s.active() && !s.runDown();
}

bool SecRecording::recording() const
{
    return m_osc.session().active();
}

bool SecRecording::recorderMode() const
{
    return m_osc.model().mode() == mmRec;
}

std::array<SecChannelEntry, 9> SecRecording::channels() const
{
    std::array<SecChannelEntry, 9> list;
    // The loop runs up to and including kLogicChannel, so the logic input takes the slot after the
    // analog channels; the list has nine slots, so kLogicChannel must not exceed 8.
    for (int ch = 0; ch <= kLogicChannel; ++ch) {
        const OscChannel& c = m_osc.model().channel(ch);
        list[size_t(ch)] = {c.caption, channelColor(ch), c.on};
    }
    return list;
}

StartCheckInput SecRecording::checkInput(const SecControls& controls, bool orderValid,
                                         bool online) const
{
    const OscModel& model = m_osc.model();
    StartCheckInput in;
    in.online = online;
    in.orderValid = orderValid;
    const StreamViewSource* stream = m_osc.shownStream();
    const TDataSource source = m_osc.session().dataSource();
    // Online, the channel states and rate come from the model's current settings. Offline, they
    // come from the shown stream's setup; with no stream shown, StartCheckInput keeps its defaults
    // for them.
    if (online) {
        for (int ch = 0; ch < 8; ++ch)
            in.channelOn[size_t(ch)] = model.channel(ch).on;
        in.sampleRate = model.rate();
    } else {
        // Only a recorder swap or recorder file source counts as a recorder stream, and only while
        // a stream is shown.
        in.recorderStream = (source == dsRecSwap || source == dsRecFile) && stream;
        if (stream) {
            for (int ch = 0; ch < 8; ++ch)
                in.channelOn[size_t(ch)] = stream->setup().Enabled[ch] != 0;
            in.sampleRate = stream->setup().Rate;
            in.sampleCount = double(stream->availableSamples());
        }
    }
    // Builds the ChannelItem text from the 1-based channel number and the caption; for example,
    // index 2 captioned "U" gives "3. U".
    const auto text = [&](int ch) {
        return sec_ui::qt(sec_ui::ChannelItem)
            .arg(ch + 1)
            .arg(model.channel(ch).caption)
            .toStdString();
    };
    // Clamping keeps any choice outside 0..7 (such as a logic-channel index of 8) on an analog
    // channel; 8 becomes 7 and -1 becomes 0.
    const int neg = std::clamp(controls.chNegative, 0, 7);
    const int pos = std::clamp(controls.chPositive, 0, 7);
    in.negativeText = text(neg);
    in.positiveText = text(pos);
    in.negativeSensorId = model.channel(neg).sensor.SensorID;
    in.positiveSensorId = model.channel(pos).sensor.SensorID;
    in.negativePrefix = model.channel(neg).sensor.Prefix;
    in.positivePrefix = model.channel(pos).sensor.Prefix;
    return in;
}

double SecRecording::sampleRate() const
{
    const StreamViewSource* stream = m_osc.shownStream();
    return stream ? stream->setup().Rate : 0.0;
}

uint64_t SecRecording::sampleCount() const
{
    const StreamViewSource* stream = m_osc.shownStream();
    return stream ? stream->availableSamples() : 0;
}

int SecRecording::negativePrefix(const SecControls& controls) const
{
    return m_osc.model().channel(std::clamp(controls.chNegative, 0, 7)).sensor.Prefix;
}

std::unique_ptr<SecStreamBlocks> SecRecording::openBlocks() const
{
    const StreamViewSource* stream = m_osc.shownStream();
    if (!stream)
        return nullptr;
    // The blocks keep a reference to the stream, so they must not outlive the stream that
    // shownStream returned.
    return std::make_unique<SecStreamBlocks>(*stream, m_osc.model().conversions());
}

QString SecRecording::fileName() const
{
    return m_osc.session().fileName();
}

} // namespace rizud
