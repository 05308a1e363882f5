/*
 * Checks the order and robustness of window event broadcasts. Recorder appends its name and the
 * numeric event code to a shared log and then runs an optional extra action. The log therefore
 * shows who was called, in what order and with which event.
 */
#include "events/window_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace rizud {
namespace {

struct Recorder : WindowEventListener {
    std::string name;
    std::string* log;
    std::function<void(WindowEvent)> extra;
    Recorder(std::string n, std::string* l) : name(std::move(n)), log(l) {}
    void windowEvent(WindowEvent code) override
    {
        *log += name + std::to_string(int(code)) + " ";
        if (extra)
            extra(code);
    }
};

TEST(WindowEvents, HandledInWindowOrderWhateverTheRegistrationOrder)
{
    std::string log;
    Recorder options("options", &log), sec("sec", &log), osc("osc", &log), main("main", &log);
    Recorder secSettings("secini", &log); // the window-less reader of the same slot
    ScopedWindowListener a(WindowSlot::Options, &options);
    ScopedWindowListener b(WindowSlot::Sec, &sec);
    ScopedWindowListener c(WindowSlot::Osc, &osc);
    ScopedWindowListener d(WindowSlot::Main, &main);
    ScopedWindowListener e(WindowSlot::Sec, &secSettings);
    NotifyAllWindows(WindowEvent::ReadSettings);
    // Listeners are called by slot, Main, Osc, Sec, then Options, whatever order they registered
    // in. The two Sec listeners keep their registration order, and ReadSettings prints as 4.
    EXPECT_EQ(log, "main4 osc4 sec4 secini4 options4 ");
}

TEST(WindowEvents, RemovalDuringNotifyAndThrowingListeners)
{
    std::string log;
    Recorder main("main", &log), osc("osc", &log), sec("sec", &log);
    ScopedWindowListener a(WindowSlot::Main, &main);
    ScopedWindowListener b(WindowSlot::Osc, &osc);
    ScopedWindowListener c(WindowSlot::Sec, &sec);
    // main removes sec during the broadcast and osc throws. The log shows sec is skipped and the
    // throw does not escape NotifyAllWindows.
    main.extra = [&](WindowEvent) { WindowEvents::instance().remove(&sec); };
    osc.extra = [](WindowEvent) { throw std::runtime_error("boom"); };
    NotifyAllWindows(WindowEvent::WriteSettings);
    EXPECT_EQ(log, "main6 osc6 ");
}

} // namespace
} // namespace rizud
