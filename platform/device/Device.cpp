#include "platform/device/Device.hpp"

#include <SDL.h>
#include <stdlib.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
extern char** environ;
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/device/BootSteps.hpp"
#include "platform/device/DisplayDensity.hpp"
#include "platform/device/HttpCore.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/SdlKeys.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/device/Timers.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/device/web/WebPage.hpp"
#endif

namespace pf {
namespace {
Device* g_current = nullptr;
Uint32 g_wakeEvent = 0;  // registered once: an event that only ends a wait

void wakeUp() {
    SDL_Event ev{};
    ev.type = g_wakeEvent;
    SDL_PushEvent(&ev);
}
}  // namespace

Device::Device(DeviceOptions options) : _opt(std::move(options)) {
    g_current = this;
}

Device::~Device() {
#ifndef __EMSCRIPTEN__
    // The app ends after this: not while the HTTP worker is still opening its library.
    HttpCore::awaitStart();
#endif
    if (_window) MainThreadQueue::setWakeUp(nullptr);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlReady) SDL_Quit();
    if (g_current == this) g_current = nullptr;
}

Device* Device::current() {
    return g_current;
}

bool Device::open(std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    };
    if (_opt.width <= 0 || _opt.height <= 0) {
        if (error) *error = "the size must be positive";
        return false;
    }
    if (!_opt.headless && !_appId.empty()) {
        // Read by SDL's video drivers when the window is made; a value set outside wins.
        ::setenv("SDL_VIDEO_X11_WMCLASS", _appId.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", _appId.c_str(), 0);
    }
    if (!_opt.headless) {
        // Long compositions arrive whole, and the input method shows its own candidate list.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    }
#ifdef __EMSCRIPTEN__
    // Keys reach the app through the page (WebPage), not through SDL's window-wide listener,
    // which would keep them from the page's input element.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
    // The events subsystem turns SIGINT and SIGTERM into a quit event that the loop honours.
    const Uint32 flags = _opt.headless ? SDL_INIT_EVENTS | SDL_INIT_TIMER
                                       : SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_Init(flags) != 0) return fail("SDL_Init");
    _sdlReady = true;
    if (_opt.headless) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _opt.width, _opt.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!_surface) return fail("headless surface");
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_renderer) return fail("software renderer");
    } else {
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        Uint32 wflags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
        // Made for WebGL at once: SDL would otherwise make the window again with the renderer,
        // and with it take back the page's events that the loop has taken over (WebPage).
        wflags |= SDL_WINDOW_OPENGL;
#endif
        const WindowRect fitted = windowPlace();
        SDL_Rect place{fitted.x, fitted.y, fitted.width, fitted.height};
        if (_opt.fullscreen) {
            wflags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Made at the screen's own place and size: where no window manager acts on the
            // full-screen request, the window still covers the screen.
            SDL_Rect screen;
            if (SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0)
                place = screen;
        }
        _window = SDL_CreateWindow(_opt.title.c_str(), place.x, place.y, place.w, place.h, wflags);
#ifdef __EMSCRIPTEN__
        if (!_window) WebPage::graphicsFailed();
#endif
        if (!_window) return fail("SDL_CreateWindow");
#ifndef __EMSCRIPTEN__
        // Until the window manager has framed it, the window is placed with a guessed frame
        // and placed again once the real one is known (watchFrame). In a browser the viewport
        // is the window: the page sizes it, and nothing else may.
        if (!_opt.fullscreen) _framePending = !fitShownWindow();
#endif
#ifdef __EMSCRIPTEN__
        // Making the WebGL context is the costliest part of the start in a browser: it comes
        // in a step of its own, before any of the app's. Without WebGL the page tells the
        // user so (SDL's software renderer would be too slow on a phone to be of use).
        SDL_GL_GetDrawableSize(_window, &_outputWidth, &_outputHeight);
        BootSteps::next([this] {
            _renderer = SDL_CreateRenderer(_window, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!_renderer) {
                log(std::string("Device: cannot start: SDL_CreateRenderer: ") + SDL_GetError());
                WebPage::graphicsFailed();
            }
        });
#else
        _renderer =
            SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) return fail("SDL_CreateRenderer");
        SDL_GetRendererOutputSize(_renderer, &_outputWidth, &_outputHeight);
#endif
        // Desktop SDL turns text input on with the video; as on phones, it waits for a field.
        SDL_StopTextInput();
        // Completions posted by workers wake the loop from its sleep between frames.
        if (g_wakeEvent == 0) g_wakeEvent = SDL_RegisterEvents(1);
        if (g_wakeEvent != static_cast<Uint32>(-1)) MainThreadQueue::setWakeUp(wakeUp);
    }
    _lastTicks = SDL_GetPerformanceCounter();
    return true;
}

namespace {
constexpr double kPortrait = 9.0 / 16.0;
constexpr double kShareOfHeight = 0.8;
constexpr int kPreferredHeight = 960;  // logical pixels
// Until the window manager tells, a frame about as large as common title bars.
constexpr int kFrameTop = 32, kFrameSide = 4;

int displayOf(SDL_Window* window) {
    const int i = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return i < 0 ? 0 : i;
}

WindowRect usableArea(int display) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
        if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return {};
    }
    return {r.x, r.y, r.w, r.h};
}

double displayScale(int display) {
#ifdef __EMSCRIPTEN__
    (void)display;
    return 1.0;  // the browser scales the page itself
#else
    return WindowPlacement::scaleForDpi(DisplayDensity::dpi(display));
#endif
}
}  // namespace

// Runs the system's opener and waits for its verdict (on a worker thread). SDL_OpenURL cannot
// tell: it leaves the opener running unwatched. An opener that is still busy after a while has
// started something (a browser keeps a generic opener until it is closed): that counts.
static bool openWithSystem(const std::string& url, std::string* why) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    const char* opener = "xdg-open";
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (const int err = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ); err != 0) {
        *why = std::string(opener) + " cannot be started: " + std::strerror(err);
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return true;
    *why = WIFEXITED(status)
               ? std::string(opener) + " failed with status " + std::to_string(WEXITSTATUS(status))
               : std::string(opener) + " was stopped by a signal";
    return false;
#else
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    *why = SDL_GetError();
    return false;
#endif
}

WindowRect Device::windowPlace() const {
    const WindowRect centred{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                             static_cast<int>(SDL_WINDOWPOS_CENTERED), _opt.width, _opt.height};
    if (!_opt.fitToDisplay) return centred;
    const WindowRect usable = usableArea(0);
    if (usable.width <= 0) return centred;
    const double scale = displayScale(0);
    const auto placed = WindowPlacement::place(
        usable, scale, kPortrait, kShareOfHeight, kPreferredHeight, _opt.minLogicalHeight,
        static_cast<int>(kFrameTop * scale), static_cast<int>(kFrameSide * scale));
    return placed.window;
}

bool Device::fitShownWindow() {
    const int display = displayOf(_window);
    const WindowRect usable = usableArea(display);
    if (usable.width <= 0) return true;
    const double scale = displayScale(display);
    int top = 0, left = 0, bottom = 0, right = 0;
    // A window manager that has not yet framed the window reports no frame at all.
    const bool framed = SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) == 0 &&
                        top + left + bottom + right > 0;
    if (!framed) {
        top = static_cast<int>(kFrameTop * scale);
        left = right = bottom = static_cast<int>(kFrameSide * scale);
    }
    const int side = std::max({left, right, bottom});
    const auto placed = WindowPlacement::place(usable, scale, kPortrait, kShareOfHeight,
                                               kPreferredHeight, _opt.minLogicalHeight, top, side);
    if (_opt.minLogicalHeight > 0) {
        // A size asked for exactly is never grown to the minimum.
        const int minW =
            _opt.fitToDisplay ? placed.minWidth : std::min(placed.minWidth, _opt.width);
        const int minH =
            _opt.fitToDisplay ? placed.minHeight : std::min(placed.minHeight, _opt.height);
        SDL_SetWindowMinimumSize(_window, minW, minH);
    }
    if (_opt.fitToDisplay) {
        int w = 0, h = 0, x = 0, y = 0;
        SDL_GetWindowSize(_window, &w, &h);
        SDL_GetWindowPosition(_window, &x, &y);
        if (w != placed.window.width || h != placed.window.height)
            SDL_SetWindowSize(_window, placed.window.width, placed.window.height);
        if (x != placed.window.x || y != placed.window.y)
            SDL_SetWindowPosition(_window, placed.window.x, placed.window.y);
    }
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GetWindowPosition(_window, &x, &y);
    log("Device: window " + std::to_string(w) + "x" + std::to_string(h) + " at " +
        std::to_string(x) + "," + std::to_string(y) + " in the usable area " +
        std::to_string(usable.width) + "x" + std::to_string(usable.height) + " at " +
        std::to_string(usable.x) + "," + std::to_string(usable.y) + ", density x" +
        std::to_string(scale).substr(0, 4) + (framed ? "" : " (frame not known yet)"));
    return framed;
}

void Device::watchFrame() {
    if (!_framePending || !_window) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) == 0 &&
                        top + left + bottom + right > 0;
    // Without a window manager no frame ever comes: give up after the first seconds.
    if (framed) fitShownWindow();
    if (framed || _appTime > 3.0) _framePending = false;
}

int Device::screenWidth() const {
    if (_window) {
        if (!_renderer) return _outputWidth;  // a browser's, until its renderer is made
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        return w;
    }
    return _opt.width;
}

int Device::screenHeight() const {
    if (_window) {
        if (!_renderer) return _outputHeight;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        return h;
    }
    return _opt.height;
}

Renderer* Device::renderer() const {
    return rendererOf(_renderer);
}

std::string Device::rendererName() const {
    SDL_RendererInfo info{};
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) return info.name;
    return "none";
}

void Device::keepAwake() {
    SDL_DisableScreenSaver();
}

bool Device::openURL(const std::string& url) {
    _lastOpenedURL = url;
    if (_opt.headless) {
        // No system to hand it to: tests and tours only record it.
        log("Device: open link " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log("Device: cannot open link: " + std::string(SDL_GetError()));
        return false;
    }
    return true;
}

void Device::openURLInBackground(const std::string& url,
                                 std::function<void(bool, const std::string&)> done) {
    _lastOpenedURL = url;
    if (_opt.headless) {
        log("Device: open link " + url);
        MainThreadQueue::instance().post([done = std::move(done)] {
            if (done) done(true, {});
        });
        return;
    }
    auto open = [url, done = std::move(done)]() mutable {
        std::string why;
        const bool opened = openWithSystem(url, &why);
        MainThreadQueue::instance().post([done = std::move(done), opened, why = std::move(why)] {
            if (done) done(opened, why);
        });
    };
#ifdef __EMSCRIPTEN__
    open();  // the page opens it at once; only its main thread can
#else
    std::thread(std::move(open)).detach();
#endif
}

void Device::exit(int code) {
    if (_exitRequested) return;
    _exitRequested = true;
    _exitCode = code;
}

void Device::startTextInput() {
    _textInput = true;
    if (_sdlReady) SDL_StartTextInput();
#ifdef __EMSCRIPTEN__
    WebPage::startTextInput();
#endif
}

void Device::stopTextInput() {
    _textInput = false;
    if (_sdlReady) SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
    WebPage::stopTextInput();
#endif
}

std::string Device::clipboardText() const {
    if (_opt.headless) return _clipboard;
    char* clip = SDL_GetClipboardText();
    std::string text = clip ? clip : "";
    SDL_free(clip);
    return text;
}

void Device::setClipboardText(const std::string& utf8) {
    if (_opt.headless)
        _clipboard = utf8;
    else
        SDL_SetClipboardText(utf8.c_str());
}

void Device::setTextInputRect(int x, int y, int width, int height) {
    if (!_sdlReady) return;
#ifdef __EMSCRIPTEN__
    WebPage::setTextInputRect(x, y, width, height);
    return;
#endif
    // SDL wants window points; the caller speaks device pixels (they differ on HiDPI).
    int winW = _opt.width, winH = _opt.height;
    if (_window) SDL_GetWindowSize(_window, &winW, &winH);
    const int sw = std::max(1, screenWidth()), sh = std::max(1, screenHeight());
    SDL_Rect r{x * winW / sw, y * winH / sh, width * winW / sw, height * winH / sh};
    SDL_SetTextInputRect(&r);
}

void Device::setActive(bool active) {
    if (active == _active) return;
    _active = active;
    dispatchEventWith(active ? ACTIVATE : DEACTIVATE);
}

void Device::handleEvent(const SDL_Event& ev, FrameClient& client) {
    switch (ev.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            exit(0);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setActive(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setActive(true);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(ev, client);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            client.renderTargetsLost();
            break;
        case SDL_KEYDOWN:
            handleKeyDown(ev);
            break;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_TEXTEDITING_EXT:
            handleText(ev);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            handleMouse(ev, client);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(ev, client);
            break;
        default:
            break;
    }
}

void Device::handleWindowEvent(const SDL_Event& ev, FrameClient& client) {
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            setActive(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            setActive(true);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            checkOutputSize(client);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            client.redrawNeeded();
            break;
        default:
            break;
    }
}

void Device::handleKeyDown(const SDL_Event& ev) {
    const SDL_Keycode k = ev.key.keysym.sym;
    const Uint16 mod = ev.key.keysym.mod;
    if ((k == SDLK_v && (mod & (KMOD_CTRL | KMOD_GUI))) || k == SDLK_PASTE ||
        (k == SDLK_INSERT && (mod & KMOD_SHIFT))) {
        TextInputEvent pe(PASTE, clipboardText());
        dispatchEvent(pe);
        return;
    }
    if (const std::optional<Key> key = keyFromSdl(k)) {
        KeyEvent ke(KEY_DOWN, *key, (mod & KMOD_SHIFT) != 0);
        dispatchEvent(ke);
    }
}

void Device::handleText(const SDL_Event& ev) {
    if (ev.type == SDL_TEXTINPUT) {
#ifndef __EMSCRIPTEN__
        // In a browser the page's input element delivers all text (WebPage).
        TextInputEvent te(TEXT_INPUT, ev.text.text);
        dispatchEvent(te);
#endif
    } else if (ev.type == SDL_TEXTEDITING) {
        TextEditingEvent te(TEXT_EDITING, ev.edit.text, ev.edit.start, ev.edit.length);
        dispatchEvent(te);
    } else {
        // The long form carries its text on the heap, which the receiver frees.
        std::string text = ev.editExt.text ? ev.editExt.text : "";
        SDL_free(ev.editExt.text);
        TextEditingEvent te(TEXT_EDITING, std::move(text), ev.editExt.start, ev.editExt.length);
        dispatchEvent(te);
    }
}

void Device::handleMouse(const SDL_Event& ev, FrameClient& client) {
    // Mouse positions come in window points; drawing is in device pixels (they differ on HiDPI).
    int winW = _opt.width, winH = _opt.height;
    if (_window) SDL_GetWindowSize(_window, &winW, &winH);
    const auto send = [&](PointerPhase phase, int x, int y) {
        client.pointer(phase, static_cast<float>(x) * screenWidth() / std::max(1, winW),
                       static_cast<float>(y) * screenHeight() / std::max(1, winH));
    };
    if (ev.type == SDL_MOUSEMOTION) {
        if (_mouseDown) send(PointerPhase::Move, ev.motion.x, ev.motion.y);
        return;
    }
    if (ev.button.button != SDL_BUTTON_LEFT) return;
    if (ev.type == SDL_MOUSEBUTTONDOWN && !_fingerDown) {
        _mouseDown = true;
        send(PointerPhase::Down, ev.button.x, ev.button.y);
    } else if (ev.type == SDL_MOUSEBUTTONUP && _mouseDown) {
        _mouseDown = false;
        send(PointerPhase::Up, ev.button.x, ev.button.y);
    }
}

// One touch point at a time: the first finger down owns the touch until it lifts.
void Device::handleFinger(const SDL_Event& ev, FrameClient& client) {
    const SDL_TouchFingerEvent& f = ev.tfinger;
    const auto send = [&](PointerPhase phase) {
        client.pointer(phase, f.x * screenWidth(), f.y * screenHeight());
    };
    if (ev.type == SDL_FINGERDOWN) {
        if (_fingerDown || _mouseDown) return;
        _fingerDown = true;
        _finger = f.fingerId;
        send(PointerPhase::Down);
        return;
    }
    if (!_fingerDown || f.fingerId != _finger) return;
    if (ev.type == SDL_FINGERUP) _fingerDown = false;
    send(ev.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move);
}

void Device::checkOutputSize(FrameClient& client) {
    if (!_window || !_renderer) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) return;
    if (w == _outputWidth && h == _outputHeight) return;
    _outputWidth = w;
    _outputHeight = h;
    SDL_RenderSetViewport(_renderer, nullptr);
    client.resized(w, h);
}

void Device::runFrame(FrameClient& client) {
    turn(client, false);
}

void Device::turn(FrameClient& client, bool sleepUntilDue) {
    watchFrame();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        handleEvent(ev, client);
        if (_exitRequested) return;
    }
    // Every turn too: drawing needs the output's size, whatever window events came with it.
    checkOutputSize(client);
    // Headless every completion runs in the turn it arrived by, as scripts expect; a turn that
    // draws takes a part of a frame's time, and leaves the rest for the turns that follow.
    if (_opt.headless) {
        MainThreadQueue::instance().drain();
    } else {
        MainThreadQueue::instance().drain(COMPLETIONS_PER_TURN_S);
    }
    if (_exitRequested) return;
    double dt = FIXED_STEP;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 turnStart = SDL_GetPerformanceCounter();
    if (!_opt.headless) {
        dt = static_cast<double>(turnStart - _lastTicks) / frequency;
        _lastTicks = turnStart;
        // A long stall must not jump animations to their end; a planned sleep counts whole.
        dt = std::min(dt, _maxStep);
        _maxStep = 0.1;
    }
    _appTime += dt;
    // The device's own timers run in the background too, when the display engine is stopped.
    Timers::instance().advance(dt);
    if (_exitRequested) return;
    client.advance(dt);
    if (_exitRequested) return;
    if (_opt.headless) return;
    const bool drew = client.wantsRender();
    if (drew) {
        client.render(rendererOf(_renderer), screenWidth(), screenHeight());
        SDL_RenderPresent(_renderer);
        ++_presented;
    }
#ifndef __EMSCRIPTEN__
    // Sleep until the client's next due time (counted from this turn's start), or until input
    // or a completion comes. Something running that did not change the picture gets a frame's
    // time; a wait for nothing planned ends after a second, to look again. (The browser
    // schedules the web build's turns itself.)
    double idle = sleepUntilDue ? client.idleFor() : 0.0;
    if (idle <= 0.0 && !drew) idle = FIXED_STEP;
    if (MainThreadQueue::instance().size() > 0) idle = 0.0;  // completions left for the next turn
    idle = std::min(idle, 1.0);
    const double left =
        idle - static_cast<double>(SDL_GetPerformanceCounter() - turnStart) / frequency;
    if (left <= 0.0005) return;
    _maxStep = 0.1 + left;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000.0)));
#endif
}

#ifndef __EMSCRIPTEN__
// In a browser the page's frame callback runs the loop instead (web/DeviceWeb.cpp).
void Device::run(FrameClient& client) {
    // Headless without a script the virtual clock keeps pace with real time, rather than
    // spinning a core; scripts drive runFrame themselves, as fast as frames can go. Between
    // its frames, completions are taken as they come, as in a window, with the clock still.
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    if (_opt.headless) {
        if (g_wakeEvent == 0) g_wakeEvent = SDL_RegisterEvents(1);
        if (g_wakeEvent != static_cast<Uint32>(-1)) MainThreadQueue::setWakeUp(wakeUp);
    }
    while (!_exitRequested) {
        turn(client, true);
        if (!_opt.headless) continue;
        if (_exitRequested) break;  // no frame's wait after the last
        next += static_cast<Uint64>(FIXED_STEP * static_cast<double>(frequency));
        for (Uint64 now = SDL_GetPerformanceCounter(); next > now && !_exitRequested;
             now = SDL_GetPerformanceCounter()) {
            const int ms = static_cast<int>((next - now) * 1000 / frequency);
            if (ms <= 0 || !SDL_WaitEventTimeout(nullptr, ms)) break;
            SDL_Event ev;
            while (!_exitRequested && SDL_PollEvent(&ev)) handleEvent(ev, client);
            if (!_exitRequested) MainThreadQueue::instance().drain();
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) {
            SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        } else {
            next = now;
        }
    }
    if (_opt.headless) MainThreadQueue::setWakeUp(nullptr);
}
#endif

}  // namespace pf
