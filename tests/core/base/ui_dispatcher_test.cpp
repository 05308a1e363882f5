#include "base/ui_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace rizud {
namespace {

TEST(EventLoop, TasksFromWorkerThreadsRunOnTheLoopThread)
{
    EventLoop loop;
    const auto loopThread = std::this_thread::get_id();
    std::atomic<int> ran{0};
    bool allOnLoop = true;
    auto dispatch = loop.dispatcher();
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            dispatch([&] {
                allOnLoop = allOnLoop && std::this_thread::get_id() == loopThread;
                ++ran;
            });
    });
    EXPECT_TRUE(loop.runUntil([&] { return ran == 100; }, std::chrono::seconds(5)));
    worker.join();
    EXPECT_TRUE(allOnLoop);
}

TEST(EventLoop, RunUntilGivesUpAtTheTimeout)
{
    EventLoop loop;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop.runUntil([] { return false; }, std::chrono::milliseconds(30)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(PostIfAlive, TasksOfAnOwnerGoneBeforeTheyRunAreDropped)
{
    EventLoop loop;
    auto owner = std::make_shared<int>(0);
    int ran = 0;
    postIfAlive(loop.dispatcher(), owner, [&] { ran += 1; });
    EXPECT_EQ(loop.processEvents(), 1);
    EXPECT_EQ(ran, 1);

    postIfAlive(loop.dispatcher(), owner, [&] { ran += 10; });
    owner.reset();
    EXPECT_EQ(loop.processEvents(), 1); // queued, but skipped
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace rizud
