#pragma once
// The analysis settings of section "Sec" (amplitude levels, sequential-mode times, the drawing
// lock): read on window event 4 and written on event 6 from the program's start, whether or
// not the analysis window has been created, and with a workspace.

#include "analysis/sec_settings.h"
#include "events/window_events.h"

namespace rizud {

class IniFile;

class SecSettingsKeeper : public WindowEventListener {
public:
    const SecSettings& settings() const { return m_settings; }
    // The options dialog stores what it edited here.
    void setSettings(const SecSettings& settings) { m_settings = settings; }

    void read(const IniFile& store) { m_settings.read(store); }
    void write(IniFile& store) const { m_settings.write(store); }

    void windowEvent(WindowEvent code) override;

private:
    SecSettings m_settings;
    ScopedWindowListener m_listener{WindowSlot::Sec, this};
};

} // namespace rizud
