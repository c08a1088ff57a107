// The virtual PC: address space, port bus, interrupt vectors and the services behind them, the
// interrupt flag and hardware interrupt delivery, the clock and the idle poll.
#pragma once
#include "platform/core/bios_data_area.h"
#include "platform/core/clock.h"
#include "platform/core/config.h"
#include "platform/core/farptr.h"
#include "platform/core/memory.h"
#include "platform/core/ports.h"
#include "platform/core/registers.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

// Fixed places in conventional memory.
inline constexpr uint16_t kEnvironmentSegment = 0x0800; // up to 32 KiB of NAME=value entries
inline constexpr uint16_t kPspSegment = 0x1000;         // program segment prefix (256 bytes)
inline constexpr uint16_t kDataSegment = 0x1010;        // the program's data segment (64 KiB)
inline constexpr uint16_t kArenaFirstSegment = 0x2010;  // first paragraph DOS hands out
inline constexpr uint16_t kArenaEndSegment = 0xA000;    // end of conventional memory
inline constexpr uint16_t kRomSegment = 0xF000;
inline constexpr FarPtr kRomFont{0xF000, 0xFA6E};

class Machine;

// The interrupt controller, when one is fitted: it takes interrupt requests from devices and
// names the vector to run, or -1.
class InterruptController {
  public:
    virtual ~InterruptController() = default;
    virtual void request(int line, bool level) = 0;
    virtual int acknowledge() = 0;
    // False when acknowledge() would certainly name no vector: the safe points, passed at every
    // port access, then skip the call.
    bool mayAcknowledge() const { return mayAcknowledge_; }
    // The machine whose safe points are told when an interrupt may have become due.
    void attachTo(Machine* m) { machine_ = m; }

  protected:
    // (defined after Machine)
    void setMayAcknowledge(bool may);

  private:
    bool mayAcknowledge_ = true;
    Machine* machine_ = nullptr;
};

// Something on the host side that the virtual PC must look at while the system waits:
// a terminal keyboard, a serial line. poll() may block up to waitMicros for input.
class HostPoller {
  public:
    virtual ~HostPoller() = default;
    virtual void poll(int64_t waitMicros) = 0;
    // A look while the system computes instead of waiting (a long drawing): must not block, and
    // must not hand the system anything it would not have got from an interrupt.
    virtual void busyPoll() {}
};

// Something that follows the system's waits for a key (the host's picture saver of the graphics
// screen): the BIOS and DOS tell the machine when a wait begins and when it ends.
class KeyWaitObserver {
  public:
    virtual ~KeyWaitObserver() = default;
    // The system asks for a key (one may be buffered already: typed before the wait began).
    virtual void keyWanted() = 0;
    // A key was handed to the system: the wait is over.
    virtual void keyDelivered() = 0;
    // The system waits for an answer line.
    virtual void answerWanted() {}
};

// A stop asked for from outside the system (Ctrl-C while it draws, SIGINT, SIGTERM, SIGHUP) with
// the exit code it ends the program with. Safe to call from a signal handler; the machine takes
// it at its next safe point.
void requestStop(int exitCode);
// The same with the message the stop ends the program with (a static text: "the window's display
// closed"), instead of the one of its code.
void requestStop(int exitCode, const char* message);
// The message of the last stop asked for with one, or nullptr.
const char* stopReason();
// The exit code of a stop asked for and not taken yet, or 0.
int pendingStop();
// A stop asked for is taken now (where a blocking call of the host was interrupted by a signal,
// or long work of the host goes on), on the program's thread: by the machine's stop handler, or
// without a machine by ending the program with the stop's code and message. On other threads,
// and while the program is on its way out, nothing happens and the caller goes on.
void takePendingStop();

class Machine {
  public:
    using Service = std::function<void(Registers&)>;

    explicit Machine(MachineConfig config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Memory mem;
    PortBus ports;
    const MachineConfig& config() const { return config_; }

    // Code of the host: a service is given an address in the ROM segment, so that interrupt
    // vectors hold ordinary far pointers.
    FarPtr registerCode(Service fn);
    void setVector(uint8_t n, FarPtr handler);
    FarPtr vector(uint8_t n) const;
    // INT n with the given registers; a vector that points at no registered code returns at once.
    void interrupt(uint8_t n, Registers& r);
    // INT n with a service installed under it directly (the BIOS and DOS use this at boot).
    void installService(uint8_t n, Service fn) { setVector(n, registerCode(std::move(fn))); }

    // Hardware interrupts.
    void setInterruptController(InterruptController* pic) {
        if (pic_) pic_->attachTo(nullptr);
        pic_ = pic;
        if (pic_) pic_->attachTo(this);
        interruptMayBeDue();
    }
    void irq(int line, bool level);
    void cli() { interruptsEnabled_ = false; }
    void sti();
    bool interruptsEnabled() const { return interruptsEnabled_; }
    // A point where a pending hardware interrupt may run: each port access, interrupt service
    // call and re-enabling of interrupts passes here.
    // (A countdown: most passages only count. It is cut short whenever an interrupt may have
    // become due, so that the next safe point looks; the passages to the host's next look are
    // counted all the same.)
    void safePoint() {
        if (--countdown_ > 0) [[likely]]
            return;
        slowPoint(true);
    }
    // A point in the system's own computing (every safe point, and the run time's real
    // arithmetic): every 256th passage the host looks in (hostCheck).
    void passCheckpoint() {
        if (--countdown_ > 0) [[likely]]
            return;
        slowPoint(false);
    }
    // The interrupt controller's state changed so that it may name a vector: the next safe point
    // looks.
    void interruptMayBeDue() { runOut(); }
    // A stop asked for is taken, and every few milliseconds of host time the pollers get a
    // busyPoll.
    void hostCheck();
    // The same at once, whenever the last look was: what the host holds for the system (keys
    // typed so far) reaches it now.
    void hostCheckNow() {
        lastBusyPollMicros_ = std::numeric_limits<int64_t>::min() / 2;
        hostCheck();
    }
    // A stop asked for is taken (the stop handler throws), unless the program is already on its
    // way out.
    void takeStop();
    // What ends the program when a stop is taken (it throws); without one a stop stays pending.
    void setStopHandler(std::function<void(int exitCode)> handler) {
        stopHandler_ = std::move(handler);
    }

    // Port access of the system, with its safe point.
    // (inline: the system's units pass here for every character they send on a serial line)
    [[gnu::always_inline]] uint8_t in(uint16_t port) {
        safePoint();
        uint8_t v = ports.in(port);
        safePoint();
        return v;
    }
    [[gnu::always_inline]] void out(uint16_t port, uint8_t value) {
        safePoint();
        ports.out(port, value);
        safePoint();
    }

    // Clock.
    Clock& clock() { return *clock_; }
    void setClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }

    // A busy-wait poll of the system: the host pollers get a short wait, the clock its idle step,
    // then pending interrupts run.
    void idle();
    void addPoller(HostPoller* p) { pollers_.push_back(p); }
    void removePoller(HostPoller* p);
    // Waits for a key, told to the observers.
    void addKeyWaitObserver(KeyWaitObserver* o) { keyWaitObservers_.push_back(o); }
    void removeKeyWaitObserver(KeyWaitObserver* o);
    void keyWanted();
    void keyDelivered();
    void answerWanted();

    // Parts of the machine (devices, services) owned by it for its lifetime.
    template <class T, class... A> T& make(A&&... args) {
        auto p = std::make_unique<Holder<T>>(std::forward<A>(args)...);
        T& ref = p->value;
        owned_.push_back(std::move(p));
        return ref;
    }

    // The part of type T that make<T> built, or nullptr.
    template <class T> T* get() {
        for (auto& p : owned_)
            if (auto* h = dynamic_cast<Holder<T>*>(p.get())) return &h->value;
        return nullptr;
    }

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T> struct Holder : HolderBase {
        template <class... A> explicit Holder(A&&... a) : value(std::forward<A>(a)...) {}
        T value;
    };

    void deliverInterrupts();
    bool interruptDeliverable() const {
        return pic_ && !inInterrupt_ && interruptsEnabled_ && pic_->mayAcknowledge();
    }
    // The end of a countdown: the host looks in, and at a safe point a due interrupt runs; the
    // countdown starts again, or stays run out while an interrupt waits for a safe point.
    [[gnu::noinline, gnu::cold]] void slowPoint(bool safe) {
        runOut();
        if (hostDue_ <= 0) {
            hostDue_ = kCheckpointsPerHostCheck;
            hostCheck();
        }
        if (safe && interruptDeliverable()) deliverInterrupts();
        countdown_ = countedFrom_ = interruptDeliverable() ? 0 : hostDue_;
    }
    // The passages counted down so far go to the host's count, and the countdown is run out.
    void runOut() {
        hostDue_ -= countedFrom_ - countdown_;
        countdown_ = countedFrom_ = 0;
    }
    static constexpr int32_t kCheckpointsPerHostCheck = 256;

    MachineConfig config_;
    // Each service made once: one may register more code while it runs.
    std::vector<std::unique_ptr<Service>> code_;
    InterruptController* pic_ = nullptr;
    bool interruptsEnabled_ = true;
    bool inInterrupt_ = false;
    std::unique_ptr<Clock> clock_;
    std::vector<HostPoller*> pollers_;
    std::vector<HostPoller*> polling_; // the pollers of the running idle poll
    int64_t idleWaitMicros_ = 1000;
    std::vector<KeyWaitObserver*> keyWaitObservers_;

    std::function<void(int)> stopHandler_;
    int32_t countdown_ = kCheckpointsPerHostCheck;   // passages left before slowPoint()
    int32_t countedFrom_ = kCheckpointsPerHostCheck; // where the countdown started
    int32_t hostDue_ = kCheckpointsPerHostCheck;     // passages to the host's next look
    int64_t lastBusyPollMicros_ = 0;
    std::vector<std::unique_ptr<HolderBase>> owned_; // destroyed last-made first
};

inline void InterruptController::setMayAcknowledge(bool may) {
    mayAcknowledge_ = may;
    if (may && machine_) machine_->interruptMayBeDue();
}

namespace detail {
extern std::unique_ptr<Machine> current;
[[noreturn]] void noMachine();
} // namespace detail

// The one machine the system runs on (called at every port and memory access of the system's
// units, so it is inline).
inline Machine& machine() {
    if (!detail::current) [[unlikely]]
        detail::noMachine();
    return *detail::current;
}
bool machineExists();
// passCheckpoint() of the current machine, if there is one.
void hostCheckpoint();
// Makes a fresh, empty machine from the configuration, with the clock its policy says (the host's
// or the machine's own), the current one; the previous machine is destroyed first. The board
// fits its parts (bootMachine).
Machine& newMachine(const MachineConfig& config);
void shutdownMachine();

} // namespace platform
