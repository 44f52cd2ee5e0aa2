// A side thread does its work beside its maker, which waits for it by
// join; once running it may be moved to any processor the process may
// use, whichever it was started on.
#include "afx/SideThread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

cpu_set_t AffinityOf(pthread_t thread) {
    cpu_set_t set{};
    EXPECT_EQ(pthread_getaffinity_np(thread, sizeof set, &set), 0);
    return set;
}

TEST(SideThreadTest, TheWorkIsDoneWhenJoinReturns) {
    std::vector<int> halves(2, 0);
    SideThread side([&halves] { halves[1] = 2; });
    halves[0] = 1;
    EXPECT_TRUE(side.joinable());
    side.join();
    EXPECT_FALSE(side.joinable());
    EXPECT_EQ(halves, (std::vector<int>{1, 2}));
}

TEST(SideThreadTest, ARunningSideThreadMayUseEveryProcessorItsMakerMay) {
    const cpu_set_t allowed = AffinityOf(pthread_self());
    cpu_set_t seen{};
    std::atomic<bool> looked = false;
    SideThread side([&] {
        seen = AffinityOf(pthread_self());
        looked = true;
    });
    // Not joined before it looked: a join lets a thread that has not yet
    // started run anywhere, whatever it did itself.
    while (!looked) std::this_thread::yield();
    side.join();
    EXPECT_TRUE(CPU_EQUAL(&seen, &allowed));
}

TEST(SideThreadTest, AMakerOnOneProcessorStillGetsItsWorkDone) {
    // A thread of its own, held to one processor: there is no other to
    // start the side thread on.
    bool done = false;
    std::thread maker([&done] {
        cpu_set_t one{};
        CPU_SET(static_cast<std::size_t>(sched_getcpu()), &one);
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
        SideThread side([&done] { done = true; });
        side.join();
    });
    maker.join();
    EXPECT_TRUE(done);
}

TEST(SideThreadTest, AMovedOrDroppedSideThreadIsStillWaitedFor) {
    std::atomic<int> finished = 0;
    {
        SideThread first([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        });
        SideThread moved = std::move(first);
        EXPECT_FALSE(first.joinable());  // NOLINT(bugprone-use-after-move): what a move leaves
        EXPECT_TRUE(moved.joinable());
        SideThread replaced([&finished] { ++finished; });
        replaced = std::move(moved);  // waits for the work it held
        EXPECT_EQ(finished.load(), 1);
    }  // and the other is waited for as it goes
    EXPECT_EQ(finished.load(), 2);
}

}  // namespace
