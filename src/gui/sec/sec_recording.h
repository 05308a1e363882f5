#pragma once
// What the analysis window reads of the oscilloscope window: its channels, its recording (to
// analyse a finished one, or one in progress), and its recorder run, which an online analysis
// may start and stop. The oscilloscope window stays the recording's only owner.

#include "analysis/start_checks.h"
#include "sec/sec_control_panel.h"

#include <QString>

#include <array>
#include <memory>

namespace rizud {

class SecStreamBlocks;
class TfmOsc;

class SecRecording {
public:
    explicit SecRecording(TfmOsc& osc) : m_osc(osc) {}

    TfmOsc& osc() const { return m_osc; }
    // Recorded data are shown and nothing is being recorded: the start button analyses them.
    bool offlineAvailable() const;
    bool recording() const;
    bool recorderMode() const;
    std::array<SecChannelEntry, 9> channels() const;

    StartCheckInput checkInput(const SecControls& controls, bool orderValid, bool online) const;
    // The shown recorder stream's rate and length (0 when none).
    double sampleRate() const;
    uint64_t sampleCount() const;
    // The sensor prefix of the negative input's channel.
    int negativePrefix(const SecControls& controls) const;
    // The shown recorder stream in the channels' units; null when none is shown.
    std::unique_ptr<SecStreamBlocks> openBlocks() const;
    // The open data file's name; empty for an unsaved recording.
    QString fileName() const;

private:
    TfmOsc& m_osc;
};

} // namespace rizud
