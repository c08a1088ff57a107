// The clock of the virtual PC: which clock a machine gets from its configuration, and the host's
// local time of day read without a time-zone lookup at every read.
#include "platform/core/clock.h"
#include "platform/core/machine.h"
#include "platform/host/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(ClockChoice, TheHostClockWhereSomeoneOutsideCanNoticeTheTime) {
    struct Case {
        const char* what;
        std::vector<const char*> args;
        bool personWatching;
        bool followsHost;
    };
    const Case cases[] = {
        {"answers from a file, the built-in plotter", {}, false, false},
        {"nothing on the serial ports", {"--com1=none", "--com2=absent"}, false, false},
        {"the built-in plotter on COM1", {"--com1=plotter"}, false, false},
        {"asked for with --real-time", {"--real-time"}, false, true},
        {"a person at the terminal", {}, true, true},
        {"a pseudo-terminal on COM2", {"--com2=pty"}, false, true},
        {"a serial device on COM1", {"--com1=tty:/dev/ttyS0", "--com2=none"}, false, true},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"spurpen"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ParsedOptions o = parseOptions(int(argv.size()), argv.data(), nullptr);
        ASSERT_EQ(o.error, "") << c.what;
        o.config.clock = clockPolicy(o.host, c.personWatching, o.config);
        EXPECT_EQ(o.config.clock == ClockPolicy::Host, c.followsHost) << c.what;
        // The machine takes the clock the policy says (its serial ports are not fitted here).
        Machine& m = newMachine(o.config);
        EXPECT_EQ(dynamic_cast<HostClock*>(&m.clock()) != nullptr, c.followsHost) << c.what;
        EXPECT_EQ(dynamic_cast<ManualClock*>(&m.clock()) != nullptr, !c.followsHost) << c.what;
    }
    shutdownMachine();
}

TEST(ClockChoice, TheOwnClockStartsAtTheHostTimeAndMovesOnlyAtPolls) {
    Machine& m = newMachine(MachineConfig{});
    const int64_t host = HostClock().microsSinceMidnight();
    const int64_t start = m.clock().microsSinceMidnight();
    // Adding a day before the remainder keeps the difference positive across midnight: a start at
    // 00:00:05 against a host reading of 23:59:58 gives -86393 s + 86400 s = 7 s.
    int64_t apart = (start - host + Clock::kMicrosPerDay) % Clock::kMicrosPerDay;
    // A start 2 s before the host reading comes out as 86398 s, so the shorter way round the day
    // is taken.
    if (apart > Clock::kMicrosPerDay / 2) apart = Clock::kMicrosPerDay - apart;
    EXPECT_LT(apart, 60'000'000) << "the run begins at the host's time of day";
    EXPECT_EQ(m.clock().microsSinceMidnight(), start) << "reading it does not move it";
    for (int i = 0; i < 1000; ++i)
        m.idle();
    // The remainder is needed here too, since the thousand steps may carry the clock past
    // midnight.
    EXPECT_EQ((m.clock().microsSinceMidnight() - start + Clock::kMicrosPerDay) %
                  Clock::kMicrosPerDay,
              1000 * kOwnClockStepMicros);
    shutdownMachine();
}

// Sets TZ for the life of the object.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // hadOne_ tells an unset TZ from an empty one, so the destructor can restore either.
        if (const char* old = std::getenv("TZ")) saved_ = old, hadOne_ = true;
        setenv("TZ", tz, 1);
        // localtime_r need not look at TZ again by itself, so the C library is told of the change
        // here and again in the destructor.
        tzset();
    }
    ~TimeZone() {
        if (hadOne_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string saved_;
    bool hadOne_ = false;
};

int64_t LocaltimeSecondsOfDay(time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return (int64_t(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
}

TEST(HostClock, LocalTimeAcrossOffsetChangesAndMidnight) {
    // 2026-03-08 and 2026-11-01: the summer time changes of the US eastern zone (07:00 and 06:00
    // UTC); 2026-03-29 and 2026-10-25 those of central Europe (01:00 UTC).
    const time_t kMar8 = 1772928000, kNov1 = 1793491200, kMar29 = 1774742400, kOct25 = 1792886400;
    struct Case {
        const char* tz;
        time_t from;
    };
    // POSIX zone strings count hours west of UTC as positive, so IST-5:30 lies five and a half
    // hours ahead of it. The zones with half and quarter hours catch arithmetic in whole hours.
    const Case cases[] = {
        {"UTC0", kMar8},
        {"IST-5:30", kMar8},
        {"NPT-5:45", kNov1},
        {"EST5EDT,M3.2.0,M11.1.0", kMar8},
        {"EST5EDT,M3.2.0,M11.1.0", kNov1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kMar29},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kOct25},
    };
    for (const Case& c : cases) {
        // The zone is set before the clock is created and outlives it, so nothing read under the
        // previous row's zone carries over.
        TimeZone zone(c.tz);
        HostClock clock;
        // Ten hours from midnight UTC in uneven steps, each read against the C library.
        for (time_t t = c.from - 3600; t < c.from + 10 * 3600; t += 97) {
            // The reads begin an hour before midnight UTC, so for the eastern zone on 8 March they
            // cross local midnight at 05:00 UTC as well as the change at 07:00.
            ASSERT_EQ(clock.localSecondsOfDay(t), LocaltimeSecondsOfDay(t)) << c.tz << " at " << t;
        }
        const int64_t now = clock.microsSinceMidnight();
        // The library's value is in whole seconds and is read second: 10.7 s against 10 s is 0.7 s
        // apart, and a second that turns between the reads makes the difference negative. The
        // limit of two seconds covers both.
        int64_t lib = LocaltimeSecondsOfDay(std::time(nullptr)) * 1'000'000LL;
        int64_t apart = (now - lib + Clock::kMicrosPerDay) % Clock::kMicrosPerDay;
        EXPECT_LT(std::min(apart, Clock::kMicrosPerDay - apart), 2'000'000) << c.tz;
    }
}

} // namespace
