#pragma once
// The small diagram beside the time-base fields: how a frame lies in time (pre-trigger
// stretch, trigger point, length) for the mode and trigger settings. Drawn at run time, one
// picture per scheme name ("TIME_OSC_NO_TRIGGER", "TIME_REC_TRIGGER_ANALOG_DIF_RISING", ...).

#include <QPixmap>
#include <QString>

#include <optional>

namespace rizud {

struct TimeScheme {
    bool recorder = false;
    bool trigger = false;
    bool logic = false;      // trigger source: the logic input, else an analog channel
    bool difference = false; // analog level relative to the signal, else absolute
    bool falling = false;

    QString name() const;
    // The scheme a name describes; nothing for a name outside the rule.
    static std::optional<TimeScheme> parse(const QString& name);
};

inline constexpr int kTimeSchemeWidth = 200;
inline constexpr int kTimeSchemeHeight = 56;

// The picture for a scheme name; a null pixmap for a name outside the rule.
QPixmap timeSchemePixmap(const QString& name);

} // namespace rizud
