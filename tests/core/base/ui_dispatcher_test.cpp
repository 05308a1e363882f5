/*
 * Tests EventLoop, which runs posted tasks on the thread that calls runUntil or processEvents, and
 * postIfAlive. Other threads post through the callable returned by dispatcher(). postIfAlive ties
 * a task to an owner, either a shared_ptr or a Liveness token, and skips the task at run time once
 * that owner is gone. Calling renew on a Liveness cancels tokens issued before it, and end cancels
 * all of them. processEvents returns how many queued tasks it handled, including skipped ones.
 */
#include "base/ui_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace rizud {
namespace {

TEST(EventLoop, TasksFromWorkerThreadsRunOnTheLoopThread)
{
    EventLoop loop;
    const auto loopThread = std::this_thread::get_id();
    std::atomic<int> ran{0};
    // A plain bool is enough because only tasks running on the loop thread change it.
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
    // The worker is joined after the loop has run all 100 tasks, so no task is still being posted.
    worker.join();
    EXPECT_TRUE(allOnLoop);
}

TEST(EventLoop, RunUntilGivesUpAtTheTimeout)
{
    EventLoop loop;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop.runUntil([] { return false; }, std::chrono::milliseconds(30)));
    // runUntil returns false only after waiting at least the full timeout.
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

TEST(PostIfAlive, AGuardRenewedOrEndedDropsWhatItsWorkersPostedBefore)
{
    EventLoop loop;
    Liveness guard;
    std::vector<int> ran;
    const Liveness::Token first = guard.token();
    // The join finishes the post before renew, so the token is checked when the task runs, not
    // when it is posted.
    std::thread([&] { postIfAlive(loop.dispatcher(), first, [&] { ran.push_back(1); }); }).join();
    guard.renew(); // a new job: the old job's late report must not reach it
    const Liveness::Token second = guard.token();
    std::thread([&] {
        postIfAlive(loop.dispatcher(), first, [&] { ran.push_back(2); });
        postIfAlive(loop.dispatcher(), second, [&] { ran.push_back(3); });
    }).join();
    // All three tasks are counted, but only the one posted with the current token runs.
    EXPECT_EQ(loop.processEvents(), 3);
    EXPECT_EQ(ran, std::vector<int>{3});

    postIfAlive(loop.dispatcher(), second, [&] { ran.push_back(4); });
    guard.end();
    EXPECT_FALSE(guard.alive());
    loop.processEvents();
    EXPECT_EQ(ran, std::vector<int>{3});
    postIfAlive(UiDispatcher{}, guard.token(), [&] { ran.push_back(5); }); // no loop: dropped
}

} // namespace
} // namespace rizud
