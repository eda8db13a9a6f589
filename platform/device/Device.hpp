// The device runtime: the SDL window (or a headless surface), the frame loop and its clock,
// lifecycle and key notices, keep-awake, exiting and opening links. It knows nothing of what
// is drawn: a FrameClient receives input and frames and draws them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/Key.hpp"
#include "platform/device/Renderer.hpp"
#include "platform/device/WindowPlacement.hpp"
#include "platform/events/EventDispatcher.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace pf {

struct DeviceOptions {
    bool headless = false;
    int width = 540;  // device pixels
    int height = 960;
    bool fullscreen = false;
    std::string title = "App";
    // A window sized from the display it opens on (WindowPlacement) rather than width ×
    // height: about 80 % of the usable height, at least 960 logical pixels where that fits.
    bool fitToDisplay = false;
    // The smallest window, in logical pixels, as the app stays usable at; 0 for no limit.
    int minLogicalHeight = 0;
};

enum class PointerPhase { Down, Move, Up };

class FrameClient {
public:
    virtual ~FrameClient() = default;
    virtual void pointer(PointerPhase phase, float deviceX, float deviceY) = 0;
    virtual void resized(int deviceWidth, int deviceHeight) = 0;
    virtual void advance(double seconds) = 0;
    virtual bool wantsRender() const = 0;
    // Seconds until the client next needs a turn of the loop when no input comes: 0 for at
    // once, infinity for only on input or a completion. A window's loop sleeps that long.
    virtual double idleFor() const { return 0.0; }
    virtual void render(Renderer* renderer, int deviceWidth, int deviceHeight) = 0;
    // The renderer lost its textures (GPU context loss); they must be uploaded again.
    virtual void renderTargetsLost() {}
    // The surface must be drawn again although nothing changed (the window was uncovered).
    virtual void redrawNeeded() {}
};

// A key pressed: only the keys the app acts on (Key) are passed on, with whether Shift was
// held (Shift+Tab goes backwards).
class KeyEvent : public Event {
public:
    KeyEvent(const std::string& type, Key key, bool shift = false)
        : Event(type), _key(key), _shift(shift) {}
    Key key() const { return _key; }
    bool shift() const { return _shift; }

private:
    Key _key;
    bool _shift;
};

// Text typed into the focused field (from the keyboard, an input method or the driver).
class TextInputEvent : public Event {
public:
    TextInputEvent(const std::string& type, std::string text)
        : Event(type), _text(std::move(text)) {}
    const std::string& text() const { return _text; }

private:
    std::string _text;
};

// Text being composed in an input method, not yet committed: the whole composition, and the
// cursor (start) and selection length within it, in characters.
class TextEditingEvent : public Event {
public:
    TextEditingEvent(const std::string& type, std::string text, int start, int length)
        : Event(type), _text(std::move(text)), _start(start), _length(length) {}
    const std::string& text() const { return _text; }
    int start() const { return _start; }
    int length() const { return _length; }

private:
    std::string _text;
    int _start, _length;
};

class Device : public EventDispatcher {
public:
    static inline const std::string ACTIVATE = "activate";
    static inline const std::string DEACTIVATE = "deactivate";
    static inline const std::string KEY_DOWN = "keyDown";
    static inline const std::string TEXT_INPUT = "textInput";
    static inline const std::string TEXT_EDITING = "textEditing";
    // Paste asked for (Ctrl+V, the Paste key): a TextInputEvent with the clipboard's text.
    static inline const std::string PASTE = "paste";
    static constexpr double FIXED_STEP = 1.0 / 60.0;
    // The time a drawing turn gives completions (results of files, pictures and downloads)
    // before it leaves the rest for the next turn.
    static constexpr double COMPLETIONS_PER_TURN_S = 0.004;

    explicit Device(DeviceOptions options);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Before open: the window's class on X11 and its app id on Wayland, by which a desktop
    // pairs the window with its menu entry and icon (the entry's name without ".desktop").
    // Unset: the program's name.
    void setAppId(const std::string& id) { _appId = id; }
    // Opens the window or the headless surface; false with a message on failure.
    bool open(std::string* error);
    static Device* current();

    bool headless() const { return _opt.headless; }
    // The full-screen size in device pixels (the window's drawable size on the desktop).
    int screenWidth() const;
    int screenHeight() const;
    Renderer* renderer() const;
    std::string rendererName() const;

    // Keeps the screen from dimming or locking while the app runs.
    void keepAwake();
    // Hands a link to the system to open. False when the system refused it.
    bool openURL(const std::string& url);
    // Hands a link to the system without waiting on the main thread (a browser started by the
    // system's opener may run until it is closed). `done` runs on the main thread with whether
    // the system took the link and, when not, why.
    void openURLInBackground(const std::string& url,
                             std::function<void(bool opened, const std::string& why)> done);
    // The last link asked to open (headless runs log it instead of opening it).
    const std::string& lastOpenedURL() const { return _lastOpenedURL; }
    // Ends the app at the end of the current turn of the loop.
    void exit(int code = 0);
    bool exitRequested() const { return _exitRequested; }
    int exitCode() const { return _exitCode; }
    bool active() const { return _active; }

    // Text input for the focused field: on phones these show and hide the on-screen keyboard.
    void startTextInput();
    void stopTextInput();
    bool textInputActive() const { return _textInput; }
    // The clipboard's text: the system's in a window, one of the app's own headless.
    std::string clipboardText() const;
    void setClipboardText(const std::string& utf8);
    // Where the field being edited lies, in device pixels, so an input method can place its
    // candidates beside it.
    void setTextInputRect(int x, int y, int width, int height);

    // One turn of the loop: input and lifecycle, completions, time, and (in a window) drawing.
    // Headless, time advances by exactly FIXED_STEP and nothing is presented.
    // In a window a turn that drew nothing waits a frame's time for input (scripts count
    // turns, so each stays about a frame long).
    void runFrame(FrameClient& client);
    // Turns until exit is asked for: in a window paced by vsync, sleeping between turns until
    // input, a completion or the client's next due time; headless at 60 frames a second of
    // real time.
    void run(FrameClient& client);
    // Seconds of app time advanced so far.
    double appTime() const { return _appTime; }
    long long framesPresented() const { return _presented; }
    // The app's first screen is built and is drawn from the next frame on. A page that shows a
    // still of the app while it starts keeps it until then: the frames before may show only
    // the app's own loading text.
    void firstScreenReady() {
        if (_firstScreenAt < 0) _firstScreenAt = _presented;
    }
    // A frame showing the first screen has been presented.
    bool firstScreenPresented() const { return _firstScreenAt >= 0 && _presented > _firstScreenAt; }

private:
    friend class WebPage;  // the browser build's page: lifecycle and loop pacing
    // One turn; `sleepUntilDue`: then wait (in a window) until input, a completion or the
    // client's next due time.
    void turn(FrameClient& client, bool sleepUntilDue);
    void handleEvent(const SDL_Event& ev, FrameClient& client);
    void handleWindowEvent(const SDL_Event& ev, FrameClient& client);
    void handleKeyDown(const SDL_Event& ev);
    void handleText(const SDL_Event& ev);
    void handleMouse(const SDL_Event& ev, FrameClient& client);
    void handleFinger(const SDL_Event& ev, FrameClient& client);
    void setActive(bool active);
    // When the renderer's output has changed size, also without a window event: its viewport
    // is reset to the whole output and the client told.
    void checkOutputSize(FrameClient& client);
    // The window's place and size before it is made (fitted to the display when asked), and
    // after it is shown the same with its real frame, and its minimum size; false while the
    // frame is not known yet.
    WindowRect windowPlace() const;
    bool fitShownWindow();
    void watchFrame();

    DeviceOptions _opt;
    std::string _appId;
    std::string _clipboard;  // headless
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    bool _sdlReady = false;
    bool _framePending = false;
    bool _active = true;
    bool _textInput = false;
    bool _exitRequested = false;
    long long _firstScreenAt = -1;  // frames presented when the first screen was ready
    int _exitCode = 0;
    int _outputWidth = 0, _outputHeight = 0;
    bool _mouseDown = false;
    std::int64_t _finger = 0;
    bool _fingerDown = false;
    std::uint64_t _lastTicks = 0;
    // The longest step the clock takes in one turn: more than a frame after a planned sleep,
    // a tenth of a second after a stall (a debugger, a slow first frame).
    double _maxStep = 0.1;
    double _appTime = 0;
    long long _presented = 0;
    std::string _lastOpenedURL;
};

}  // namespace pf
