// The plotter on the serial line: the whole conversation of a plot, over the built-in plotter and
// over a pseudo-terminal; the time-out, the switch to COM1 and the prompt; HPPLOT; reply lines.
#include "ACEUNIT/ACEUNIT.h"
#include "crt/console.h"
#include "graphics/plot_fixture.h"
#include "hpplot/serial_link.h"
#include "platform/chips/uart8250.h"
#include "platform/devices/plotter7475.h"
#include "platform/dos/console.h"
#include "platform/host/host_machine.h"
#include "platform/host/options.h"
#include "platform/host/serial_link_host.h"
#include "platform/runtime/runtime.h"
#include "support/golden.h"
#include "support/hp2xx.h"
#include "support/units.h"

#include <deque>
#include <fcntl.h>
#include <functional>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace graphics;
using strings::CountedString;

// Clock values in these tests are microseconds.
constexpr int64_t kSecond = 1'000'000;
// Starting at ten o'clock leaves 14 hours before the time since midnight wraps, so elapsed times
// can be taken as plain differences.
constexpr int64_t kStart = 10 * 3600 * kSecond; // 10:00:00
// 5, 71 and 17 in this string are the codes of ENQ, G and DC1, the same characters the test
// plotters below use for their handshake.
const std::string kSetUp = "\x1b.(\x1b.I58;5;71:\x1b.M;17:";

// Both directions of a line in a readable form: one line per direction ("> " from the PC,
// "< " from the plotter), control bytes by name.
struct Conversation {
    // The readable text goes to the golden comparison; sent and received keep the raw bytes of
    // each direction for exact checks.
    std::string text;
    std::string sent, received;
    // Zero means that nothing has been recorded yet, so no line break is put before the first
    // line.
    char direction = 0;

    // Consecutive bytes in one direction share a line. An ENQ answered by G gives "> <ENQ>", a
    // line break, then "< G".
    void note(char dir, uint8_t b) {
        (dir == '>' ? sent : received) += char(b);
        if (dir != direction) {
            if (direction) text += '\n';
            text += dir;
            text += ' ';
            direction = dir;
        }
        // The table is indexed by the byte itself, so the 32 names must stay in code order.
        static const char* const names[32] = {
            "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
            "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
            "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
        // A real < becomes <LT>, so it can't be mistaken for the start of a control name. Bytes
        // from 0x7F up appear in decimal, for example <127>.
        if (b < 32)
            text += std::string("<") + names[b] + ">";
        else if (b == '<')
            text += "<LT>";
        else if (b >= 0x7F)
            text += "<" + std::to_string(b) + ">";
        else
            text += char(b);
    }
    // Adds the closing line break to a copy, so recording can continue afterwards.
    std::string finished() const { return text + "\n"; }
};

// Sits on the line in front of another link and records both directions, and when the PC sent
// its first character.
class RecordingLink final : public platform::SerialLink, public platform::SerialReceiver {
  public:
    // Registers itself as the receiver of the inner link; without this the replies would bypass
    // the log and never reach the port.
    explicit RecordingLink(std::unique_ptr<platform::SerialLink> inner) : inner_(std::move(inner)) {
        inner_->attach(this);
    }
    // The byte is logged before it is passed on because a plotter may answer from inside its own
    // transmit. Logging afterwards would put the answer ahead of the character that caused it.
    void transmit(uint8_t b) override {
        if (firstSentAt < 0) firstSentAt = platform::machine().clock().microsSinceMidnight();
        log.note('>', b);
        inner_->transmit(b);
    }
    void configure(const platform::LineSettings& s) override { inner_->configure(s); }
    void modemControl(bool dtr, bool rts) override { inner_->modemControl(dtr, rts); }
    void close() override { inner_->close(); }
    void receive(uint8_t b) override {
        log.note('<', b);
        deliver(b);
    }
    platform::SerialLink& inner() { return *inner_; }

    Conversation log;
    // Stays at -1 until the PC sends something, which lets a test tell an unused port from one
    // used at time 0.
    int64_t firstSentAt = -1;

  private:
    std::unique_ptr<platform::SerialLink> inner_;
};

// A plotter of the test's own: "G" for ENQ, and at each DC1 the next of its replies.
class ScriptedPlotter final : public platform::SerialLink {
  public:
    // Replies go out exactly as written, so each must carry its own CR, and one entry may hold
    // several lines. When the queue is empty a DC1 gets no answer.
    explicit ScriptedPlotter(std::deque<std::string> replies) : replies_(std::move(replies)) {}
    void transmit(uint8_t b) override {
        if (b == 0x05) deliver('G');
        if (b == 0x11 && !replies_.empty()) {
            for (char c : replies_.front())
                deliver(uint8_t(c));
            replies_.pop_front();
        }
    }

  private:
    std::deque<std::string> replies_;
};

// Console answers that come as lines; each line asked for goes through a callback.
class LineAnswers final : public platform::ConsoleHost {
  public:
    // Without a callback of the test's own, each request reports end of input. An empty string is
    // different: it stands for RETURN pressed on an empty line.
    std::function<std::optional<std::string>()> onLine = [] { return std::nullopt; };
    bool lineMode() const override { return true; }
    std::optional<std::string> readLine() override { return onLine(); }
};

// A small plot on the serial HP-GL device: frame, crossing lines in two line types, a label, a
// circle; long enough for several full blocks.
void DrawTestPlot() {
    // The device must be selected before the plot is opened, since opening it starts the
    // conversation with the plotter; the window and pen then apply to the drawing that follows.
    SelectDevice(kSerialPlotter);
    OpenPlot();
    SetWorldWindow(0, 100, 0, 72);
    SelectPen(1, 15);
    DrawDeviceFrame();
    SelectPen(2, 0);
    MoveTo(10, 10);
    DrawTo(90, 62);
    SetLineType(2);
    MoveTo(10, 62);
    DrawTo(90, 10);
    SetLineType(0);
    SelectPen(3, 0);
    DrawLabel(CountedString(20, "M=1 N=-1"), 50, 40, 1, 1);
    DrawCircle(50, 36, 0.05f, 1, 1); // radius: 5 % of the device width
    EndPlot();
}

class SerialPlot : public plottest::PlotTest {
  protected:
    // A fresh machine with the serial ports and DOS environment given, a clock that moves
    // stepMicros at every idle poll, and every unit back at its start.
    void Boot(std::map<int, std::string> serial, std::vector<std::string> environment = {},
              int64_t stepMicros = 10'000) {
        // Unlike StartMachine, this one also sets the serial ports, and its clock starts at
        // kStart. The order counts: booting creates the machine that receives the clock, and the
        // units are reset last.
        platform::MachineConfig config;
        for (const auto& [com, name] : serial) {
            const auto what = platform::serialAttachmentNamed(name);
            // A failed assertion leaves only Boot; the calling test goes on with the machine it
            // had before.
            ASSERT_TRUE(what) << name;
            config.com(com) = *what;
        }
        config.environment = std::move(environment);
        platform::bootHostMachine(config);
        platform::machine().setClock(std::make_unique<platform::ManualClock>(kStart, stepMicros));
        testsupport::ResetUnits();
    }
    // Puts a recording link in front of what COM n is given.
    RecordingLink& Record(int com, std::unique_ptr<platform::SerialLink> link) {
        // The port takes ownership of the recorder, so the reference is taken before the move. It
        // is good only while that recorder stays installed, which a later Boot or another Record
        // on the same port ends.
        auto rec = std::make_unique<RecordingLink>(std::move(link));
        RecordingLink& r = *rec;
        platform::serialPort(platform::machine(), com)->setLink(std::move(rec));
        return r;
    }
    static std::unique_ptr<platform::SerialLink> BuiltInPlotter() {
        // The plotter gets the current directory for its output, which is the temporary one that
        // TearDown removes.
        return std::make_unique<platform::Plotter7475>(".", "spurplot");
    }
    static platform::Plotter7475& PlotterOf(RecordingLink& r) {
        // Casting to a reference throws std::bad_cast when the recorded link is some other kind,
        // so a wrong set-up can't pass unnoticed.
        return dynamic_cast<platform::Plotter7475&>(r.inner());
    }
    static int64_t Now() { return platform::machine().clock().microsSinceMidnight(); }
};

// What the PC sent, after the set-up string, cut at the handshake characters: the blocks.
std::vector<std::string> Blocks(const std::string& sent) {
    std::vector<std::string> blocks;
    std::string cur;
    // The sent text must be at least as long as the set-up string, or substr throws; the caller
    // asserts that prefix first.
    for (char c : sent.substr(kSetUp.size())) {
        // The handshake characters belong to no block. AB, ENQ, CD gives the two blocks AB and CD,
        // and two handshake characters in a row give an empty block.
        if (c == 0x05 || c == 0x11) {
            blocks.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The text after the last handshake character is a block too, and it would be lost without
    // this final push.
    blocks.push_back(cur);
    return blocks;
}

TEST_F(SerialPlot, WholeConversationOnTheLine) {
    Boot({});
    RecordingLink& line = Record(2, BuiltInPlotter());
    DrawTestPlot();
    EXPECT_TRUE(
        testsupport::MatchesGolden("tests/hpplot/golden/serial_plot.txt", line.log.finished()));
    ASSERT_EQ(line.log.sent.substr(0, kSetUp.size()), kSetUp) << "the set-up string comes first";
    for (const std::string& b : Blocks(line.log.sent)) {
        EXPECT_LE(b.size(), 57u) << b;
        EXPECT_EQ(b.find('\0'), std::string::npos) << b;
    }
    // Each G answers one ENQ. The first three come before the buffer size, the corners and the
    // model; the last five answer ENQs that ask for no reply line.
    EXPECT_EQ(line.log.received, "G1024\rG250,596,10250,7796\rG7475A\rGGGGG");
    EXPECT_EQ(graphics::state.penCount, 6);
    // The corners span 10250 - 250 = 10000 by 7796 - 596 = 7200 units; scaled to a width of 5000
    // the height is 5000 * 7200 / 10000 = 3600.
    EXPECT_EQ(graphics::state.deviceYMax, 3600);
    EXPECT_EQ(PlotterOf(line).plotsWritten(), 1);
    EXPECT_FALSE(ACEUNIT::SerialRxAvailable()) << "nothing left in the ring";

    // The skip comes after the checks that need no outside program, so those run on every machine.
    if (!testsupport::Hp2xxInstalled()) GTEST_SKIP() << "hp2xx not installed";
    testsupport::Hp2xxResult r = testsupport::RunHp2xx(PlotterOf(line).plotPath(1) + ".hgl");
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    EXPECT_TRUE(r.ignoredNone()) << r.messages;
}

// The far end of a pseudo-terminal, served at every idle poll of the machine: answers ENQ with
// "G", holds the reply of the last query until DC1.
class FarPlotter final : public platform::HostPoller {
  public:
    explicit FarPlotter(const std::string& path) {
        // Non-blocking mode is essential: poll runs inside the machine's idle loop, and a blocking
        // read would stop the very program that is to send the next byte. O_NOCTTY keeps the
        // terminal from becoming the controlling one of the test process.
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            termios t{};
            tcgetattr(fd, &t);
            // Raw mode stops the terminal layer from echoing, turning CR into LF or acting on
            // control characters, any of which would change the recorded conversation.
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
        }
    }
    ~FarPlotter() override {
        if (fd >= 0) ::close(fd);
    }
    void poll(int64_t) override {
        // The clock stands still in the test that uses this poller, so no time-out could end a
        // wait that hangs; the poll limit does.
        if (++polls > 2'000'000) platform::runError("the far plotter saw no end of the plot");
        uint8_t buf[256];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            for (ssize_t i = 0; i < n; ++i)
                take(buf[i]);
    }
    Conversation log;
    int fd = -1;

  private:
    // Collects what has arrived since the last DC1, because the reply depends on the question
    // asked before it.
    void take(uint8_t b) {
        log.note('>', b);
        query += char(b);
        if (b == 0x05) {
            answer("G");
        } else if (b == 0x11) {
            if (query.find("\x1b.L") != std::string::npos)
                answer("1024\r");
            else if (query.find("OP;") != std::string::npos)
                answer("250,596,10250,7796\r");
            else if (query.find("OI;") != std::string::npos)
                answer("7475A\r");
            // The question must be forgotten once answered. Otherwise the buffer-size request,
            // looked for first, would match again at the next DC1 and 1024 would be sent in place
            // of the corners.
            query.clear();
        }
    }
    // Logs the answer and then writes it to the terminal. The odd (void)! discards the result of
    // write without a compiler warning about it.
    void answer(const std::string& s) {
        for (char c : s)
            log.note('<', uint8_t(c));
        (void)!::write(fd, s.data(), s.size());
    }
    std::string query;
    long polls = 0;
};

TEST_F(SerialPlot, SameBytesThroughAPseudoTerminal) {
    // A step of 0 freezes the machine's clock, so a slow host can't trigger the two-second
    // time-out while bytes travel through the terminal.
    Boot({{2, "pty"}}, {}, 0);
    auto* link = dynamic_cast<platform::HostSerialLink*>(
        &platform::serialPort(platform::machine(), 2)->link());
    ASSERT_NE(link, nullptr);
    FarPlotter far(link->path());
    ASSERT_GE(far.fd, 0);
    platform::machine().addPoller(&far);
    DrawTestPlot();
    // The machine holds a plain pointer to far, which is destroyed at the end of this test, before
    // TearDown shuts the machine down.
    platform::machine().removePoller(&far);
    // The last block is on its way; the far end reads it.
    const std::string end = "PU,0,3600;";
    auto arrived = [&] {
        const std::string& s = far.log.sent;
        // The size is compared first because the unsigned subtraction would wrap on a shorter
        // text.
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    // Bytes may still be in the terminal when the plot returns. Up to 1000 tries with a pause of 1
    // ms bound the wait if the end never arrives.
    for (int i = 0; i < 1000 && !arrived(); ++i) {
        far.poll(0);
        if (!arrived()) usleep(1000);
    }
    EXPECT_TRUE(
        testsupport::MatchesGolden("tests/hpplot/golden/serial_plot.txt", far.log.finished()));
}

TEST_F(SerialPlot, NoAnswerOnCom2SwitchesToCom1AfterTwoSeconds) {
    Boot({{1, "plotter"}, {2, "none"}});
    // These recorders replace the links that Boot attached to the two ports.
    RecordingLink& com2 = Record(2, std::make_unique<platform::NullLink>());
    RecordingLink& com1 = Record(1, BuiltInPlotter());
    DrawTestPlot();
    EXPECT_EQ(com2.log.sent, kSetUp + "\x05") << "one ENQ on COM2, then nothing more";
    ASSERT_GE(com1.firstSentAt, 0);
    EXPECT_GE(com1.firstSentAt - com2.firstSentAt, 2 * kSecond);
    // The clock moves 10 ms at each idle poll, so the wait can overshoot two seconds a little; a
    // tenth of a second is the slack allowed.
    EXPECT_LT(com1.firstSentAt - com2.firstSentAt, 2 * kSecond + kSecond / 10);
    EXPECT_TRUE(
        testsupport::MatchesGolden("tests/hpplot/golden/serial_plot.txt", com1.log.finished()))
        << "the same plot, on COM1";
    EXPECT_EQ(PlotterOf(com1).plotsWritten(), 1);
}

TEST_F(SerialPlot, PromptOnTheLastRowUntilReturnThenTheLineComesBack) {
    Boot({{1, "none"}, {2, "none"}});
    RecordingLink& com1 = Record(1, std::make_unique<platform::NullLink>());
    Record(2, std::make_unique<platform::NullLink>());
    crt::WriteAttrTextAt(24, 0, CountedString(20, "STATUS LINE"), 0x1E);
    // A second text in another attribute makes the later comparison check the restored colours as
    // well as the characters.
    crt::WriteAttrTextAt(24, 70, CountedString(20, "END"), 0x70);
    // Each of the 80 cells takes a character byte and an attribute byte, so a row is 160 bytes and
    // row 24, counted from 0, is the last of 25.
    const platform::FarPtr row24{crt::GetTextScreenSegment(), 24 * 160};
    auto Row = [&] {
        std::string r(160, 0);
        platform::machine().mem.copyOut(row24.linear(), reinterpret_cast<uint8_t*>(r.data()), 160);
        return r;
    };
    const std::string before = Row();

    LineAnswers answers;
    platform::setConsoleHost(platform::machine(), &answers);
    int prompts = 0;
    RecordingLink* com2 = nullptr;
    // Runs while the program waits at the prompt, the one moment when the replaced row can be
    // looked at.
    answers.onLine = [&]() -> std::optional<std::string> {
        ++prompts;
        EXPECT_GE(Now() - kStart, 4 * kSecond) << "2 seconds on COM2, then 2 on COM1";
        std::string shown = Row();
        const std::string prompt = "Press RETURN when plotter is ready. ";
        for (int c = 0; c < 80; ++c) {
            // The prompt has 36 characters with its trailing blank, so centring it gives (80 - 36)
            // / 2 = 22 as the first column; the rest of the row must be blank.
            char expected = c >= 22 && c < 22 + int(prompt.size()) ? prompt[size_t(c - 22)] : ' ';
            EXPECT_EQ(shown[size_t(2 * c)], expected) << "column " << c;
            EXPECT_EQ(uint8_t(shown[size_t(2 * c + 1)]), 0x1E) << "column " << c;
        }
        // The user switches a plotter on at COM2 and presses RETURN.
        com2 = &Record(2, BuiltInPlotter());
        return "";
    };
    DrawTestPlot();
    // The console host is a local object, so it is detached before it goes out of scope.
    platform::setConsoleHost(platform::machine(), nullptr);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(Row(), before) << "the saved line is back";
    // COM1 has been tried once, before the prompt; the try after RETURN goes to COM2 and leaves
    // this log as it was.
    EXPECT_EQ(com1.log.sent, kSetUp + "\x05");
    ASSERT_NE(com2, nullptr);
    EXPECT_EQ(com2->log.sent.substr(0, kSetUp.size() + 1), kSetUp + "\x05")
        << "after RETURN the port is COM2 again, opened anew";
    EXPECT_EQ(PlotterOf(*com2).plotsWritten(), 1);
}

TEST_F(SerialPlot, EndOfInputAtThePromptEndsTheRun) {
    // Without HPPLOT both ports are tried, 2 + 2 seconds, and the message names COM1, the last
    // one. With port 2 named there is no switch, so the prompt comes after 2 seconds and names
    // COM2.
    struct Case {
        std::vector<std::string> environment;
        int64_t promptAfter;
        const char* port;
    } cases[] = {
        {{}, 4 * kSecond, "COM1"},
        {{"HPPLOT=9600,N,1,2"}, 2 * kSecond, "COM2"},
    };
    for (const Case& c : cases) {
        Boot({{1, "none"}, {2, "none"}}, c.environment);
        RecordingLink& com1 = Record(1, std::make_unique<platform::NullLink>());
        // The default callback reports end of input at the first prompt, which is what this test
        // needs.
        LineAnswers answers;
        platform::setConsoleHost(platform::machine(), &answers);
        try {
            DrawTestPlot();
            ADD_FAILURE() << "the plot went on without a plotter";
        } catch (const platform::ProgramExit& e) {
            EXPECT_NE(e.code(), 0);
            EXPECT_EQ(e.message(), std::string("end of input: no answer for \"Press RETURN when "
                                               "plotter is ready.\" (plotter not answering on ") +
                                       c.port + ")");
        }
        EXPECT_GE(Now() - kStart, c.promptAfter);
        EXPECT_LT(Now() - kStart, c.promptAfter + kSecond / 10);
        if (c.environment.empty())
            EXPECT_EQ(com1.log.sent, kSetUp + "\x05");
        else
            EXPECT_EQ(com1.log.sent, "") << "a port named in HPPLOT stays";
        // Reached after the exception too, since it is caught above; answers ends with this pass
        // of the loop and must not stay attached.
        platform::setConsoleHost(platform::machine(), nullptr);
    }
}

// Holds what the plotter behind it answers until it is released.
class HoldingLink final : public platform::SerialLink, public platform::SerialReceiver {
  public:
    explicit HoldingLink(std::unique_ptr<platform::SerialLink> inner) : inner_(std::move(inner)) {
        inner_->attach(this);
    }
    // The plotter behind gets its bytes at once and answers as usual; only the way back is held
    // up.
    void transmit(uint8_t b) override { inner_->transmit(b); }
    void modemControl(bool dtr, bool rts) override { inner_->modemControl(dtr, rts); }
    void close() override { inner_->close(); }
    void receive(uint8_t b) override {
        if (holding_)
            held_ += char(b);
        else
            deliver(b);
    }
    void release() {
        // The flag is cleared before the loop, so an answer arriving while the held ones are
        // delivered goes straight on and doesn't change held_ during the iteration.
        holding_ = false;
        for (char c : held_)
            deliver(uint8_t(c));
        held_.clear();
    }

  private:
    std::unique_ptr<platform::SerialLink> inner_;
    bool holding_ = true;
    std::string held_;
};

// Releases a held plotter once the clock has reached a given time.
struct ReleaseAt final : platform::HostPoller {
    HoldingLink* link = nullptr;
    int64_t at = 0;
    void poll(int64_t) override {
        // Clearing link makes the release happen once, and the test reads the null pointer as
        // proof that it took place.
        if (link && platform::machine().clock().microsSinceMidnight() >= at) {
            link->release();
            link = nullptr;
        }
    }
};

TEST_F(SerialPlot, OnceThePlotterHasAnsweredTheNextPlotWaitsForItWithoutLimit) {
    Boot({{1, "none"}});
    RecordingLink& com1 = Record(1, std::make_unique<platform::NullLink>());
    Record(2, BuiltInPlotter());
    // The first plot lets the driver learn that a plotter answers. There must be no Boot between
    // the two plots, as it would reset that state.
    DrawTestPlot();

    // The next plot finds a plotter that answers only after 5 seconds.
    auto held = std::make_unique<HoldingLink>(BuiltInPlotter());
    ReleaseAt release;
    // The plain pointer is taken before held is moved into the recorder, which owns the link from
    // then on.
    release.link = held.get();
    // Five seconds is well beyond the two after which an unanswered first plot would switch ports.
    release.at = Now() + 5 * kSecond;
    RecordingLink& com2 = Record(2, std::move(held));
    LineAnswers answers;
    answers.onLine = [&]() -> std::optional<std::string> {
        ADD_FAILURE() << "prompted although the plotter had answered before";
        return std::nullopt;
    };
    platform::setConsoleHost(platform::machine(), &answers);
    platform::machine().addPoller(&release);
    DrawTestPlot();
    platform::machine().removePoller(&release);
    platform::setConsoleHost(platform::machine(), nullptr);
    EXPECT_EQ(release.link, nullptr) << "the plot went on before the plotter answered";
    EXPECT_EQ(com1.log.sent, "") << "no switch to COM1";
    EXPECT_TRUE(
        testsupport::MatchesGolden("tests/hpplot/golden/serial_plot.txt", com2.log.finished()))
        << "the second plot opens the port anew with the set-up string";
}

TEST_F(SerialPlot, APortNamedInHpplotStaysAfterThePrompt) {
    Boot({{1, "none"}, {2, "none"}}, {"HPPLOT=2400,E,1,1"});
    RecordingLink& com2 = Record(2, std::make_unique<platform::NullLink>());
    RecordingLink& com1 = Record(1, std::make_unique<platform::NullLink>());
    LineAnswers answers;
    RecordingLink* plotter = nullptr;
    answers.onLine = [&]() -> std::optional<std::string> {
        EXPECT_GE(Now() - kStart, 2 * kSecond);
        EXPECT_LT(Now() - kStart, 2 * kSecond + kSecond / 10) << "no try on COM2 first";
        // A set plotter pointer means the prompt has been answered once already; ending the input
        // here stops a run that would otherwise keep asking.
        if (plotter) {
            ADD_FAILURE() << "a second prompt";
            return std::nullopt;
        }
        // One try on COM1 came before the prompt, and the plotter is put on that same port only
        // now.
        EXPECT_EQ(com1.log.sent, kSetUp + "\x05");
        plotter = &Record(1, BuiltInPlotter()); // switched on at COM1
        return "";
    };
    platform::setConsoleHost(platform::machine(), &answers);
    DrawTestPlot();
    platform::setConsoleHost(platform::machine(), nullptr);
    EXPECT_EQ(com2.log.sent, "") << "COM2 is never tried";
    ASSERT_NE(plotter, nullptr);
    EXPECT_TRUE(
        testsupport::MatchesGolden("tests/hpplot/golden/serial_plot.txt", plotter->log.finished()))
        << "after RETURN the same port is opened anew";
}

TEST_F(SerialPlot, LineSettingsFromHpplot) {
    struct Case {
        const char* value; // nullptr: HPPLOT not set
        // Parity is held as 0 for N, 1 for O and 2 for E. N goes with 8 data bits and the other
        // two with 7. The last field, port 1 or 2, selects 0x3F8 or 0x2F8 and turns autoPort off,
        // even where it names the default port.
        uint16_t baud, parity, dataBits, stopBits, port;
        bool autoPort;
    } cases[] = {
        {nullptr, 2400, 2, 7, 1, 0x2F8, true},
        {"9600,N,1,1", 9600, 0, 8, 1, 0x3F8, false},
        {"9600,N", 9600, 0, 8, 1, 0x2F8, true},
        {"4800, o ,2", 4800, 1, 7, 2, 0x2F8, true},
        {"9600 N 2 1", 9600, 0, 8, 2, 0x3F8, false}, // spaces alone separate fields too
        {"1200 , e , , 2", 1200, 2, 7, 1, 0x2F8, false},
        {",,,1", 2400, 2, 7, 1, 0x3F8, false},
        {"x9600,Q,one,3", 2400, 2, 7, 1, 0x2F8, true}, // nothing usable: settings stay
        {"70000,N", 2400, 0, 8, 1, 0x2F8, true},       // a baud rate beyond 16 bits stays
    };
    for (const Case& c : cases) {
        std::vector<std::string> env;
        if (c.value) env.push_back(std::string("HPPLOT=") + c.value);
        // A fresh boot per case brings back the default settings, so a field left out can't
        // inherit the value of the case before.
        Boot({}, env);
        hpplot::ReadPlotterSettings();
        const hpplot::PlotterLink& s = hpplot::state;
        const char* v = c.value ? c.value : "(not set)";
        EXPECT_EQ(s.baudRate, c.baud) << v;
        EXPECT_EQ(s.parity, c.parity) << v;
        EXPECT_EQ(s.dataBits, c.dataBits) << v;
        EXPECT_EQ(s.stopBits, c.stopBits) << v;
        EXPECT_EQ(s.portBase, c.port) << v;
        EXPECT_EQ(s.autoPort, c.autoPort) << v;
    }
    // The settings reach the UART of the port named.
    Boot({}, {"HPPLOT=9600,N,1,1"});
    // The settings must be read before the port is opened, because opening it passes them to the
    // UART.
    hpplot::ReadPlotterSettings();
    hpplot::OpenPlotterPort();
    platform::LineSettings line = platform::serialPort(platform::machine(), 1)->settings();
    EXPECT_EQ(line.baud(), 9600);
    EXPECT_EQ(line.parity, 'N');
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.stopBits, 1);
}

TEST_F(SerialPlot, RepliesThatDoNotFit) {
    // A buffer-size reply of 100 characters followed by a stray line, then a P1/P2 reply that is
    // not four integers.
    Boot({});
    // The first reply holds two lines, so OK is still waiting when the opening goes on to its next
    // question.
    Record(2, std::make_unique<ScriptedPlotter>(std::deque<std::string>{
                  std::string(100, 'x') + "\rOK\r", "250,596\r", "7475A\r"}));
    SelectDevice(kSerialPlotter);
    OpenPlot();
    EXPECT_EQ(graphics::state.p1x, 250);
    // This corner tells the two sources apart: the short reply would have given 596, while 250 for
    // p1x is the same in both.
    EXPECT_EQ(graphics::state.p1y, 279) << "the corners of the file device";
    EXPECT_EQ(graphics::state.p2x, 10250);
    EXPECT_EQ(graphics::state.p2y, 7479);
    EXPECT_EQ(graphics::state.deviceYMax, 3600);
    EXPECT_EQ(graphics::state.penCount, 6);

    Boot({});
    Record(2, std::make_unique<ScriptedPlotter>(
                  std::deque<std::string>{std::string(100, 'x') + "\rOK\r"}));
    // The driver is called directly here, without the opening of a plot, so that what remains in
    // the ring after one line can be examined.
    hpplot::WaitPlotterReady();
    // The string has room for 255 characters, so the cut at 80 comes from PlotterReadLine and not
    // from the string's capacity.
    CountedString reply(255);
    hpplot::PlotterReadLine(reply);
    EXPECT_EQ(reply.str(), std::string(80, 'x')) << "80 characters kept, the rest dropped";
    std::string rest;
    while (ACEUNIT::SerialRxAvailable())
        rest += char(ACEUNIT::SerialRxRead());
    // The 20 surplus characters and their CR have been consumed, or they would stand in front of
    // OK.
    EXPECT_EQ(rest, "OK\r") << "the next line stays in the ring";
}

} // namespace
