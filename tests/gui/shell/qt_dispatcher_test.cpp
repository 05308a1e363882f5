// Tasks posted from worker threads run on the Qt interface thread, in order.
#include "qt_test_app.h"

#include "shell/qt_dispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <thread>
#include <vector>

namespace rizud {
namespace {

TEST(QtUiDispatcher, WorkerTasksRunInOrderOnTheInterfaceThread)
{
    const auto uiThread = std::this_thread::get_id();
    const UiDispatcher ui = qtUiDispatcher();
    std::vector<int> order;
    bool allOnUi = true;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            ui([&, i] {
                allOnUi = allOnUi && std::this_thread::get_id() == uiThread;
                order.push_back(i);
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty()); // nothing runs before the event loop does
    QElapsedTimer timer;
    timer.start();
    while (order.size() < 50 && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnUi);
}

} // namespace
} // namespace rizud
