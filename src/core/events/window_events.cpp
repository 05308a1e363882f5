/*
 * Keeps one process-wide list of window listeners ordered by slot, with insertion order inside a
 * slot. add inserts at the slot's end, and notify walks a copy so handlers may register or
 * unregister while an event is delivered.
 */
#include "events/window_events.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace rizud {

WindowEvents& WindowEvents::instance()
{
    static WindowEvents events;
    return events;
}

void WindowEvents::add(WindowSlot slot, WindowEventListener* listener)
{
    if (!listener)
        return;
    // Removing first means a listener added twice is moved to its new place, never listed twice.
    remove(listener);
    // Behind every listener of the same or an earlier slot.
    auto at = std::find_if(m_entries.begin(), m_entries.end(),
                           [slot](const Entry& e) { return e.slot > slot; });
    m_entries.insert(at, Entry{slot, listener});
}

void WindowEvents::remove(WindowEventListener* listener)
{
    std::erase_if(m_entries, [listener](const Entry& e) { return e.listener == listener; });
}

void WindowEvents::notify(WindowEvent code)
{
    // The walk uses a copy because handlers may change m_entries; a listener added during the walk
    // is not in the copy and misses this event.
    const std::vector<Entry> snapshot = m_entries;
    for (const Entry& e : snapshot) {
        const bool stillThere =
            std::any_of(m_entries.begin(), m_entries.end(),
                        [&](const Entry& x) { return x.listener == e.listener; });
        if (!stillThere)
            continue;
        // Each listener's exception is printed to stderr and the walk goes on to the next
        // listener.
        try {
            e.listener->windowEvent(code);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "window event %d: %s\n", int(code), ex.what());
        } catch (...) {
            std::fprintf(stderr, "window event %d: unknown error\n", int(code));
        }
    }
}

void NotifyAllWindows(WindowEvent code)
{
    WindowEvents::instance().notify(code);
}

} // namespace rizud
