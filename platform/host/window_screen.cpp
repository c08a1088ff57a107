#include "platform/host/window_screen.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/core/cpu_pace.h"
#include "platform/core/host_library.h"
#include "platform/dos/console.h"
#include "platform/host/monitor_picture.h"
#include "platform/host/screen_snapshot.h"
#include "platform/host/signals.h"
#include "platform/host/terminal.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <atomic>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

// The functions of SDL the windows use; SDL is loaded when the first window is opened.
#define SPUR_SDL_FUNCTIONS(F)                                                                      \
    F(SDL_InitSubSystem)                                                                           \
    F(SDL_QuitSubSystem)                                                                           \
    F(SDL_GetCurrentVideoDriver)                                                                   \
    F(SDL_GetVersion)                                                                              \
    F(SDL_GetWindowWMInfo)                                                                         \
    F(SDL_GetError)                                                                                \
    F(SDL_CreateWindow)                                                                            \
    F(SDL_DestroyWindow)                                                                           \
    F(SDL_HideWindow)                                                                              \
    F(SDL_GetWindowID)                                                                             \
    F(SDL_SetWindowTitle)                                                                          \
    F(SDL_GetWindowSurface)                                                                        \
    F(SDL_UpdateWindowSurface)                                                                     \
    F(SDL_StartTextInput)                                                                          \
    F(SDL_PollEvent)                                                                               \
    F(SDL_WaitEventTimeout)                                                                        \
    F(SDL_FillRect)                                                                                \
    F(SDL_MapRGB)                                                                                  \
    F(SDL_CreateRGBSurfaceWithFormatFrom)                                                          \
    F(SDL_UpperBlit)                                                                               \
    F(SDL_FreeSurface)
// An SDL function called through this struct must stand in the list above, or the member does not
// exist.
struct Sdl {
    static constexpr const char* kSoname = "libSDL2-2.0.so.0";
    SPUR_HOST_FUNCTIONS(SPUR_SDL_FUNCTIONS)
};

// SDL, once a window has been opened.
const Sdl& sdl() {
    std::string why;
    return *hostLibrary<Sdl>(why);
}

// Xlib, which SDL has loaded when it talks to an X server: its handlers of a lost connection.
#define SPUR_X11_FUNCTIONS(F) F(XSetIOErrorHandler) F(XSetIOErrorExitHandler)
struct X11 {
    static constexpr const char* kSoname = "libX11.so.6";
    SPUR_HOST_FUNCTIONS(SPUR_X11_FUNCTIONS)
};

// Set once the X server of the windows has gone: SDL is not called again.
std::atomic<bool> displayGone{false};

// Xlib's own handler writes "XIO: fatal IO error" and ends the process with 1. Here the loss is
// a hang-up: the stop is asked for, and the handler returns (the connection stays unusable, no
// later request reaches it) so that the program ends the normal way at its next safe point.
int quietIoError(Display*) {
    return 0;
}
void displayLost(Display*, void*) {
    displayGone = true;
    requestStop(kSighupExitCode, "the window's display closed");
}

// SDL's drivers that show nothing: taken only when asked for by name (SDL_VIDEODRIVER).
bool invisibleDriver(const char* name) {
    if (!name) return false;
    const std::string driver = name;
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || std::string(asked).find(driver) == std::string::npos;
}

int64_t nowMicros() {
    using namespace std::chrono;
    // The steady clock never goes back, so setting the host's time cannot upset the refresh
    // intervals in look().
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// SDL keys that the PC keyboard gives as extended keys (character 0, scan code).
struct ExtendedKey {
    SDL_Keycode key;
    uint8_t scan;
};
// These keys produce no text event, so they are picked up from key-down events. The scan code ends
// up in the high byte of the key word: Up, 0x48, is pushed as 0x4800.
constexpr ExtendedKey kExtended[] = {
    {SDLK_UP, 0x48},     {SDLK_DOWN, 0x50},     {SDLK_RIGHT, 0x4D},  {SDLK_LEFT, 0x4B},
    {SDLK_HOME, 0x47},   {SDLK_END, 0x4F},      {SDLK_INSERT, 0x52}, {SDLK_DELETE, 0x53},
    {SDLK_PAGEUP, 0x49}, {SDLK_PAGEDOWN, 0x51}, {SDLK_F1, 0x3B},     {SDLK_F2, 0x3C},
    {SDLK_F3, 0x3D},     {SDLK_F4, 0x3E},       {SDLK_F5, 0x3F},     {SDLK_F6, 0x40},
    {SDLK_F7, 0x41},     {SDLK_F8, 0x42},       {SDLK_F9, 0x43},     {SDLK_F10, 0x44},
    {SDLK_F11, 0x85},    {SDLK_F12, 0x86},
};

// SDL keys that give a control character, as the same keys of a terminal do.
struct ControlKey {
    SDL_Keycode key;
    uint8_t ch;
};
// SDL sends no text event for control characters, so these too come from key-down events.
// Printable keys must stay out of both tables, or they would arrive twice, once here and once as
// text.
constexpr ControlKey kControl[] = {
    {SDLK_RETURN, '\r'}, {SDLK_KP_ENTER, '\r'}, {SDLK_BACKSPACE, 0x08},
    {SDLK_TAB, '\t'},    {SDLK_ESCAPE, 0x1B},
};

// The code page 437 character of one UTF-8 character, or '?' when the PC has none.
uint8_t cp437Of(const std::string& utf8) {
    if (utf8.size() == 1) return uint8_t(utf8[0]);
    for (unsigned c = 0x80; c < 0x100; ++c)
        if (utf8 == glyphUtf8(uint8_t(c))) return uint8_t(c);
    return '?';
}

} // namespace

// What is remembered of one window between looks. The View does not destroy its window; finish()
// does.
struct WindowScreen::View {
    explicit View(Monitor m) : monitor(std::move(m)) {}
    Monitor monitor;
    SDL_Window* window = nullptr;
    uint64_t shownSignature = 0;
    // False asks for a redraw at the next look even when the signature is the same, as after a
    // resize or when the window is uncovered.
    bool drawn = false;
    int64_t lastLook = 0;
    // The title last set, so that SDL is called just when it changes.
    std::string title;
};

std::unique_ptr<WindowScreen> WindowScreen::open(Machine& m, const std::string& program,
                                                 bool keyboard, std::string& why) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "no graphical session (DISPLAY is not set)";
        return nullptr;
    }
    const Sdl* api = hostLibrary<Sdl>(why);
    if (!api) return nullptr;
    if (api->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = api->SDL_GetError();
        return nullptr;
    }
    if (const char* driver = api->SDL_GetCurrentVideoDriver(); invisibleDriver(driver)) {
        // No display could be reached, and SDL fell back to a window nobody sees.
        api->SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* named = std::getenv("DISPLAY");
        why = std::string("the display ") + (named ? named : "") +
              " cannot be reached (SDL would draw with its invisible \"" + driver + "\" driver)";
        return nullptr;
    }
    std::unique_ptr<WindowScreen> w(new WindowScreen(m, program, keyboard));
    for (const Monitor& mon : machineMonitors(m)) {
        auto v = std::make_unique<View>(mon);
        const ScreenPicture first = mon.frame();
        const Extent size = fourByThreeWithin(first.width, first.width * 3 / 4);
        v->window = sdl().SDL_CreateWindow((program + " \u2014 " + mon.kind().name).c_str(),
                                           SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           size.width, size.height, SDL_WINDOW_RESIZABLE);
        if (!v->window) {
            why = sdl().SDL_GetError();
            return nullptr;
        }
        w->views_.push_back(std::move(v));
    }
    w->watchDisplay();
    if (keyboard) {
        sdl().SDL_StartTextInput();
        setConsoleHost(m, w.get());
        setProcessorPace(true, [p = w.get()] { p->look(false); });
    }
    m.addPoller(w.get());
    w->look(true);
    return w;
}

WindowScreen::WindowScreen(Machine& m, std::string program, bool keyboard)
    : m_(m), program_(std::move(program)), keyboard_(keyboard) {}

void WindowScreen::watchDisplay() {
    SDL_SysWMinfo info{};
    sdl().SDL_GetVersion(&info.version);
    if (views_.empty() || !sdl().SDL_GetWindowWMInfo(views_.front()->window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    std::string why;
    const X11* x = hostLibrary<X11>(why);
    if (!x) return; // an Xlib without the exit handler: a lost server ends the process as before
    x->XSetIOErrorHandler(quietIoError);
    x->XSetIOErrorExitHandler(info.info.x11.display, displayLost, nullptr);
}

WindowScreen::~WindowScreen() {
    finish();
}

void WindowScreen::finish() {
    if (finished_) return;
    finished_ = true;
    if (!views_.empty() && !closed_ && !displayGone) look(true);
    m_.removePoller(this);
    if (keyboard_) {
        setProcessorPace(false);
        if (auto* kb = m_.get<KeyboardBios>(); kb && kb->host() == this)
            setConsoleHost(m_, nullptr);
    }
    for (auto& v : views_)
        if (v->window && !displayGone) sdl().SDL_DestroyWindow(v->window);
    views_.clear();
    // SDL's video part stays up until the process ends: shutting it down unloads the X libraries
    // while they still hold memory of their own.
}

void WindowScreen::key(uint16_t k) {
    // Without the keyboard role the key is dropped, so typing in a window cannot mix with answers
    // from elsewhere.
    if (auto* kb = m_.get<KeyboardBios>(); kb && keyboard_) kb->push(k);
}

void WindowScreen::handleEvents(int waitMs) {
    SDL_Event e;
    bool have =
        waitMs > 0 ? sdl().SDL_WaitEventTimeout(&e, waitMs) != 0 : sdl().SDL_PollEvent(&e) != 0;
    for (; have; have = sdl().SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED)
                for (auto& v : views_)
                    if (sdl().SDL_GetWindowID(v->window) == e.window.windowID) v->drawn = false;
            break;
        case SDL_TEXTINPUT: {
            // One character at a time, as typed in the host's keyboard layout.
            const char* t = e.text.text;
            for (std::size_t i = 0, n = std::strlen(t); i < n;) {
                const auto lead = uint8_t(t[i]);
                std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                len = std::min(len, n - i);
                key(plainKey(cp437Of(std::string(t + i, len))));
                i += len;
            }
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            if (ctrl && k >= SDLK_a && k <= SDLK_z) {
                key(plainKey(uint8_t(k - SDLK_a + 1)));
                break;
            }
            for (const ControlKey& c : kControl)
                if (c.key == k) key(plainKey(c.ch));
            for (const ExtendedKey& x : kExtended)
                if (x.key == k) key(uint16_t(x.scan << 8));
            break;
        }
        default:
            break;
        }
    }
    if (closed_ && !stopAsked_ && !displayGone) {
        // As Ctrl-C typed at the keyboard: the program ends the way Ctrl-C ends it, at a wait
        // for a key or, while it computes, at its next safe point.
        stopAsked_ = true;
        for (auto& v : views_)
            sdl().SDL_HideWindow(v->window);
        if (auto* kb = m_.get<KeyboardBios>()) {
            kb->clear();
            kb->push(plainKey(0x03));
        }
        requestStop(kSigintExitCode);
    }
}

void WindowScreen::draw(View& v) {
    // Asked for at each drawing, because SDL makes the old surface invalid when the window changes
    // size.
    SDL_Surface* target = sdl().SDL_GetWindowSurface(v.window);
    if (!target) return;
    ScreenPicture frame = v.monitor.frame();
    // Blackens the whole window first: this makes the bars beside the picture, and an all-black
    // window when the frame is empty.
    sdl().SDL_FillRect(target, nullptr, sdl().SDL_MapRGB(target->format, 0, 0, 0));
    if (frame.width > 0 && frame.height > 0) {
        const Extent fit = fourByThreeWithin(target->w, target->h);
        ScreenPicture shown = scaledPicture(frame, fit.width, fit.height);
        // The surface uses the memory of shown without copying it, so shown has to live until
        // SDL_FreeSurface. The format matches the packed pixels, red in bits 16 to 23, with no
        // alpha.
        SDL_Surface* src =
            sdl().SDL_CreateRGBSurfaceWithFormatFrom(shown.pixels.data(), shown.width, shown.height,
                                                     32, shown.width * 4, SDL_PIXELFORMAT_RGB888);
        if (src) {
            // Centres the picture: 640x480 in a window of 800x480 starts at x = 80, y = 0. The
            // blit does not scale, as scaledPicture has already made the size.
            SDL_Rect at{(target->w - fit.width) / 2, (target->h - fit.height) / 2, fit.width,
                        fit.height};
            sdl().SDL_UpperBlit(src, nullptr, target, &at);
            sdl().SDL_FreeSurface(src);
        }
    }
    sdl().SDL_UpdateWindowSurface(v.window);
}

void WindowScreen::look(bool force) {
    if ((finished_ && !force) || displayGone) return;
    const int64_t now = nowMicros();
    // A key wait over a picture (not the keys of a typed answer) is told in the title.
    const ScreenSnapshots* snapshots = screenSnapshots(m_);
    const auto* displays = m_.get<DisplayRegistry>();
    const bool waiting = snapshots && snapshots->waiting() && displays && displays->pictureShown();
    for (auto& v : views_) {
        if (!force && v->drawn && now - v->lastLook < 1'000'000 / v->monitor.kind().refreshHz)
            continue;
        v->lastLook = now;
        const uint64_t sig = v->monitor.signature();
        if (force || !v->drawn || sig != v->shownSignature) {
            draw(*v);
            v->shownSignature = sig;
            v->drawn = true;
        }
        std::string title = program_ + " \u2014 " + v->monitor.kind().name; // as name() says
        if (waiting) title += " \u2014 press a key";
        if (title != v->title) {
            sdl().SDL_SetWindowTitle(v->window, title.c_str());
            v->title = title;
        }
    }
}

std::string WindowScreen::name() const {
    return views_.empty() ? program_ : program_ + " \u2014 " + views_.front()->monitor.kind().name;
}

void WindowScreen::busyPoll() {
    if (finished_ || displayGone) return;
    look(false);
    handleEvents(0);
    // Ctrl-C typed at the window while the system computes: nothing reads the keyboard now.
    if (auto* kb = m_.get<KeyboardBios>(); kb && keyboard_ && kb->holds(plainKey(0x03)))
        requestStop(kSigintExitCode);
}

void WindowScreen::poll(int64_t waitMicros) {
    if (finished_ || displayGone) return;
    look(false);
    // A person at the window: wait for events like a terminal waits for keys; otherwise (answers
    // from a file) never wait.
    handleEvents(keyboard_ ? int(std::max<int64_t>(0, waitMicros) / 1000) : 0);
}

} // namespace platform
