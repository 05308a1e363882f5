#pragma once
// Numbered events sent to every window (NotifyAllWindows). Windows register in a fixed order
// slot; a settings section whose window does not exist yet registers a window-less reader or
// writer in the same slot, so events 4 and 6 still reach it.

#include "base/ini_file.h"

#include <vector>

namespace rizud {

// The numbers are the program's event codes (printed in diagnostics, counted in order).
enum class WindowEvent {
    AcquisitionStarted = 0,
    AcquisitionStopped = 1,
    NewData = 2,
    DataFileOpened = 3,
    ReadSettings = 4,
    ViewOptionsChanged = 5,
    WriteSettings = 6,
    ApplyTexts = 7,
    Reserved = 8,
    ChannelCaptionChanged = 9, // a channel's caption was edited
    ChannelsSwitched = 10,     // a channel was switched on or off
};
inline constexpr int kWindowEventCount = 11;

// Handling order of the windows.
enum class WindowSlot { Main = 0, Osc = 1, Sec = 2, Options = 3 };

class WindowEventListener {
public:
    virtual ~WindowEventListener() = default;
    virtual void windowEvent(WindowEvent code) = 0;
};

class WindowEvents {
public:
    static WindowEvents& instance();

    void add(WindowSlot slot, WindowEventListener* listener);
    void remove(WindowEventListener* listener);
    // Offers the code to every listener, slot by slot and in registration order within a
    // slot. A listener removed during the walk is not called; exceptions stay inside.
    void notify(WindowEvent code);

    // The settings store while the main window holds it open (events 4 and 6), else null.
    IniFile* settingsStore() const { return m_store; }
    void setSettingsStore(IniFile* store) { m_store = store; }

private:
    struct Entry {
        WindowSlot slot;
        WindowEventListener* listener;
    };
    std::vector<Entry> m_entries;
    IniFile* m_store = nullptr;
};

void NotifyAllWindows(WindowEvent code);

// Registers on construction and unregisters on destruction.
class ScopedWindowListener {
public:
    ScopedWindowListener(WindowSlot slot, WindowEventListener* listener) : m_listener(listener)
    {
        WindowEvents::instance().add(slot, listener);
    }
    ~ScopedWindowListener() { WindowEvents::instance().remove(m_listener); }
    ScopedWindowListener(const ScopedWindowListener&) = delete;
    ScopedWindowListener& operator=(const ScopedWindowListener&) = delete;

private:
    WindowEventListener* m_listener;
};

} // namespace rizud
