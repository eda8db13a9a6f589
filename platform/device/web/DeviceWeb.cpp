// The device in a browser: the page's frame callback drives the loop, the page's visibility is
// the app's lifecycle, the history's Back is the Back key, and a hidden input element of the
// page carries text input, so that phones show their on-screen keyboard and input methods.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/device/BootSteps.hpp"
#include "platform/device/Device.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/PageBeacon.hpp"
#include "platform/device/SdlKeys.hpp"
#include "platform/device/web/WebPage.hpp"

namespace pf {
namespace {

Device* g_device = nullptr;
FrameClient* g_client = nullptr;
long long g_turns = 0;  // turns of the loop run, for pf_web_state
// How long a turn of the start may have run and still take the next step, in milliseconds:
// well under a long task (50 ms), whatever the next step costs.
constexpr double BOOT_TURN_MS = 10.0;

// The page's side (cupidore.js, loaded by index.html before the app) does the work; each call
// does nothing when the page lacks it.
EM_JS(void, pf_page_call, (const char* what, int value), {
    var page = Module["cupidorePage"];
    var name = UTF8ToString(what);
    if (page && page[name]) page[name](value);
});

EM_JS(void, pf_page_text_rect, (int x, int y, int w, int h), {
    var page = Module["cupidorePage"];
    if (page && page.textRect) page.textRect(x, y, w, h);
});

std::function<void()>& afterFrame() {
    static auto* fn = new std::function<void()>;
    return *fn;
}

void frame() {
    if (!g_device || !g_client) return;
    ++g_turns;
    // The start takes the loop's turns until it is done; nothing is drawn half-built
    // meanwhile (the page shows its poster). A turn goes on to the next step while it is
    // still short, so that quick steps do not wait a frame each.
    if (BootSteps::pending()) {
        const double start = emscripten_get_now();
        while (BootSteps::runOne() && emscripten_get_now() - start < BOOT_TURN_MS) {
        }
        return;
    }
    g_device->runFrame(*g_client);
    if (afterFrame()) afterFrame()();
    // The page shows a still of the menu until the canvas shows the menu: its first frames
    // may have only the app's Loading..., its pictures still on the way.
    static bool drawn = false, shown = false;
    if (!drawn && g_device->framesPresented() > 0) {
        drawn = true;
        pf_page_call("drawn", 0);
    }
    if (!shown && g_device->firstScreenPresented()) {
        shown = true;
        pf_page_call("shown", 0);
    }
    if (g_device->exitRequested()) {
        emscripten_cancel_main_loop();
        pf_page_call("ended", g_device->exitCode());
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_device) WebPage::visibilityChanged(*g_device, !e->hidden);
    return EM_FALSE;
}

}  // namespace

void WebPage::visibilityChanged(Device& device, bool visible) {
    device.setActive(visible);
    // Time does not run while hidden: the first frame back must not jump ahead.
    if (visible) device._lastTicks = SDL_GetPerformanceCounter();
    // What waits for the network goes now: a hidden page may never run again.
    if (!visible) PageBeacon::pageHidden();
}

void WebPage::viewportResized(Device& device, int width, int height) {
    if (!device._window || width < 1 || height < 1) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(device._window, &w, &h);
    if (w == width && h == height) return;
    SDL_SetWindowSize(device._window, width, height);
    // Drawn again at once, also when nothing of the app changed.
    if (g_client) device.checkOutputSize(*g_client);
}

void WebPage::graphicsFailed() {
    pf_page_call("noGraphics", 0);
    // Nothing can be drawn: the loop, and with it the rest of the start, stops here.
    emscripten_cancel_main_loop();
    g_client = nullptr;
}

void WebPage::startTextInput() {
    pf_page_call("startTextInput", 0);
}

void WebPage::stopTextInput() {
    pf_page_call("stopTextInput", 0);
}

void WebPage::setTextInputRect(int x, int y, int w, int h) {
    pf_page_text_rect(x, y, w, h);
}

EM_JS(void, pf_page_text, (const char* what, const char* text, int value), {
    var page = Module["cupidorePage"];
    var name = UTF8ToString(what);
    if (page && page[name]) page[name](UTF8ToString(text), value);
});

void WebPage::mirrorAccess(const std::string& json) {
    pf_page_text("access", json.c_str(), 0);
}

void WebPage::announce(std::string_view text, bool assertive) {
    pf_page_text("announce", std::string(text).c_str(), assertive ? 1 : 0);
}

void WebPage::setAfterFrame(std::function<void()> fn) {
    afterFrame() = std::move(fn);
}

void WebPage::dataChanged() {
    MAIN_THREAD_ASYNC_EM_ASM({
        var page = Module["cupidorePage"];
        if (page && page.dataChanged) page.dataChanged();
    });
}

namespace {
std::map<int, std::function<void(bool)>>& fetches() {
    static auto* all = new std::map<int, std::function<void(bool)>>;
    return *all;
}
}  // namespace

void WebPage::fetchFile(const std::string& url, const std::string& path,
                        std::function<void(bool)> done) {
    static int next = 0;
    const int id = ++next;
    fetches()[id] = std::move(done);
    const int started = EM_ASM_INT(
        {
            var page = Module["cupidorePage"];
            if (!page || !page.fetchFile) return 0;
            page.fetchFile(UTF8ToString($0), UTF8ToString($1), $2);
            return 1;
        },
        url.c_str(), path.c_str(), id);
    if (!started) {
        auto fn = std::move(fetches()[id]);
        fetches().erase(id);
        fn(false);
    }
}

void Device::run(FrameClient& client) {
    g_device = this;
    g_client = &client;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    // SDL takes the page's unloading (a reload too) for the app's end, and the app would then
    // go back in the history as Back does, leaving the page instead of reloading it. Leaving
    // is not ending: the page sends what waits on pagehide.
    emscripten_set_beforeunload_callback(nullptr, nullptr);
    pf_page_call("started", 0);
    // Never returns: the browser calls frame() before each repaint. The app's objects stay
    // alive on main's stack, which is never unwound.
    emscripten_set_main_loop(frame, 0, EM_TRUE);
}

}  // namespace pf

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void pf_web_back() {
    if (auto* device = pf::Device::current()) {
        pf::KeyEvent ke(pf::Device::KEY_DOWN, pf::Key::Back);
        device->dispatchEvent(ke);
    }
}

EMSCRIPTEN_KEEPALIVE void pf_web_text(const char* text) {
    if (auto* device = pf::Device::current()) {
        pf::TextInputEvent te(pf::Device::TEXT_INPUT, text ? text : "");
        device->dispatchEvent(te);
    }
}

EMSCRIPTEN_KEEPALIVE void pf_web_editing(const char* text, int cursor) {
    if (auto* device = pf::Device::current()) {
        pf::TextEditingEvent te(pf::Device::TEXT_EDITING, text ? text : "", cursor, 0);
        device->dispatchEvent(te);
    }
}

// A file asked for by WebPage::fetchFile is in the file system (ok) or cannot be had.
EMSCRIPTEN_KEEPALIVE void pf_web_fetched(int id, int ok) {
    auto& all = pf::fetches();
    auto it = all.find(id);
    if (it == all.end()) return;
    auto done = std::move(it->second);
    all.erase(it);
    done(ok != 0);
}

// The page is being left (it may not have been hidden first).
EMSCRIPTEN_KEEPALIVE void pf_web_page_hidden() {
    pf::PageBeacon::pageHidden();
}

EMSCRIPTEN_KEEPALIVE void pf_web_resize(int width, int height) {
    if (auto* device = pf::Device::current()) pf::WebPage::viewportResized(*device, width, height);
}

// A key of the page: SDL's key code for it, or the page's own code for Back (Escape), and
// whether Shift was held.
EMSCRIPTEN_KEEPALIVE void pf_web_key(int code, int shift) {
    constexpr int PAGE_BACK = 16777238;
    const std::optional<pf::Key> key =
        code == PAGE_BACK ? pf::Key::Back : pf::keyFromSdl(static_cast<SDL_Keycode>(code));
    auto* device = pf::Device::current();
    if (device && key) {
        pf::KeyEvent ke(pf::Device::KEY_DOWN, *key, shift != 0);
        device->dispatchEvent(ke);
    }
}

// The device as a test in the page sees it, in JSON: turns of the loop run (input given before
// a turn has been taken by its end), frames drawn, whether the app is in the foreground, and
// whether no file read, HTTP request or decoding is under way and no result waits to be taken
// (what the driver's `settle` waits for).
EMSCRIPTEN_KEEPALIVE const char* pf_web_state() {
    static std::string text;
    auto* device = pf::Device::current();
    const auto& queue = pf::MainThreadQueue::instance();
    const bool settled = queue.pendingWork() == 0 && queue.size() == 0 && !pf::BootSteps::pending();
    text = "{\"turns\":" + std::to_string(pf::g_turns) +
           ",\"frames\":" + std::to_string(device ? device->framesPresented() : 0) +
           ",\"active\":" + (device && device->active() ? "true" : "false") +
           ",\"settled\":" + (settled ? "true" : "false") + "}";
    return text.c_str();
}
}
