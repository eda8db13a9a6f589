#include "platform/display/web/AccessMirror.hpp"

#include <emscripten.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/device/web/WebPage.hpp"
#include "platform/display/AccessTree.hpp"
#include "platform/display/DisplayEngine.hpp"

namespace pf {
namespace {

// While the scene moves (a tween, the background's colours), the list is built at most this
// often; a change after a still moment goes at once.
constexpr double INTERVAL_MS = 100.0;

struct State {
    bool enabled = false;
    std::uint64_t revision = ~std::uint64_t{0};
    Rect viewPort{-1, -1, -1, -1};
    double builtAt = -1e9;
    std::string sent;
    long long turns = 0, built = 0, sentCount = 0;
    double ms = 0;
};
State& state() {
    static State s;
    return s;
}

bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string listJson(DisplayEngine& engine, const std::vector<AccessNode>& nodes) {
    auto list = nlohmann::json::array();
    for (const AccessNode& n : nodes) {
        const Point a = engine.canvasToDevice({n.bounds.x, n.bounds.y});
        const Point b = engine.canvasToDevice({n.bounds.right(), n.bounds.bottom()});
        const auto px = [](float v) { return std::round(v * 10.0f) / 10.0f; };
        list.push_back({{"id", n.id},
                        {"role", accessRoleName(n.role)},
                        {"label", n.label},
                        {"value", n.value},
                        {"x", px(a.x)},
                        {"y", px(a.y)},
                        {"w", px(b.x - a.x)},
                        {"h", px(b.y - a.y)},
                        {"focused", n.focused},
                        {"busy", n.busy}});
    }
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void AccessMirror::setEnabled(bool on) {
    State& s = state();
    s.enabled = on;
    s.revision = ~std::uint64_t{0};
    s.sent.clear();
    WebPage::setAfterFrame(on ? std::function<void()>(&AccessMirror::update) : nullptr);
    if (!on) WebPage::mirrorAccess("[]");
}

void AccessMirror::update() {
    State& s = state();
    auto* engine = DisplayEngine::current();
    if (!s.enabled || !engine || !engine->stage()) return;
    const double start = emscripten_get_now();
    ++s.turns;
    Stage& stage = *engine->stage();
    const std::uint64_t revision = AccessTree::revision(stage);
    const Rect viewPort = engine->viewPort();
    const bool moved = !sameRect(viewPort, s.viewPort);
    if (moved || (revision != s.revision && start - s.builtAt >= INTERVAL_MS)) {
        s.revision = revision;
        s.viewPort = viewPort;
        s.builtAt = start;
        ++s.built;
        std::string json = listJson(*engine, AccessTree::collect(stage));
        if (json != s.sent) {
            s.sent = std::move(json);
            ++s.sentCount;
            WebPage::mirrorAccess(s.sent);
        }
    }
    s.ms += emscripten_get_now() - start;
}

std::string AccessMirror::stats() {
    const State& s = state();
    return nlohmann::json{
        {"turns", s.turns}, {"built", s.built}, {"sent", s.sentCount}, {"ms", s.ms}}
        .dump();
}

}  // namespace pf

// Called by the page.
extern "C" {

// The page's elements follow the app (on) or the page has none (off).
EMSCRIPTEN_KEEPALIVE void pf_web_access_on(int on) {
    pf::AccessMirror::setEnabled(on != 0);
}

// A click, tap or screen reader's activation on the element of node `id`: a tap on it.
EMSCRIPTEN_KEEPALIVE int pf_web_access_activate(double id) {
    auto* engine = pf::DisplayEngine::current();
    if (!engine || !engine->stage()) return 0;
    return pf::AccessTree::activate(*engine->stage(), static_cast<std::uint64_t>(id)) ? 1 : 0;
}

// The element of node `id` took the page's focus: so does the node.
EMSCRIPTEN_KEEPALIVE int pf_web_access_focus(double id) {
    auto* engine = pf::DisplayEngine::current();
    if (!engine || !engine->stage()) return 0;
    return pf::AccessTree::focus(*engine->stage(), static_cast<std::uint64_t>(id)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* pf_web_access_stats() {
    static std::string text;
    text = pf::AccessMirror::stats();
    return text.c_str();
}
}
