// The threads that write the program's files: made when a job finds none free, and kept for the
// rest of the run, so that the next picture's or plot's work starts on a thread that is there
// already instead of on one started and ended for it.
#pragma once
#include <exception>
#include <functional>
#include <memory>

namespace platform {

class Workers {
  public:
    struct Job;
    // A job started; wait() returns when it has ended (and rethrows what it threw). A task not
    // waited for is waited for when it goes.
    class Task {
      public:
        Task() = default;
        explicit Task(std::shared_ptr<Job> job) : job_(std::move(job)) {}
        Task(Task&&) = default;
        Task& operator=(Task&& other) noexcept;
        ~Task();
        void wait();
        // True once the job has ended (or there is none): wait() then returns at once.
        bool done() const;

      private:
        std::shared_ptr<Job> job_;
    };

    // Runs job on a free thread of the pool, or on a new one when every thread is busy: each
    // job started runs at once beside the others, so jobs may wait for one another.
    static Task start(std::function<void()> job);
    // Makes the pool hold at least n threads, on a thread of its own while the caller goes on, so
    // that the jobs a plot or a printout starts at once (a writer each) find them there.
    static void prepare(int n);
    // How many threads the pool holds now (for tests).
    static int threads();
};

} // namespace platform
