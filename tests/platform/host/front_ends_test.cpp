// The window as its user meets it: an X server of the test's own (Xvfb), spurscope opened in a
// window from a terminal, its pixels read back from the server, keys typed with xdotool, the
// window closed as a person closes it.
#include "support/golden.h"
#include "support/png_pixels.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <pty.h>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The X and D-Bus libraries keep memory to the end of a sanitizer build's run. What was passed
// over is not listed: how much these libraries keep varies from run to run, and the tests compare
// what the program says on standard error.
const char* const kLeakOptions =
    "print_suppressions=0:suppressions=" SPUR_SOURCE_DIR "/tests/platform/host/x11_leaks.supp";

bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Xvfb on a display number it chooses itself; stopped when the test ends.
class XServer {
  public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGTERM); // gone with the test, however it ends
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
        if (!name_.empty()) display_ = XOpenDisplay(name_.c_str());
        // A window may go between listing it and asking about it: such a request just fails.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XServer() {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }
    Display* display() const { return display_; }
    // The server goes away, as when the session ends or the server is killed.
    void killServer() {
        if (display_) XCloseDisplay(display_);
        display_ = nullptr;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    // The top-level window whose title starts with the text, or 0.
    Window find(const std::string& titleStart) const {
        Window root = DefaultRootWindow(display_), parent, *children = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (XQueryTree(display_, root, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !found; ++i)
                if (title(children[i]).rfind(titleStart, 0) == 0) found = children[i];
            XFree(children);
        }
        return found;
    }
    // The title as UTF-8: the EWMH name, or the plain one (which SDL fills with UTF-8 bytes).
    std::string title(Window w) const {
        for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 1024,
                                   False, AnyPropertyType, &type, &format, &items, &after,
                                   &data) == Success &&
                data) {
                std::string t(reinterpret_cast<char*>(data), items);
                XFree(data);
                if (!t.empty()) return t;
            }
        }
        return {};
    }
    testsupport::Pixels pixels(Window w) const {
        XWindowAttributes a;
        testsupport::Pixels p;
        if (!XGetWindowAttributes(display_, w, &a)) return p;
        XImage* img =
            XGetImage(display_, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!img) return p;
        p.width = a.width;
        p.height = a.height;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                p.rgb.push_back(uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
        XDestroyImage(img);
        return p;
    }
    // Gives the window the keyboard, as a click into it would, once it is on the screen.
    bool focus(Window w) const {
        return WaitFor(
            [&] {
                XWindowAttributes a;
                if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable)
                    return false;
                XSetInputFocus(display_, w, RevertToParent, CurrentTime);
                XSync(display_, False);
                Window has;
                int revert;
                XGetInputFocus(display_, &has, &revert);
                return has == w;
            },
            10);
    }
    // What a window manager sends when the person clicks the close button.
    void askToClose(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }
    int xdotool(const std::string& args) const {
        // Bounded: xdotool must not outlast the test.
        return std::system(
            ("DISPLAY=" + name_ + " timeout 10 xdotool " + args + " >/dev/null 2>&1").c_str());
    }

  private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// spurscope started from a terminal (a pseudo-terminal of the test) of the given size, with only
// the environment given (and what a sanitizer build needs).
class Program {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    // after: shell commands run at the same terminal once the program has ended (its exit code
    // in $?); the program is then not exec'ed.
    Program(const fs::path& dir, const std::string& options, const Environment& env,
            unsigned short rows = 25, unsigned short columns = 80, const std::string& after = "") {
        winsize ws{rows, columns, 0, 0};
        std::vector<std::pair<std::string, std::string>> keep;
        for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) keep.emplace_back(name, v);
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (chdir(dir.c_str()) != 0) _exit(127);
            int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            clearenv();
            for (const auto& [name, value] : keep)
                setenv(name.c_str(), value.c_str(), 1);
            setenv("LSAN_OPTIONS", kLeakOptions, 1);
            for (const auto& [name, value] : env)
                setenv(name.c_str(), value.c_str(), 1);
            const std::string program = std::string(SPUR_BINARY_DIR) + "/spurscope";
            const std::string run = "'" + program + "' " + options;
            execl("/bin/sh", "sh", "-c",
                  (after.empty() ? "exec " + run : run + "; " + after).c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Whatever the program writes to its terminal is read and kept, so that it never blocks.
        reader_ = std::thread([this] {
            char buf[4096];
            ssize_t n;
            while ((n = read(master_, buf, sizeof buf)) > 0) {
                std::lock_guard<std::mutex> hold(lock_);
                terminal_.append(buf, std::size_t(n));
            }
        });
    }
    ~Program() {
        if (pid_ > 0 && exitCode_ == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        if (reader_.joinable()) reader_.join();
    }
    // The exit code, once the program has ended within the time; -1 for a signal.
    int exitCode(int seconds = 30) {
        WaitFor(
            [this] {
                int status;
                if (exitCode_ != -2) return true;
                if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            },
            seconds);
        return exitCode_;
    }
    // What the program wrote to its terminal so far.
    std::string terminalOutput() {
        std::lock_guard<std::mutex> hold(lock_);
        return terminal_;
    }
    // The terminal takes another size, as when its window is resized.
    void resize(unsigned short rows, unsigned short columns) {
        winsize ws{rows, columns, 0, 0};
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // Keys typed at the terminal.
    void type(const std::string& keys) {
        ssize_t w = write(master_, keys.data(), keys.size());
        (void)w;
    }

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    int exitCode_ = -2;
    std::thread reader_;
    std::mutex lock_;
    std::string terminal_;
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!x.display()) GTEST_SKIP() << "Xvfb could not be started";
        char tmpl[] = "/tmp/window_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // The window of the run once it waits for a key over its n-th picture.
    Window AtPictureWait(int n) {
        Window w = 0;
        const fs::path picture = dir / ("screen-" + std::to_string(n) + ".png");
        EXPECT_TRUE(WaitFor([&] {
            w = x.find("spurscope");
            return w && fs::exists(picture) && x.title(w).find("press a key") != std::string::npos;
        })) << "no key wait over "
            << picture << (w ? ", title: " + x.title(w) : ", no window");
        return w;
    }
    void Type(Window w, const std::string& line) {
        ASSERT_TRUE(x.focus(w));
        if (!line.empty()) {
            ASSERT_EQ(x.xdotool("type --delay 15 '" + line + "'"), 0);
        }
        ASSERT_EQ(x.xdotool("key Return"), 0);
    }
    std::string File(const std::string& name) {
        return testsupport::ReadFile((dir / name).string());
    }

    XServer x;
    fs::path dir;
};

// Typed through at the window, the run shows each picture exactly as it is saved (the saved
// picture is the monitor's 4:3 one, and the window has that size), the answers typed reach the
// dialog (the chart is the one an answers file with the same answers gives), and it ends with 0.
TEST_F(WindowTest, TypedThroughTheWindowShowsTheSavedPictures) {
    const char* answers[] = {"18", "2", "20", "6", "0.5", "5", "1", "0.5", "Y"};
    Program run(dir, "--display=window", {{"DISPLAY", x.name()}});
    Window w = AtPictureWait(1);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(x.title(w), "spurscope \u2014 EGA \u2014 press a key");
    const testsupport::Pixels diagram = testsupport::DecodePng(File("screen-1.png"));
    ASSERT_EQ(diagram.width, 640);
    ASSERT_EQ(diagram.height, 480);
    EXPECT_TRUE(x.pixels(w).rgb == diagram.rgb) << "the window shows the mixer diagram";
    Type(w, "");
    for (const char* a : answers)
        Type(w, a);
    w = AtPictureWait(2);
    Type(w, "");
    w = AtPictureWait(3);
    const std::string chart = File("screen-3.png");
    EXPECT_TRUE(x.pixels(w).rgb == testsupport::DecodePng(chart).rgb)
        << "the window shows the chart";
    Type(w, "");
    for (const char* a : {"N", "N"}) {
        ASSERT_TRUE(WaitFor([&] { return x.title(w).find("press a key") == std::string::npos; }));
        Type(w, a);
    }
    EXPECT_EQ(run.exitCode(), 0) << File("err.txt");
    EXPECT_EQ(x.find("spurscope"), 0u) << "the window is gone";

    std::string fromFile;
    for (const char* a : answers)
        fromFile += std::string(a) + "\n";
    fs::create_directory(dir / "file");
    std::ofstream(dir / "file" / "answers.txt") << fromFile << "N\nN\n";
    const std::string cmd = "cd '" + (dir / "file").string() +
                            "' && env -u GRDEV -u HPPLOT LSAN_OPTIONS=" + kLeakOptions + " '" +
                            SPUR_BINARY_DIR + "/spurscope' <answers.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(chart == File("file/screen-3.png")) << "the typed answers drew the same chart";
}

// Enter pressed twice at once in the window over the filled-in diagram: the second key was
// typed before the chart was on the screen and does not end the chart's wait.
TEST_F(WindowTest, AKeyTypedBeforeThePictureDoesNotEndItsWait) {
    Program run(dir,
                "--display=window --adapter=ega --rf=2:18 --lo=20 --if=0.5:6 --order=5 "
                "--tics=1,0.5 --grid",
                {{"DISPLAY", x.name()}});
    Window w = AtPictureWait(1);
    ASSERT_NE(w, 0u);
    Type(w, "");
    w = AtPictureWait(2);
    ASSERT_TRUE(x.focus(w));
    ASSERT_EQ(x.xdotool("key --delay 0 Return Return"), 0);
    w = AtPictureWait(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_NE(x.title(w).find("press a key"), std::string::npos) << "the chart still waits";
    Type(w, "");
    EXPECT_EQ(run.exitCode(), 0); // every later question answered by the flags
}

// Started from a terminal, the window is the keyboard: the terminal says so in one line, what is
// typed there meanwhile is neither shown nor left for the shell after the program, and the
// dialog as it last stood ends up in the terminal's scrollback.
TEST_F(WindowTest, TheTerminalSaysWhereTheDialogIs) {
    Program run(
        dir, "--display=window", {{"DISPLAY", x.name()}}, 25, 80,
        "echo rc=$?; if read -t 1 -r l; then echo \"LEFT[$l]\"; else echo NOTHING-LEFT; fi");
    Window w = AtPictureWait(1);
    ASSERT_NE(w, 0u);
    EXPECT_NE(run.terminalOutput().find("spurscope: the dialog is in the window \"spurscope \u2014 "
                                        "EGA\": type there (what is typed here is discarded)"),
              std::string::npos)
        << run.terminalOutput();
    run.type("echo typed-here\n");
    Type(w, "");
    ASSERT_TRUE(WaitFor([&] { return x.title(w).find("press a key") == std::string::npos; }));
    Type(w, "18");
    ASSERT_TRUE(x.focus(w) && x.xdotool("key ctrl+c") == 0);
    ASSERT_TRUE(WaitFor([&] { return run.terminalOutput().find("LEFT") != std::string::npos; }))
        << run.terminalOutput();
    const std::string out = run.terminalOutput();
    EXPECT_NE(out.find("rc=130"), std::string::npos) << out;
    EXPECT_NE(out.find("NOTHING-LEFT"), std::string::npos) << out;
    EXPECT_EQ(out.find("typed-here"), std::string::npos) << "not echoed\n" << out;
    const auto dialog = out.find("MAX INPUT FREQUENCY = 18");
    EXPECT_NE(dialog, std::string::npos) << "the dialog in the scrollback\n" << out;
    EXPECT_LT(out.find("SPURCHART"), dialog) << out;
}

// Closing the window at a picture ends the program as Ctrl-C typed there does: the same message,
// the same exit code.
TEST_F(WindowTest, ClosingTheWindowIsCtrlC) {
    auto stop = [this](bool close) {
        fs::remove(dir / "screen-1.png");
        Program run(dir, "--display=window", {{"DISPLAY", x.name()}});
        Window w = AtPictureWait(1);
        if (close)
            x.askToClose(w);
        else
            EXPECT_TRUE(x.focus(w) && x.xdotool("key ctrl+c") == 0);
        const int code = run.exitCode();
        EXPECT_TRUE(WaitFor([&] { return x.find("spurscope") == 0; })) << "the window is gone";
        return std::make_pair(code, File("err.txt"));
    };
    const auto typed = stop(false);
    const auto closed = stop(true);
    EXPECT_NE(typed.first, 0);
    EXPECT_EQ(closed, typed);
}

// From an answers file the window shows the run without waiting and closes at the end.
TEST_F(WindowTest, AnAnswersFileRunInAWindowGoesOnAndCloses) {
    std::ofstream(dir / "answers.txt") << "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\nN\nN\nN\n";
    const std::string cmd = "cd '" + dir.string() +
                            "' && env -u GRDEV -u HPPLOT LSAN_OPTIONS=" + kLeakOptions +
                            " DISPLAY=" + x.name() + " '" + SPUR_BINARY_DIR +
                            "/spurscope' --display=window <answers.txt >out.txt 2>err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << File("err.txt");
    EXPECT_TRUE(fs::exists(dir / "screen-3.png"));
    EXPECT_NE(File("out.txt").find("DRAW GRIDS (Y/N) ? "), std::string::npos) << "the transcript";
    EXPECT_EQ(x.find("spurscope"), 0u);
}

// The X server going away, or the window closed, in the middle of a long plot drawn in a window:
// the program stops soon with its message, the summary names what was cut short, and the exit
// code is a hang-up's or Ctrl-C's.
TEST(WindowDisplay, TheServerGoingAwayOrACloseMidRunStops) {
    struct Case {
        const char* what;
        bool killServer;
        int exitCode;
        const char* message;
    } cases[] = {{"the server killed", true, 129, "spurpen: the window's display closed\n"},
                 {"the window closed", false, 130, "spurpen: stopped by Ctrl-C\n"}};
    for (const Case& c : cases) {
        XServer x;
        if (!x.display()) GTEST_SKIP() << "Xvfb could not be started";
        char tmpl[] = "/tmp/window_gone_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        const fs::path dir = tmpl;
        std::ofstream(dir / "answers.txt") << "2000\n500\n1800\n600\n50\n5000\n100\n50\nY\nN\n";
        const std::string cmd = "cd '" + dir.string() +
                                "' && exec env -u GRDEV -u HPPLOT LSAN_OPTIONS=" + kLeakOptions +
                                " DISPLAY=" + x.name() + " '" + SPUR_BINARY_DIR +
                                "/spurpen' --display=window <answers.txt >out.txt 2>err.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        Window w = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                w = x.find("spurpen");
                return w && fs::exists(dir / "spurplot.hgl.part");
            },
            20))
            << c.what << ": the plot begun in its window";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (c.killServer)
            x.killServer();
        else
            x.askToClose(w);
        const auto sent = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10)) << c.what;
        // Soon, not when the drawing ends (seconds later); a plain build takes a few tens of
        // milliseconds, a sanitizer build on a loaded host several hundred.
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(2000))
            << c.what;
        const std::string err = testsupport::ReadFile((dir / "err.txt").string());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode)
            << c.what << ": " << status << "\n"
            << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("spurpen: incomplete (the run was stopped): spurplot.hgl.part"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("XIO"), std::string::npos) << "Xlib's own end is not taken: " << err;
        fs::remove_all(dir);
    }
}

// A display that names no server is no window: with --display=window the program ends before
// its first question, never falling back to a window nobody sees.
TEST(WindowDisplay, ADisplayThatCannotBeReachedIsNoWindow) {
    char tmpl[] = "/tmp/window_none_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string cmd =
        "cd '" + dir.string() + "' && env -u GRDEV -u HPPLOT -u SDL_VIDEODRIVER" +
        " -u WAYLAND_DISPLAY DISPLAY=:77 LSAN_OPTIONS=" + kLeakOptions + " '" + SPUR_BINARY_DIR +
        "/spurscope' --display=window </dev/null >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    const std::string err = testsupport::ReadFile((dir / "err.txt").string());
    EXPECT_EQ(WEXITSTATUS(status), 2) << err;
    EXPECT_NE(err.find("spurscope: no window can be opened: "), std::string::npos) << err;
    EXPECT_EQ(testsupport::ReadFile((dir / "out.txt").string()), "") << "not a question asked";
    fs::remove_all(dir);
}

} // namespace

namespace {

// Without a graphical session a window cannot be had: the program says so before anything else
// and ends with exit code 2; auto runs on without one.
TEST(WindowChoice, NoGraphicalSession) {
    const std::string program = std::string(SPUR_BINARY_DIR) + "/spurscope";
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u GRDEV -u HPPLOT ";
    char tmpl[] = "/tmp/window_choice_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string run = "cd '" + dir.string() + "' && " + env + "'" + program + "' ";
    int status = std::system((run + "--display=window </dev/null >out.txt 2>err.txt").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(testsupport::ReadFile((dir / "err.txt").string())
                  .find("spurscope: no window can be opened: no graphical session"),
              std::string::npos);
    EXPECT_EQ(testsupport::ReadFile((dir / "out.txt").string()), "") << "not a question asked";
    status = std::system((run + "</dev/null >out.txt 2>err.txt").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << "auto: the run goes on to the end of its input";
    fs::remove_all(dir);
}

} // namespace

namespace {

// The terminal as its user meets it: spurscope on a pseudo-terminal, with the environment of one
// kind of terminal or another.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/terminal_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Waits until what the program writes after the given point shows the text (cells are
    // written where they changed, so escape sequences and blanks are left out of the comparison).
    static bool Shows(Program& run, std::size_t from, const std::string& text) {
        return WaitFor([&] {
            const std::string out = run.terminalOutput();
            return out.size() > from &&
                   Visible(out.substr(from)).find(Visible(text)) != std::string::npos;
        });
    }
    static std::string Visible(const std::string& bytes) {
        std::string v;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == ']') {
                const std::size_t end = bytes.find("\x1b\\", i); // an OSC runs to its ST
                i = end == std::string::npos ? bytes.size() : end + 1;
            } else if (bytes[i] == 0x1B) {
                while (++i < bytes.size() &&
                       !(bytes[i] >= 0x40 && bytes[i] <= 0x7E && bytes[i] != '['))
                    ;
            } else if (bytes[i] != ' ') {
                v += bytes[i];
            }
        }
        return v;
    }
    fs::path dir;
};

// The visible cells of each line of a symbol mosaic (escape sequences left out).
std::vector<int> MosaicRows(const std::string& bytes) {
    std::vector<int> rows{0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = uint8_t(bytes[i]);
        if (c == 0x1B) {
            while (++i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E && bytes[i] != '['))
                ;
        } else if (c == '\n') {
            rows.push_back(0);
        } else if (c >= 0x20 && (c & 0xC0) != 0x80) {
            ++rows.back();
        }
    }
    return rows;
}

// At the first key wait (the mixer diagram) the picture is drawn in the terminal, with the
// terminal's own protocol, and the note stands on the last row under it; a key brings the text
// page back.
TEST_F(TerminalTest, PictureAtTheKeyWait) {
    struct Case {
        const char* term;
        const char* options;
        const char* introducer; // nullptr: a symbol mosaic
        const char* tmux;       // TMUX, or nullptr
    } cases[] = {
        {"xterm-256color", "", nullptr, nullptr},
        {"foot", "", "\x1bP", nullptr},
        {"xterm-kitty", "", "\x1b_G", nullptr},
        {"xterm-256color", "--terminal-graphics=sixel", "\x1bP", nullptr},
        // Inside tmux (whose pass-through cannot be asked for here): the mosaic, whatever TERM
        // claims.
        {"foot", "", nullptr, "/tmp/tmux-0/none,1,0"},
        {"xterm-kitty", "", nullptr, "/tmp/tmux-0/none,1,0"},
    };
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + c.options + (c.tmux ? " in tmux" : ""));
        fs::remove(dir / "screen-1.png");
        Program::Environment env{{"TERM", c.term}};
        if (c.tmux) env.emplace_back("TMUX", c.tmux);
        Program run(dir, std::string("--display=terminal ") + c.options, env);
        const std::string note = "[graphics screen saved as screen-1.png \u2014 press a key]";
        ASSERT_TRUE(Shows(run, 0, note)) << run.terminalOutput();
        // Where the picture is no image, the file is a link to its full path (OSC 8).
        const std::string path = (dir / "screen-1.png").string();
        const std::string sent =
            c.introducer ? note
                         : "[graphics screen saved as \x1b]8;;file://" + std::string(host) + path +
                               "\x1b\\screen-1.png\x1b]8;;\x1b\\ \u2014 press a key]";
        ASSERT_TRUE(WaitFor([&] {
            return run.terminalOutput().find("\x1b[25;1H\x1b[2K" + sent) != std::string::npos;
        })) << run.terminalOutput().substr(run.terminalOutput().rfind("\x1b[25;1H"));
        const std::string out = run.terminalOutput();
        const std::size_t start = out.rfind("\x1b[2J\x1b[H\x1b[?25l");
        ASSERT_NE(start, std::string::npos) << "the picture is drawn from the top left";
        const std::string picture = out.substr(start, out.find("\x1b[25;1H", start) - start);
        for (const char* other : {"\x1bP", "\x1b_G", "\x1b]1337"})
            EXPECT_EQ(picture.find(other) != std::string::npos,
                      c.introducer && std::string(other) == c.introducer)
                << "image bytes " << other;
        if (!c.introducer) {
            const std::vector<int> rows = MosaicRows(picture);
            int wide = 0;
            for (int r : rows)
                wide += r >= 60;
            EXPECT_GE(wide, 24) << "the mosaic takes the whole pane above the note";
            EXPECT_LE(rows.size(), 25u);
        }
        const std::size_t before = out.size();
        run.type("\r");
        EXPECT_TRUE(Shows(run, before, "INPUT FREQUENCY VALUES:")) << "the text page is back";
        run.type("\x03");
        EXPECT_NE(run.exitCode(), 0);
    }
}

// A display that names no server leaves auto at the terminal: the picture is shown there and
// the answers are typed there.
TEST_F(TerminalTest, AnUnreachableDisplayLeavesAutoAtTheTerminal) {
    Program run(dir, "--display=auto", {{"DISPLAY", ":77"}});
    ASSERT_TRUE(Shows(run, 0, "[graphics screen saved as screen-1.png")) << run.terminalOutput();
    std::size_t from = run.terminalOutput().size();
    run.type(" ");
    ASSERT_TRUE(Shows(run, from, "MAX INPUT FREQUENCY =")) << run.terminalOutput();
    from = run.terminalOutput().size();
    run.type("18\r");
    EXPECT_TRUE(Shows(run, from, "MIN INPUT FREQUENCY =")) << "the answer taken";
    run.type("\x03");
    EXPECT_EQ(run.exitCode(), 130);
}

// kitty gets each picture as a PNG file: the typical run, its five pictures, sends a few
// kilobytes to the terminal, not megabytes of raw pixels.
TEST_F(TerminalTest, KittyPicturesArePngFiles) {
    Program run(dir,
                "--display=terminal --rf=2:18 --lo=20 --if=0.5:6 --order=5 --tics=1,0.5 --grid "
                "--rf-filter=4.5:15.5 --if-filter=1.25:5.25 --no-print",
                {{"TERM", "xterm-kitty"}});
    for (int n = 1; n <= 5; ++n) {
        const std::size_t from = run.terminalOutput().size();
        ASSERT_TRUE(Shows(run, from, "screen-" + std::to_string(n) + ".png")) << n;
        run.type("\r");
    }
    EXPECT_EQ(run.exitCode(), 0);
    const std::string out = run.terminalOutput();
    EXPECT_LT(out.size(), 200u * 1024) << "bytes sent to the terminal";
    std::size_t images = 0;
    for (auto at = out.find("\x1b_Ga=T,f=100,"); at != std::string::npos;
         at = out.find("\x1b_Ga=T,f=100,", at + 1))
        ++images;
    EXPECT_GE(images, 5u) << "a PNG (f=100) for each picture";
    EXPECT_EQ(out.find("f=32"), std::string::npos) << "no raw RGBA";
}

// While the text page is shown, nothing is written outside its 80x25 cells, even on a larger
// terminal, and no picture bytes; the picture then fills the larger terminal with the note on its
// last row, and is drawn again when the terminal is resized. Without pictures (--display=none) the
// wait shows only the note.
TEST_F(TerminalTest, TextPageStaysInItsCells) {
    Program run(dir, "--display=terminal", {{"TERM", "xterm-256color"}}, 40, 100);
    ASSERT_TRUE(WaitFor([&] {
        return run.terminalOutput().find("\x1b[40;1H\x1b[2K[graphics screen saved as ") !=
               std::string::npos;
    })) << "the note on the last row";
    std::size_t from = run.terminalOutput().size();
    run.type("\r");
    ASSERT_TRUE(Shows(run, from, "MAX INPUT FREQUENCY = ")) << run.terminalOutput().substr(from);
    // From here on only the text page is on the terminal (the picture and its note are gone).
    from = run.terminalOutput().size();
    for (const char* a : {"18", "2", "20", "6", "0.5", "5", "1", "0.5"})
        run.type(std::string(a) + "\r");
    ASSERT_TRUE(Shows(run, from, "DRAW GRIDS (Y/N) ? "));
    const std::string text = run.terminalOutput().substr(from);
    const std::regex cup("\x1b\\[([0-9]+);([0-9]+)H");
    int moves = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), cup);
         it != std::sregex_iterator(); ++it, ++moves) {
        EXPECT_LE(std::stoi((*it)[1]), 25);
        EXPECT_LE(std::stoi((*it)[2]), 80);
    }
    EXPECT_GT(moves, 0);
    for (const char* image : {"\x1bP", "\x1b_G", "\x1b]1337", "\x1b[2J"})
        EXPECT_EQ(text.find(image), std::string::npos) << image;
    from = run.terminalOutput().size();
    run.type("Y\r");
    ASSERT_TRUE(WaitFor([&] {
        const std::string out = run.terminalOutput();
        const auto at = out.find("\x1b[40;1H\x1b[2K[graphics screen saved as ", from);
        return at != std::string::npos && out.find("screen-2.png", at) != std::string::npos;
    }));
    const std::vector<int> rows = MosaicRows(run.terminalOutput().substr(from));
    EXPECT_GE(*std::max_element(rows.begin(), rows.end()), 80) << "wider than the text page";
    // A resize draws the picture again for the new size, the note on the new last row.
    from = run.terminalOutput().size();
    run.resize(30, 90);
    EXPECT_TRUE(WaitFor([&] {
        const std::string out = run.terminalOutput();
        const auto at = out.find("\x1b[30;1H\x1b[2K[graphics screen saved as ", from);
        return at != std::string::npos && out.find("screen-2.png", at) != std::string::npos;
    }));
    run.type("\x03");
    run.exitCode();

    fs::remove(dir / "screen-1.png");
    Program none(dir, "--display=none", {{"TERM", "xterm-256color"}}, 40, 100);
    ASSERT_TRUE(Shows(none, 0, "[graphics screen saved as screen-1.png"));
    const std::string shown = none.terminalOutput();
    EXPECT_EQ(MosaicRows(shown.substr(shown.find("\x1b[40;1H"))).size(), 1u) << "the note alone";
    EXPECT_EQ(shown.find("\x1b[?25l"), std::string::npos);
    none.type("\x03");
    none.exitCode();
}

} // namespace

namespace {

// The window's and the terminal pictures' libraries are loaded when a window is opened or a
// picture drawn, not at the start. Where they cannot be loaded (here: empty files of their
// sonames first in the loader's search path), a window asked for ends the program with the
// library and the loader's reason; auto and the terminal pictures do without them.
class WithoutHostLibraries : public TerminalTest {
  protected:
    void SetUp() override {
        TerminalTest::SetUp();
        fs::create_directory(dir / "lib");
        for (const char* soname : {"libSDL2-2.0.so.0", "libchafa.so.0"})
            std::ofstream(dir / "lib" / soname).flush();
    }
    std::string BrokenLibraries() const { return (dir / "lib").string(); }
    std::string Reason(const std::string& soname) const {
        return soname + " cannot be loaded (" + BrokenLibraries() + "/" + soname +
               ": file too short)";
    }
};

TEST_F(WithoutHostLibraries, NotNeededAtTheStart) {
    for (const char* program : {"spurpen", "spurscope"}) {
        const std::string cmd = std::string("readelf -d '") + SPUR_BINARY_DIR + "/" + program +
                                "' > '" + (dir / "needed.txt").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string needed = testsupport::ReadFile((dir / "needed.txt").string());
        EXPECT_NE(needed.find("(NEEDED)"), std::string::npos);
        for (const char* lib : {"libSDL2", "libchafa", "libglib"})
            EXPECT_EQ(needed.find(lib), std::string::npos) << program << " needs " << lib;
    }
    // A run from an answers file opens no window and draws no picture: it never loads them.
    std::ofstream(dir / "answers.txt") << "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\nN\nN\nN\n";
    const std::string cmd = "cd '" + dir.string() +
                            "' && env -u GRDEV -u HPPLOT LD_LIBRARY_PATH='" + BrokenLibraries() +
                            "' DISPLAY=:0 '" + SPUR_BINARY_DIR +
                            "/spurscope' <answers.txt >out.txt 2>err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << testsupport::ReadFile((dir / "err.txt").string());
    EXPECT_TRUE(fs::exists(dir / "screen-3.png"));
}

TEST_F(WithoutHostLibraries, AWindowAskedForEndsTheProgramAutoTakesTheTerminal) {
    const std::string cmd =
        "cd '" + dir.string() + "' && env -u GRDEV -u HPPLOT LSAN_OPTIONS=" + kLeakOptions +
        " LD_LIBRARY_PATH='" + BrokenLibraries() + "' DISPLAY=:0 '" + SPUR_BINARY_DIR +
        "/spurscope' --display=window </dev/null >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(
        testsupport::ReadFile((dir / "err.txt").string())
            .rfind("spurscope: no window can be opened: " + Reason("libSDL2-2.0.so.0") + "\n", 0),
        0u)
        << testsupport::ReadFile((dir / "err.txt").string());
    EXPECT_EQ(testsupport::ReadFile((dir / "out.txt").string()), "") << "not a question asked";

    Program run(dir, "", {{"DISPLAY", ":0"}, {"LD_LIBRARY_PATH", BrokenLibraries()}});
    EXPECT_TRUE(Shows(run, 0, "[graphics screen saved as screen-1.png")) << run.terminalOutput();
    run.type("\x03");
    run.exitCode();
}

TEST_F(WithoutHostLibraries, TerminalPicturesLeaveTheNoteAndSayWhy) {
    Program run(dir, "--display=terminal",
                {{"TERM", "xterm-256color"}, {"LD_LIBRARY_PATH", BrokenLibraries()}}, 40, 100);
    ASSERT_TRUE(Shows(run, 0, "[graphics screen saved as screen-1.png"));
    const std::string shown = run.terminalOutput();
    EXPECT_EQ(MosaicRows(shown.substr(shown.find("\x1b[40;1H"))).size(), 1u) << "the note alone";
    run.type("\x03");
    EXPECT_NE(run.exitCode(), 0);
    EXPECT_NE(
        testsupport::ReadFile((dir / "err.txt").string())
            .find("spurscope: no pictures in the terminal: " + Reason("libchafa.so.0") + "\n"),
        std::string::npos)
        << testsupport::ReadFile((dir / "err.txt").string());
}

} // namespace
