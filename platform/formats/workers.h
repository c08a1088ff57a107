// The threads that write the program's files: made when a job finds none free, and kept for the
// rest of the run, so that the next picture's or plot's work starts on a thread that is there
// already instead of on one started and ended for it.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
    // Runs make(k) for each k from 0 to count - 1 on at most threads threads at once (this one
    // among them), each taking the next k left; returns when all have run.
    static void share(int count, int threads, const std::function<void(int k)>& make);
};

// Work handed over as it comes, run on at most a given number of jobs of the pool at once (one:
// in the order it came), the jobs started as the work needs them. close() returns when all of it
// has run (and rethrows the first failure); work handed over after it is dropped. Where the
// system gives no thread, the work runs on the caller's thread as it is handed over. push() and
// close() are called by one thread at a time (work may hand over more work once the one who
// started the queue no longer does).
class WorkQueue {
  public:
    explicit WorkQueue(int jobs);
    // Closes.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;
    void push(std::function<void()> work);
    void close();

  private:
    struct State;
    void serve();
    // Runs the first work waiting, the lock (on the state) let go meanwhile.
    void runFirst(std::unique_lock<std::mutex>& lock);
    std::unique_ptr<State> state_;
    std::vector<Workers::Task> jobs_;
};

} // namespace platform
