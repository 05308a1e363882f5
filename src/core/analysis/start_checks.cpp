#include "analysis/start_checks.h"

#include <cstdio>

namespace rizud {

namespace sec_text {
const char* const kUnsupportedMode =
    "Выбран не поддерживаемый режим регистрации. Текущая версия алгоритма анализа "
    "поддерживает только режим самописца.";
const char* const kChannelOff =
    "Выключен один или несколько каналов используемых при анализе. Пожалуйста, проврете "
    "правильность выбора каналов на панели \"Подключение\".";
const char* const kRateTooLow =
    "Не достаточная частота дискретизации. Минимальная допустимая частота дискретизации для "
    "проведения анализа 60 КГц.";
const char* const kRateLow =
    "Не достаточная частота дискретизации. Минимальная частота дискретизации для проведения "
    "эффективного анализа 125 КГц.";
const char* const kTooShort = "Не достаточно данных для выполнения анализа.";
const char* const kUnsupportedSync =
    "Выбран не поддерживаемый канал синхронизации. Текущая версия алгоритма анализа "
    "поддерживает только логический канал для синхронизации.";
const char* const kBadOrder =
    "Задан не верный порядок работы цилиндров. Пожалуйста, проврете правильность задания "
    "порядка работы цилиндров на панели \"Система зажигания\".";
const char* const kBadPolarity =
    "Возможно, задана не корректная полярность импульсов вторичного напряжения DIS системы. "
    "Исходя из заданной полярности, в одном из цилиндров в одно и тоже время, будет и как "
    "рабочая, так и холостая искра. Пожалуйста, проврете правильность задания полярности "
    "импульсов вторичного напряжения на панели \"Система зажигания\".";
const char* const kSensorMismatch =
    "Заданы разные настройки для аналоговых каналов, на которые поданы импульсы вторичного "
    "напряжения отрицательной и положительной полярностей с одной и той же системы "
    "зажигания, что может привести к неверным результатам анализа. Пожалуйста, "
    "удостоверитесь в правильность выбранных настроек для аналоговых каналов: \"%s\" и "
    "\"%s\".";
const char* const kStartFailed =
    "Не удалось запустить процесс анализа. Возможно, операционной системе существенно не "
    "хватает ресурсов. Пожалуйста, закройте другие приложения или перегрузите операционную "
    "систему.";
const char* const kAbortPrefix = "Аварийное завершение процесса анализа. ";
const char* const kAbortRead =
    "Не удалось получить доступ к исходным данным. Возможно, операционной системе не хватает "
    "ресурсов либо файл с данными поврежден или занят другим приложением. Пожалуйста, "
    "закройте другие приложения или перегрузите операционную систему.";
const char* const kAbortProcess =
    "Возможно, операционной системе существенно не хватает ресурсов. Пожалуйста, закройте "
    "другие приложения или перегрузите операционную систему.";
const char* const kStartLine = "Начало анализа: ";
const char* const kEndLine = "Завершение анализа: ";
const char* const kNoCycles =
    "В процесс анализа не удалось найти ни одного рабочего цикла диагностируемой вторичной "
    "цепи системы зажигания. Возможно, не достаточно данных для выполнения анализа.";
} // namespace sec_text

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
                if (controls.positive[i] == controls.positive[half + i]) {
                    list.addWarning(sec_text::kBadPolarity);
                    break;
                }
            }
        }
    }
    if (dis && input.negativeSensorId != input.positiveSensorId) {
        char text[2048];
        std::snprintf(text, sizeof text, sec_text::kSensorMismatch, input.negativeText.c_str(),
                      input.positiveText.c_str());
        if (input.negativePrefix != input.positivePrefix)
            list.addError(text);
        else
            list.addWarning(text);
    }
    return !list.hasError();
}

} // namespace rizud
