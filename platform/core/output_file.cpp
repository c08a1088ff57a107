#include "platform/core/output_file.h"

#include "platform/core/machine.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct RunOutputs {
    std::vector<OutputRecord> records;
    bool stopped = false;
};

// Never destroyed: devices still close their files while the machine goes at the program's end.
RunOutputs& run() {
    static RunOutputs& r = *new RunOutputs;
    return r;
}

// Counted from every thread that writes.
std::atomic<uint64_t> bytesWritten{0};

// Files may fail in the threads that draw the plotter's pictures.
std::mutex recordLock;

// Counts the clearings of the records, so that a place kept in records since cleared is not
// taken.
uint64_t recordsGeneration = 0;

void record(const std::string& path, OutputState state, const std::string& reason = {}) {
    std::lock_guard lock(recordLock);
    run().records.push_back({path, state, reason});
}

// "plots/screen-12.png" -> prefix "plots/screen-", number 12, suffix ".png".
bool splitNumber(const std::string& path, std::string& prefix, long& number, std::string& suffix) {
    // Only digits in the file name count: "run2/plot.hgl" has its last digit before the slash and
    // is refused.
    std::size_t slash = path.find_last_of('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t end = path.find_last_of("0123456789");
    if (end == std::string::npos || end < start) return false;
    std::size_t first = end;
    while (first > start && path[first - 1] >= '0' && path[first - 1] <= '9')
        --first;
    // Ten digits or more are refused, so that stol cannot overflow even a 32-bit long.
    if (end - first > 8) return false;
    prefix = path.substr(0, first);
    number = std::stol(path.substr(first, end - first + 1));
    suffix = path.substr(end + 1);
    return true;
}

// The paths joined with ", ", runs of three or more consecutive numbers as "first ... last".
std::string listPaths(const std::vector<std::string>& paths) {
    std::string out;
    auto add = [&out](const std::string& text) { out += (out.empty() ? "" : ", ") + text; };
    for (std::size_t i = 0; i < paths.size();) {
        std::string prefix, suffix;
        long number = 0;
        std::size_t j = i + 1;
        if (splitNumber(paths[i], prefix, number, suffix)) {
            for (; j < paths.size(); ++j) {
                std::string p, s;
                long n = 0;
                if (!splitNumber(paths[j], p, n, s) || p != prefix || s != suffix ||
                    n != number + long(j - i))
                    break;
            }
        }
        if (j - i >= 3) {
            add(paths[i] + " ... " + paths[j - 1]);
        } else {
            for (std::size_t k = i; k < j; ++k)
                add(paths[k]);
        }
        i = j;
    }
    return out;
}

} // namespace

OutputFile::OutputFile(std::string path, Target target, Listed listed) : path_(std::move(path)) {
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    const bool device = target == Target::Device || (exists && !S_ISREG(st.st_mode));
    if (!device && target == Target::File) partPath_ = path_ + ".part";
    const int flags = O_WRONLY | O_CLOEXEC | (device ? O_NOCTTY : O_CREAT | O_TRUNC);
    // An open that waits (a FIFO nobody reads, a printer) ends when a stop is asked for: the
    // stop is taken, or where it cannot be (before the program runs) the open fails and the
    // stop still pending ends the run.
    const char* opened = partPath_.empty() ? path_.c_str() : partPath_.c_str();
    if (exists && S_ISFIFO(st.st_mode)) {
        // A FIFO is tried without waiting until its reader comes: a signal that came just
        // before a blocking open would leave that open waiting for ever.
        while ((fd_ = ::open(opened, flags | O_NONBLOCK, 0666)) < 0 &&
               (errno == ENXIO || errno == EINTR)) {
            takePendingStop();
            if (pendingStop() != 0) {
                errno = EINTR;
                break;
            }
            ::usleep(10'000);
        }
        if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    } else {
        while ((fd_ = ::open(opened, flags, 0666)) < 0 && errno == EINTR) {
            takePendingStop();
            if (pendingStop() != 0) break;
        }
    }
    if (fd_ < 0) {
        partPath_.clear(); // nothing was made
        if (errno != EINTR) {
            // A device named on the command line that cannot be opened ends the run before it
            // starts, with its own message: it is no output of the run that was lost.
            if (target == Target::Device)
                reason_ = std::strerror(errno);
            else
                failWithErrno();
            return;
        }
        // Stopped before it could be opened: nothing is lost that was written.
        reason_ = "the run was stopped before it was opened";
        closed_ = true;
        record(path_, OutputState::Incomplete);
        return;
    }
    if (listed == Listed::whereOpened) holdPlace();
}

void OutputFile::holdPlace() {
    if (closed_) return;
    // Its place, as a file still open at a stop is listed until it is closed.
    std::lock_guard lock(recordLock);
    if (place_ < run().records.size() && placeGeneration_ == recordsGeneration) return;
    place_ = run().records.size();
    placeGeneration_ = recordsGeneration;
    run().records.push_back({partPath_.empty() ? path_ : partPath_, OutputState::Incomplete, {}});
}

void OutputFile::list(const std::string& path, OutputState state, const std::string& reason) {
    {
        std::lock_guard lock(recordLock);
        if (place_ < run().records.size() && placeGeneration_ == recordsGeneration) {
            run().records[place_] = {path, state, reason};
            return;
        }
    }
    record(path, state, reason);
}

OutputFile::~OutputFile() {
    going_ = true;
    close();
}

void OutputFile::fail(std::string reason) {
    if (!ok() || closed_) return;
    reason_ = reason.empty() ? "unknown failure" : std::move(reason);
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!partPath_.empty()) ::unlink(partPath_.c_str()); // no part of a lost file is left
    list(path_, OutputState::Failed, reason_);
}

void OutputFile::failWithErrno() {
    // errno has to be read here before another system call replaces it.
    fail(std::strerror(errno));
}

bool OutputFile::write(const void* data, std::size_t n) {
    if (!ok() || closed_) return false;
    if (buffer_.size() + n < kBufferSize) {
        buffer_.append(static_cast<const char*>(data), n);
        return true;
    }
    // What is buffered, then a large block as it is.
    if (n >= kBufferSize) return flush() && writeOut(static_cast<const char*>(data), n);
    // The buffer may pass its nominal size for a moment: 60000 bytes held plus 10000 new go out
    // together as 70000.
    buffer_.append(static_cast<const char*>(data), n);
    return flush();
}

bool OutputFile::writeOut(const char* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd_, data + done, n - done);
        if (w < 0 && errno == EINTR) {
            if (!going_) takePendingStop(); // a write that waits ends at a stop
            if (pendingStop() == 0) continue;
        }
        if (w < 0) {
            failWithErrno();
            return false;
        }
        if (w == 0) {
            fail("the system took no data");
            return false;
        }
        done += std::size_t(w);
        bytesWritten += uint64_t(w);
    }
    return true;
}

bool OutputFile::flush() {
    if (!ok() || closed_) return false;
    if (!writeOut(buffer_.data(), buffer_.size())) return false;
    buffer_.clear();
    return true;
}

bool OutputFile::close() {
    if (closed_) return ok();
    if (ok() && flush()) {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) failWithErrno();
    }
    // Whole: under its final name now. Cut short by a stop: it stays under its temporary name.
    const bool stopped = run().stopped;
    if (ok() && !stopped && !partPath_.empty() && ::rename(partPath_.c_str(), path_.c_str()) != 0)
        failWithErrno();
    closed_ = true;
    if (!ok()) return false;
    if (stopped)
        list(partPath_.empty() ? path_ : partPath_, OutputState::Incomplete);
    else
        list(path_, OutputState::Ok);
    return true;
}

std::string outputPath(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/' || folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool prepareOutputFolder(const std::string& folder, std::string& reason) {
    std::error_code ec;
    // An error here does not decide the result, only supplies the reason if stat then finds
    // nothing at the path.
    std::filesystem::create_directories(folder, ec);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        reason = ec ? ec.message() : std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = std::strerror(ENOTDIR);
        return false;
    }
    // Making a file in a folder needs both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

// Refers to the live list: a later close or failure may reallocate it, so keep no element
// references across one.
const std::vector<OutputRecord>& outputRecords() {
    return run().records;
}

void clearOutputRecords() {
    std::lock_guard lock(recordLock);
    ++recordsGeneration;
    run() = RunOutputs{};
    bytesWritten = 0;
}

void markRunStopped() {
    run().stopped = true;
}

bool runStopped() {
    return run().stopped;
}

void recordOutputLoss(const std::string& what, const std::string& reason) {
    record(what, OutputState::Failed, reason);
}

uint64_t outputBytesWritten() {
    return bytesWritten;
}

bool outputLost() {
    for (const OutputRecord& r : run().records)
        if (r.state == OutputState::Failed) return true;
    return false;
}

std::string outputSummary(const std::string& program, const std::vector<OutputRecord>& records) {
    std::vector<std::string> written, incomplete;
    std::string lost;
    for (const OutputRecord& r : records) {
        if (r.state == OutputState::Ok) written.push_back(r.path);
        if (r.state == OutputState::Incomplete) incomplete.push_back(r.path);
        if (r.state == OutputState::Failed)
            lost += program + ": could not write " + r.path + ": " + r.reason + "\n";
    }
    std::string out;
    if (!written.empty()) out += program + ": wrote " + listPaths(written) + "\n";
    if (!incomplete.empty())
        out += program + ": incomplete (the run was stopped): " + listPaths(incomplete) + "\n";
    // Tested before the losses are added: a run whose files all failed says "wrote no files" and
    // then lists each failure.
    if (out.empty()) out = program + ": wrote no files\n";
    return out + lost;
}

} // namespace platform
