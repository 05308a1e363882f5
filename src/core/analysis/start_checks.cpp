/*
 * Checks, before an analysis run, whether the controls and the recording or live window allow it,
 * filling the list with blocking errors and non-blocking warnings. Offline runs need a recorder
 * stream, the needed channels present, an adequate rate and about a second of samples; online runs
 * check switched-on channels and the rate. The trigger channel, the firing order, DIS polarity
 * pairing and sensor agreement are checked in both cases.
 */
#include "analysis/start_checks.h"

#include "base/text_args.h"

namespace rizud {

namespace {

// Thresholds sit a little below the rates the messages name, as the instrument's rate
// steps are not exact.
constexpr double kRateBlocking = 55000.0;
constexpr double kRateWarning = 120000.0;

void checkRate(double rate, ResultList& list)
{
    if (rate < kRateBlocking)
        list.addError(sec_text::kRateTooLow);
    else if (rate < kRateWarning)
        list.addWarning(sec_text::kRateLow);
}

// Negative or out-of-range channel numbers never count as switched off.
bool channelOff(const StartCheckInput& input, int channel)
{
    return channel >= 0 && channel < 8 && !input.channelOn[channel];
}

} // namespace

bool runStartChecks(const SecControls& controls, const StartCheckInput& input, ResultList& list)
{
    list.clear();
    const bool dis = controls.ignitionType == IgnitionType::Dis;
    const bool general = controls.mode == SecMode::General;
    if (!input.online) {
        if (!input.recorderStream) {
            list.addError(sec_text::kUnsupportedMode);
        } else {
            if (channelOff(input, controls.chNegative) ||
                (dis && channelOff(input, controls.chPositive)))
                list.addError(sec_text::kChannelOff);
            checkRate(input.sampleRate, list);
            // Example: at 100000 Hz at least 96000 samples are needed.
            if (input.sampleCount < 0.96 * input.sampleRate)
                list.addError(sec_text::kTooShort);
        }
    } else {
        // A list's frame is red when the list is enabled and its channel is switched off.
        const bool red = channelOff(input, controls.chNegative) ||
                         (dis && channelOff(input, controls.chPositive)) ||
                         (general && channelOff(input, controls.chTrigger));
        if (red)
            list.addError(sec_text::kChannelOff);
        checkRate(input.sampleRate, list);
    }
    if (general && controls.chTrigger != kLogicChannel)
        list.addError(sec_text::kUnsupportedSync);
    if (!input.orderValid)
        list.addError(sec_text::kBadOrder);
    if (dis && input.orderValid) {
        std::vector<int> order;
        if (parseFiringOrder(controls.orderText, controls.ignitionType, order)) {
            const size_t half = order.size() / 2;
            for (size_t i = 0; i < half; ++i) {
                // Each flag is compared with the one half the firing order later; at most one
                // warning is added because of the break.
                if (controls.positive[i] == controls.positive[half + i]) {
                    list.addWarning(sec_text::kBadPolarity);
                    break;
                }
            }
        }
    }
    if (dis && input.negativeSensorId != input.positiveSensorId) {
        const std::string text =
            textArgs(sec_text::kSensorMismatch, {input.negativeText, input.positiveText});
        // Different sensor ids block the run only when their prefixes also differ.
        if (input.negativePrefix != input.positivePrefix)
            list.addError(text);
        else
            list.addWarning(text);
    }
    // Warnings alone never stop the run.
    return !list.hasError();
}

} // namespace rizud
