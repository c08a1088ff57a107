#include "platform/formats/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::Workers;

// Every job started runs beside the others: jobs that each wait until all of them have begun
// all end (a pool of a fixed size would keep some waiting for ever). The threads stay for the
// next jobs, and a job's exception reaches the one who waits for it.
TEST(Workers, JobsRunBesideEachOtherOnThreadsThatStay) {
    constexpr int kJobs = 12;
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> begun{0};
        std::vector<Workers::Task> tasks;
        for (int i = 0; i < kJobs; ++i)
            tasks.push_back(Workers::start([&] {
                ++begun;
                while (begun.load() < kJobs) {
                }
            }));
        for (Workers::Task& t : tasks)
            t.wait();
        EXPECT_EQ(begun.load(), kJobs);
    }
    const int made = Workers::threads();
    EXPECT_GE(made, kJobs);
    EXPECT_LT(made, 2 * kJobs) << "the threads of one round served the next";

    Workers::Task failing = Workers::start([] { throw std::runtime_error("disk full"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    // A job may start jobs of its own and wait for them (a picture compressed in parts while
    // the plot's writers run).
    std::atomic<int> inner{0};
    Workers::start([&] {
        std::vector<Workers::Task> parts;
        for (int i = 0; i < 4; ++i)
            parts.push_back(Workers::start([&] { ++inner; }));
        for (Workers::Task& t : parts)
            t.wait();
    }).wait();
    EXPECT_EQ(inner.load(), 4);
}

// Threads made ahead, beside the caller: the pool comes to hold them without a job started, and
// jobs started meanwhile run as ever.
TEST(Workers, ThreadsPreparedAheadAreThereForTheJobs) {
    const int before = Workers::threads();
    Workers::prepare(before + 6);
    std::atomic<int> ran{0};
    std::vector<Workers::Task> tasks;
    for (int i = 0; i < 3; ++i)
        tasks.push_back(Workers::start([&] { ++ran; }));
    for (Workers::Task& t : tasks)
        t.wait();
    EXPECT_EQ(ran.load(), 3);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Workers::threads() < before + 6 && std::chrono::steady_clock::now() < until) {
    }
    EXPECT_GE(Workers::threads(), before + 6);
    const int made = Workers::threads();
    Workers::prepare(2);
    EXPECT_EQ(Workers::threads(), made) << "never fewer";
}

// A queue of one job runs its work in the order it came; one of several runs it on at most that
// many jobs at once. Work that throws does not stop the rest, and close() rethrows the first
// failure once everything has run; work handed over after close() is not taken.
TEST(WorkQueue, WorkRunsInOrderOrOnAtMostItsJobs) {
    {
        std::vector<int> order;
        platform::WorkQueue one(1);
        for (int i = 0; i < 200; ++i)
            one.push([&order, i] { order.push_back(i); });
        one.close();
        ASSERT_EQ(order.size(), 200u);
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(order[std::size_t(i)], i);
    }
    {
        std::atomic<int> running{0}, most{0}, done{0};
        platform::WorkQueue three(3);
        for (int i = 0; i < 60; ++i)
            three.push([&] {
                const int now = ++running;
                for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                --running;
                ++done;
            });
        three.close();
        EXPECT_EQ(done.load(), 60);
        EXPECT_LE(most.load(), 3);
        EXPECT_GE(most.load(), 2) << "the work shared";
    }
    {
        std::atomic<int> ran{0};
        platform::WorkQueue failing(2);
        failing.push([] { throw std::runtime_error("disk full"); });
        for (int i = 0; i < 10; ++i)
            failing.push([&] { ++ran; });
        EXPECT_THROW(failing.close(), std::runtime_error);
        EXPECT_EQ(ran.load(), 10);
        failing.push([&] { ++ran; });
        failing.close();
        EXPECT_EQ(ran.load(), 10);
    }
}
