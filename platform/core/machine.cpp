#include "platform/core/machine.h"

#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <stdexcept>
#include <thread>

namespace platform {

namespace detail {
std::unique_ptr<Machine> current;

void noMachine() {
    throw std::logic_error("no machine booted");
}
} // namespace detail

using detail::current;

namespace {
constexpr uint16_t kCodeFirstOffset = 0x0100; // host code addresses: F000:0100, 0104, ...
volatile std::sig_atomic_t stopCode = 0;
const char* volatile stopText = nullptr;
constexpr int64_t kBusyPollMicros = 20000;
// The thread of the program, which starts the process (static objects are made on it).
const std::thread::id programThread = std::this_thread::get_id();

int64_t hostMicros() {
    using namespace std::chrono;
    // The steady clock keeps the poll interval right when the host's time of day is changed.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void requestStop(int exitCode) {
    stopText = nullptr;
    stopCode = exitCode;
}

void requestStop(int exitCode, const char* message) {
    stopText = message;
    stopCode = exitCode;
}

const char* stopReason() {
    return stopText;
}

int pendingStop() {
    return stopCode;
}

void takePendingStop() {
    // The threads that draw pictures never end the program.
    if (!stopCode || std::this_thread::get_id() != programThread) return;
    if (current) {
        current->takeStop();
        return;
    }
    if (std::uncaught_exceptions() > 0) return;
    const int code = stopCode;
    stopCode = 0;
    markRunStopped(); // the files open now are cut short
    const char* why = stopText ? stopText : stopMessage(code);
    throw ProgramExit(code, why ? why : "stopped");
}

Machine::Machine(MachineConfig config)
    : config_(std::move(config)), clock_(std::make_unique<HostClock>()) {}

Machine::~Machine() {
    // Devices may unregister from the bus or from the pollers while they go.
    while (!owned_.empty())
        owned_.pop_back();
}

FarPtr Machine::registerCode(Service fn) {
    if (code_.size() >= 0x3000) throw std::length_error("too many host code entries");
    code_.push_back(std::make_unique<Service>(std::move(fn)));
    return FarPtr{kRomSegment, uint16_t(kCodeFirstOffset + 4 * (code_.size() - 1))};
}

void Machine::setVector(uint8_t n, FarPtr handler) {
    // Each vector takes four bytes from address 0, offset first: vector 0x14 has its offset at
    // 0x50 and its segment at 0x52.
    mem.write16(uint32_t(n) * 4, handler.off);
    mem.write16(uint32_t(n) * 4 + 2, handler.seg);
}

FarPtr Machine::vector(uint8_t n) const {
    // The four bytes of a vector lie in one page of plain memory (the table is below the window).
    const uint8_t* p = mem.raw(uint32_t(n) * 4);
    return FarPtr{uint16_t(p[2] | p[3] << 8), uint16_t(p[0] | p[1] << 8)};
}

void Machine::interrupt(uint8_t n, Registers& r) {
    safePoint();
    FarPtr v = vector(n);
    if (v.seg == kRomSegment && v.off >= kCodeFirstOffset && (v.off - kCodeFirstOffset) % 4 == 0) {
        std::size_t idx = (v.off - kCodeFirstOffset) / 4;
        if (idx < code_.size() && *code_[idx]) (*code_[idx])(r);
    }
    safePoint();
}

void Machine::irq(int line, bool level) {
    if (pic_) pic_->request(line, level);
}

void Machine::sti() {
    interruptsEnabled_ = true;
    interruptMayBeDue();
    safePoint();
}

void Machine::takeStop() {
    // Never while the program is already on its way out.
    if (!stopCode || !stopHandler_ || std::uncaught_exceptions() > 0) return;
    int code = stopCode;
    stopCode = 0;
    stopHandler_(code);
}

void Machine::hostCheck() {
    takeStop();
    if (pollers_.empty()) return;
    const int64_t now = hostMicros();
    if (now - lastBusyPollMicros_ < kBusyPollMicros) return;
    lastBusyPollMicros_ = now;
    for (HostPoller* p : std::vector<HostPoller*>(pollers_))
        p->busyPoll();
    takeStop();
}

void Machine::deliverInterrupts() {
    // Needs pic_ to be set, which safePoint checks. While inInterrupt_ is true the safe points
    // inside a handler deliver nothing, even after sti, so requests run one after another here
    // until acknowledge returns a negative number.
    while (interruptsEnabled_) {
        int vec = pic_->acknowledge();
        if (vec < 0) break;
        // The handler runs with interrupts disabled, as after INTA; IRET gives back the flag.
        inInterrupt_ = true;
        interruptsEnabled_ = false;
        Registers r;
        interrupt(uint8_t(vec), r);
        interruptsEnabled_ = true;
        inInterrupt_ = false;
    }
}

void Machine::idle() {
    // A poller may add or remove pollers while it polls: the poll goes over those of its start.
    // The busy waits of the system come here very often, so the list is kept, not copied anew.
    std::vector<HostPoller*> list;
    // Takes over the kept storage; an idle nested inside a poll finds polling_ empty and builds
    // its own list.
    list.swap(polling_);
    list.assign(pollers_.begin(), pollers_.end());
    for (HostPoller* p : list)
        p->poll(idleWaitMicros_);
    // Handed back before safePoint, whose interrupt handlers may call idle again.
    polling_.swap(list);
    clock_->onIdle();
    safePoint();
}

void Machine::removePoller(HostPoller* p) {
    pollers_.erase(std::remove(pollers_.begin(), pollers_.end(), p), pollers_.end());
}

void Machine::removeKeyWaitObserver(KeyWaitObserver* o) {
    keyWaitObservers_.erase(std::remove(keyWaitObservers_.begin(), keyWaitObservers_.end(), o),
                            keyWaitObservers_.end());
}

void Machine::keyWanted() {
    for (KeyWaitObserver* o : keyWaitObservers_)
        o->keyWanted();
}

void Machine::keyDelivered() {
    for (KeyWaitObserver* o : keyWaitObservers_)
        o->keyDelivered();
}

void Machine::answerWanted() {
    for (KeyWaitObserver* o : keyWaitObservers_)
        o->answerWanted();
}

bool machineExists() {
    return current != nullptr;
}

void hostCheckpoint() {
    if (current)
        current->passCheckpoint();
    else if (stopCode)
        takePendingStop(); // the system's work without a machine (a table alone)
}

Machine& newMachine(const MachineConfig& config) {
    current.reset();
    current = std::make_unique<Machine>(config);
    if (config.clock == ClockPolicy::Own) current->setClock(makeOwnClock());
    return *current;
}

void shutdownMachine() {
    current.reset();
}

} // namespace platform
