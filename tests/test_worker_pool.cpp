// The worker pool runs every part of a job exactly once, whatever the thread
// and part counts, really in parallel when it has workers, and after resting,
// stopping and restarting alike.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "video/worker_pool.h"

namespace {

struct Tally {
    std::atomic<int> runs[MAXJOBPARTS];
    std::atomic<int> wrongPartCount{0};
    int expectedParts = 0;
};

void CountPart(int part, int parts, void* context) {
    Tally& tally = *static_cast<Tally*>(context);
    tally.runs[part]++;
    if (parts != tally.expectedParts) tally.wrongPartCount++;
}

// Runs a job of `requested` parts and checks that parts 0..expected-1 ran once each.
void ExpectEveryPartOnce(int requested, int expected) {
    Tally tally;
    for (auto& runs : tally.runs) runs = 0;
    tally.expectedParts = expected;
    WP_Run(CountPart, &tally, requested);
    for (int part = 0; part < MAXJOBPARTS; part++)
        ASSERT_EQ(tally.runs[part].load(), part < expected ? 1 : 0) << "part " << part << " of " << requested;
    EXPECT_EQ(tally.wrongPartCount.load(), 0);
}

class WorkerPool : public ::testing::Test {
  protected:
    void TearDown() override { WP_Stop(); }
};

TEST_F(WorkerPool, EveryPartRunsOnceForEveryThreadAndPartCount) {
    struct Case {
        int requested, expected;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {7, 7}, {64, 64}, {MAXJOBPARTS, MAXJOBPARTS}, {1000, MAXJOBPARTS}, {0, 1}};
    for (int threads : {1, 2, 3, 8}) {
        WP_Start(threads);
        ASSERT_EQ(WP_Threads(), threads);
        for (const Case& c : cases) ExpectEveryPartOnce(c.requested, c.expected);
    }
}

TEST_F(WorkerPool, ManyJobsInARowEachRunWhole) {
    WP_Start(4);
    for (int job = 0; job < 2000; job++) ExpectEveryPartOnce(1 + job % 40, 1 + job % 40);
}

TEST_F(WorkerPool, JobsAfterARestWakeTheSleepingWorkers) {
    WP_Start(3);
    for (int round = 0; round < 5; round++) {
        WP_Rest();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ExpectEveryPartOnce(12, 12);
    }
}

// Each part waits until all have started: only threads running at the same
// time can finish such a job, one thread per part.
struct Meeting {
    std::atomic<int> arrived{0};
    std::atomic<bool> allMet{true};
    pthread_t threads[MAXWORKERTHREADS];
};

void MeetOthers(int part, int parts, void* context) {
    Meeting& meeting = *static_cast<Meeting*>(context);
    meeting.threads[part] = pthread_self();
    meeting.arrived++;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (meeting.arrived.load() < parts) {
        if (std::chrono::steady_clock::now() > giveUp) {
            meeting.allMet = false;
            return;
        }
        std::this_thread::yield();
    }
}

TEST_F(WorkerPool, PartsRunAtTheSameTimeOnEveryThread) {
    for (int threads : {2, 4}) {
        WP_Start(threads);
        Meeting meeting;
        WP_Run(MeetOthers, &meeting, threads);
        ASSERT_TRUE(meeting.allMet.load()) << threads << " threads";
        std::set<pthread_t> distinct(meeting.threads, meeting.threads + threads);
        EXPECT_EQ(static_cast<int>(distinct.size()), threads);
    }
}

// A worker still waking for the last job when the pool stops must see the
// stop: a missed one leaves WP_Stop waiting for it for ever, which the guard
// turns into a failure.
TEST_F(WorkerPool, StoppingRightAfterAJobEndsEveryWorker) {
    std::atomic<bool> finished{false};
    std::thread guard([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!finished.load()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                std::fprintf(stderr, "WP_Stop still waits for a worker after a minute\n");
                std::abort();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    for (int cycle = 0; cycle < 500; cycle++) {
        WP_Start(1 + cycle % 8);
        ExpectEveryPartOnce(1 + cycle % 5, 1 + cycle % 5);
        WP_Stop();
    }
    finished = true;
    guard.join();
}

TEST_F(WorkerPool, AfterStoppingTheCallerRunsJobsAlone) {
    WP_Start(4);
    WP_Stop();
    EXPECT_EQ(WP_Threads(), 1);
    EXPECT_EQ(WP_SplitParts(8), 1);
    ExpectEveryPartOnce(9, 9);
    WP_Start(2);
    EXPECT_EQ(WP_SplitParts(8), 16);
    ExpectEveryPartOnce(9, 9);
}

}  // namespace
