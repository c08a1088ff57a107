#include "platform/formats/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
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
