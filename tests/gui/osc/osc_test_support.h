#pragma once
// The panel on the simulated instrument, with a window-event counter and a prompt recorder.

#include "base/ui_dispatcher.h"
#include "events/window_events.h"
#include "osc/osc_panel.h"
#include "shell/prompt_service.h"
#include "sim/sim_transport.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QList>
#include <QStringList>

#include <array>
#include <deque>
#include <memory>
#include <string>

namespace rizud::test {

class EventCounter : public WindowEventListener {
public:
    void windowEvent(WindowEvent code) override { ++counts[code]; }
    struct Counts {
        int& operator[](WindowEvent code) { return n.at(size_t(code)); }
        std::array<int, kWindowEventCount> n{};
    } counts;

private:
    ScopedWindowListener m_listener{WindowSlot::Options, this};
};

class RecordedPrompts : public PromptService {
public:
    RecordedPrompts() { setPrompts(this); }
    ~RecordedPrompts() override { setPrompts(nullptr); }
    void showError(QWidget*, const QString& caption, const QString& text) override
    {
        captions << caption;
        texts << text;
    }
    // Dialogs and questions take the queued answers: no file, and "Нет".
    QString openFileName(QWidget*, const QString&, const QString&) override
    {
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& proposed, const QString&, const QString&) override
    {
        proposedNames << proposed;
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    // The multi-filter dialog takes the next name too; its filter is the next queued one, or
    // the one it was opened on.
    SaveChoice saveFileChoice(QWidget*, const QString& proposed, const QStringList& filters,
                              int filter, const QStringList&) override
    {
        proposedNames << proposed;
        offeredFilters = filters;
        presetFilters << filter;
        if (saveNames.isEmpty())
            return {};
        return {saveNames.takeFirst(),
                chosenFilters.isEmpty() ? filter : chosenFilters.takeFirst()};
    }
    Answer askYesNoCancel(QWidget*, const QString&, const QString& text) override
    {
        questions << text;
        return answers.empty() ? Answer::No : answers.takeFirst();
    }
    QStringList captions;
    QStringList texts;
    QStringList openNames;
    QStringList saveNames;
    QStringList proposedNames;
    QStringList offeredFilters;
    QList<int> presetFilters;
    QList<int> chosenFilters;
    QStringList questions;
    QList<Answer> answers;
};

// Completion handlers wait here until the test lets them run.
class HeldDispatcher {
public:
    UiDispatcher dispatcher()
    {
        return [this](UiTask task) { m_queue->post(std::move(task)); };
    }
    int release() { return m_queue->processEvents(); }

private:
    std::shared_ptr<EventLoop> m_queue = std::make_shared<EventLoop>();
};

// A part's widget by its object name, as the user finds it on the panel.
template <class T> T* findByName(const QObject& root, const char* name)
{
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no widget named " << name;
    return found;
}

// The chart side of the panel.
OscChartView* chartViewOf(const QObject& panel);

// The simulator installed and opened as the instrument; the calibration is read from it.
std::shared_ptr<sim::SimTransport> openSimulator();
void closeSimulator();

// A panel whose catalogs live in a fresh folder of this name (ringBytes: the recorder's ring,
// 0 for the default).
std::unique_ptr<TfmOsc> makePanel(const char* folder, UiDispatcher ui = {}, size_t ringBytes = 0);

// Switches exactly these analog channels on.
void useChannels(TfmOsc& panel, std::initializer_list<int> channels);

// A test against the simulator opened as the instrument for its whole run.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { sim = openSimulator(); }
    void TearDown() override { closeSimulator(); }

    // Presses a key on the panel as the main window forwards it.
    static void key(TfmOsc& panel, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        panel.panelKeyDown(&press);
    }

    std::shared_ptr<sim::SimTransport> sim;
};

} // namespace rizud::test
