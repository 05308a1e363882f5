#pragma once
// The key a key event sits on, as the US layout names it, so that shortcuts follow the
// physical key whatever layout (Russian, Latin) is active.

class QKeyEvent;

namespace rizud {

// The US-layout virtual-key code of an X keyboard key code (evdev code + 8), as xcb and
// Wayland report in QKeyEvent::nativeScanCode; 0 for keys outside the character block.
int usKeyOfScanCode(unsigned nativeScanCode);

// The virtual-key code of the event: Latin letters and digits, keypad and non-character keys
// by their Qt key (so a Latin layout keeps its own letters); punctuation and non-Latin
// characters by the physical key when the platform reports it, else by the Qt key.
int physicalVirtualKey(const QKeyEvent& event);

} // namespace rizud
