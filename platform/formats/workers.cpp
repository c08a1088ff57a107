#include "platform/formats/workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

struct Workers::Job {
    std::function<void()> run;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
};

namespace {

class Pool {
  public:
    void start(std::shared_ptr<Workers::Job> job) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        if (queue_.size() > idle_) {
            threads_.emplace_back([this] { serve(); });
        } else {
            wake_.notify_one();
        }
    }

    int size() {
        std::lock_guard lock(mutex_);
        return int(threads_.size());
    }
    // One more thread while the pool holds fewer than n; false when it holds n.
    bool grow(std::size_t n) {
        std::lock_guard lock(mutex_);
        if (threads_.size() >= n) return false;
        threads_.emplace_back([this] { serve(); });
        return true;
    }

  private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            std::shared_ptr<Workers::Job> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            try {
                job->run();
            } catch (...) {
                job->failure = std::current_exception();
            }
            job->run = nullptr; // what it holds goes now, not when the task is waited for
            {
                std::lock_guard ended(job->mutex);
                job->done = true;
            }
            job->ended.notify_all();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Workers::Job>> queue_;
    std::size_t idle_ = 0; // threads waiting for a job
    std::vector<std::thread> threads_;
};

// Never taken down: at the end of the run its threads wait for work and go with the process,
// also when the run ends while a job still runs.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

Workers::Task& Workers::Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (job_) {
            std::unique_lock lock(job_->mutex);
            job_->ended.wait(lock, [this] { return job_->done; });
        }
        job_ = std::move(other.job_);
    }
    return *this;
}

Workers::Task::~Task() {
    if (!job_) return;
    std::unique_lock lock(job_->mutex);
    job_->ended.wait(lock, [this] { return job_->done; });
}

void Workers::Task::wait() {
    if (!job_) return;
    {
        std::unique_lock lock(job_->mutex);
        job_->ended.wait(lock, [this] { return job_->done; });
    }
    std::exception_ptr failure = std::exchange(job_->failure, nullptr);
    job_.reset();
    if (failure) std::rethrow_exception(failure);
}

bool Workers::Task::done() const {
    if (!job_) return true;
    std::lock_guard lock(job_->mutex);
    return job_->done;
}

Workers::Task Workers::start(std::function<void()> job) {
    auto j = std::make_shared<Job>();
    j->run = std::move(job);
    ThePool().start(j);
    return Task(j);
}

void Workers::prepare(int n) {
    // Made one at a time, so that jobs started meanwhile do not wait for all of them. Where the
    // system gives no more threads, the jobs make theirs when they start, as without this.
    try {
        std::thread([n] {
            try {
                while (ThePool().grow(std::size_t(n))) {
                }
            } catch (const std::system_error&) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

int Workers::threads() {
    return ThePool().size();
}

void Workers::share(int count, int threads, const std::function<void(int k)>& make) {
    threads = std::max(1, std::min({threads, count, int(std::thread::hardware_concurrency())}));
    std::atomic<int> next{0};
    auto run = [&] {
        for (int k; (k = next++) < count;)
            make(k);
    };
    std::vector<Task> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.push_back(start(run));
        } catch (const std::system_error&) {
            break; // no more threads to be had: the work is shared by those there are
        }
    }
    run();
    for (Task& t : helpers)
        t.wait();
}

struct WorkQueue::State {
    std::mutex mutex;
    std::condition_variable ready; // work came, or the queue closed
    std::deque<std::function<void()>> work;
    int most = 1;
    int idle = 0; // jobs waiting for work
    bool closed = false;
    std::exception_ptr failure;
};

WorkQueue::WorkQueue(int jobs) : state_(std::make_unique<State>()) {
    state_->most = std::max(1, jobs);
}

WorkQueue::~WorkQueue() {
    try {
        close();
    } catch (...) {
        // a failure nobody asked for goes with the queue
    }
}

void WorkQueue::push(std::function<void()> work) {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.closed) return;
        s.work.push_back(std::move(work));
        if (s.idle > 0) {
            s.ready.notify_one();
            return;
        }
        if (int(jobs_.size()) >= s.most) return; // a busy job takes it next
    }
    try {
        jobs_.push_back(Workers::start([this] { serve(); }));
        return;
    } catch (const std::system_error&) {
    }
    if (!jobs_.empty()) return;
    // No job at all: the work runs here, in the order it came.
    std::unique_lock lock(s.mutex);
    while (!s.work.empty())
        runFirst(lock);
}

void WorkQueue::serve() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    for (;;) {
        ++s.idle;
        s.ready.wait(lock, [&s] { return !s.work.empty() || s.closed; });
        --s.idle;
        if (s.work.empty()) return; // closed, and nothing left
        runFirst(lock);
    }
}

void WorkQueue::runFirst(std::unique_lock<std::mutex>& lock) {
    State& s = *state_;
    std::function<void()> next = std::move(s.work.front());
    s.work.pop_front();
    lock.unlock();
    std::exception_ptr failure;
    try {
        next();
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (failure && !s.failure) s.failure = failure;
}

void WorkQueue::close() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        s.closed = true;
    }
    s.ready.notify_all();
    for (Workers::Task& t : jobs_)
        t.wait();
    jobs_.clear();
    if (std::exception_ptr failure = std::exchange(s.failure, nullptr))
        std::rethrow_exception(failure);
}

} // namespace platform
