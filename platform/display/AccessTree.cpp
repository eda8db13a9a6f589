#include "platform/display/AccessTree.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/device/Log.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"

namespace pf {

const char* accessRoleName(AccessRole role) {
    switch (role) {
        case AccessRole::Button:
            return "button";
        case AccessRole::TextBox:
            return "textbox";
        case AccessRole::Heading:
            return "heading";
        case AccessRole::Advert:
            return "advert";
    }
    return "button";
}

bool accessRoleFocusable(AccessRole role) {
    return role == AccessRole::Button || role == AccessRole::TextBox;
}

namespace {

// A node and its object, kept alive while a tap or a blur runs listeners that may change the
// tree.
struct Found {
    AccessNode node;
    std::shared_ptr<DisplayObject> object;
};

// The keyboard focus, and what revision() last saw.
struct State {
    std::weak_ptr<DisplayObject> focused;
    // Where the focus goes back to when it left for a modal object over it (a popup, an
    // advert) and that has gone.
    std::weak_ptr<DisplayObject> returnTo;
    std::uint64_t sceneVersion = 0, hash = 0, revision = 0;
    std::vector<std::uint64_t> warned;  // objects whose missing label was reported
} g_state;

void visit(DisplayObject& o, float parentAlpha, const Rect& canvas, std::vector<Found>& out) {
    if (!o.visible()) return;
    const float alpha = parentAlpha * o.alpha();
    if (alpha <= AccessTree::MIN_ALPHA) return;
    // Everything drawn before a shown modal object lies beneath it.
    if (o.modal()) out.clear();
    if (const auto& info = o.access()) {
        Rect b = o.getBounds(nullptr);
        if (const auto caption = info->caption.lock(); caption && caption->visible())
            b = b.united(caption->getBounds(nullptr));
        const bool onCanvas = b.right() > canvas.left() && b.left() < canvas.right() &&
                              b.bottom() > canvas.top() && b.top() < canvas.bottom();
        auto self = o.weak_from_this().lock();
        if (onCanvas && self) {
            AccessNode n;
            n.id = o.accessId();
            n.role = info->role;
            n.label = info->label;
            if (n.label.empty()) {
                n.label = o.name().empty() ? accessRoleName(info->role) : o.name();
                if (std::find(g_state.warned.begin(), g_state.warned.end(), n.id) ==
                    g_state.warned.end()) {
                    g_state.warned.push_back(n.id);
                    log("Warning: no label for " + n.label + "; it is announced by its name");
                }
            }
            n.bounds = b;
            n.value = o.accessValue();
            n.busy = o.accessTyping();
            out.push_back({std::move(n), std::move(self)});
        }
    }
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
        for (const auto& child : c->children()) visit(*child, alpha, canvas, out);
    }
}

// A stable insertion sort by a key: the tree holds a few dozen nodes at most, and this keeps
// the library's merge sort (several kilobytes of code) out of the web build.
void sortBy(Found* first, Found* last, float (*key)(const Found&)) {
    for (Found* i = first; i != last; ++i)
        for (Found* j = i; j != first && key(*j) < key(*(j - 1)); --j) std::swap(*j, *(j - 1));
}

float centreY(const Found& f) {
    return f.node.bounds.y + f.node.bounds.height / 2;
}

float left(const Found& f) {
    return f.node.bounds.x;
}

// Rows top to bottom, each left to right: a node joins a row when its centre lies within the
// height of the row's first node.
void readingOrder(std::vector<Found>& found) {
    Found* const all = found.data();
    sortBy(all, all + found.size(), centreY);
    for (std::size_t start = 0; start < found.size();) {
        const float bottom = found[start].node.bounds.bottom();
        std::size_t end = start + 1;
        while (end < found.size() && centreY(found[end]) <= bottom) ++end;
        sortBy(all + start, all + end, left);
        start = end;
    }
}

std::vector<Found> gather(Stage& stage) {
    std::vector<Found> found;
    const Rect canvas{0, 0, stage.stageWidth(), stage.stageHeight()};
    visit(stage, 1.0f, canvas, found);
    readingOrder(found);
    auto inTree = [&](const std::shared_ptr<DisplayObject>& o) {
        return o && std::any_of(found.begin(), found.end(),
                                [&](const Found& f) { return f.object == o; });
    };
    auto focused = g_state.focused.lock();
    if (!inTree(focused)) {
        if (auto back = g_state.returnTo.lock(); inTree(back)) {
            g_state.focused = back;
            g_state.returnTo.reset();
            focused = back;
        }
    }
    for (auto& f : found) f.node.focused = focused && f.object == focused;
    return found;
}

const Found* byId(const std::vector<Found>& found, std::uint64_t id) {
    for (const auto& f : found)
        if (f.node.id == id) return &f;
    return nullptr;
}

void mix(std::uint64_t& h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

}  // namespace

std::vector<AccessNode> AccessTree::collect(Stage& stage) {
    std::vector<AccessNode> nodes;
    for (auto& f : gather(stage)) nodes.push_back(std::move(f.node));
    return nodes;
}

std::uint64_t AccessTree::revision(Stage& stage) {
    const std::uint64_t scene = DisplayObject::sceneVersion();
    if (scene == g_state.sceneVersion && g_state.revision != 0) return g_state.revision;
    g_state.sceneVersion = scene;
    std::uint64_t h = 0;
    const std::hash<std::string> text;
    for (const auto& n : collect(stage)) {
        mix(h, n.id);
        mix(h, static_cast<std::uint64_t>(n.role));
        mix(h, text(n.label));
        mix(h, text(n.value));
        mix(h, (n.focused ? 1 : 0) | (n.busy ? 2 : 0));
        for (float v : {n.bounds.x, n.bounds.y, n.bounds.width, n.bounds.height})
            mix(h, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    if (h != g_state.hash || g_state.revision == 0) {
        g_state.hash = h;
        ++g_state.revision;
    }
    return g_state.revision;
}

bool AccessTree::activate(Stage& stage, std::uint64_t id) {
    const auto found = gather(stage);
    const Found* f = byId(found, id);
    if (!f) return false;
    const Rect r = f->object->hitRect();
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    stage.processTouch(TouchPhase::Began, cx, cy);
    stage.processTouch(TouchPhase::Ended, cx, cy);
    return true;
}

std::uint64_t AccessTree::focusedId(Stage& stage) {
    for (const auto& f : gather(stage))
        if (f.node.focused) return f.node.id;
    return 0;
}

bool AccessTree::focus(Stage& stage, std::uint64_t id) {
    const auto found = gather(stage);
    const Found* target = id ? byId(found, id) : nullptr;
    if (id && (!target || !accessRoleFocusable(target->node.role))) return false;
    const auto old = g_state.focused.lock();
    if (target && old == target->object) return true;
    // Typing ends with the focus, whether the keyboard or a touch put it in the field.
    for (const auto& f : found)
        if (f.node.busy && (!target || f.object != target->object)) f.object->accessBlur();
    if (old && (!target || old != target->object)) {
        old->accessBlur();
        // Left for something over it: it takes the focus back once that has gone.
        const bool beneath = std::none_of(found.begin(), found.end(),
                                          [&](const Found& f) { return f.object == old; });
        if (beneath && target) g_state.returnTo = old;
    }
    g_state.focused =
        target ? std::weak_ptr<DisplayObject>(target->object) : std::weak_ptr<DisplayObject>();
    DisplayObject::markSceneChanged();
    if (target && target->node.role == AccessRole::TextBox && !target->node.busy)
        activate(stage, id);
    return true;
}

void AccessTree::moveFocus(Stage& stage, bool backward) {
    std::vector<AccessNode> nodes;
    for (auto& n : collect(stage))
        if (accessRoleFocusable(n.role)) nodes.push_back(std::move(n));
    if (nodes.empty()) return;
    const int count = static_cast<int>(nodes.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (nodes[i].focused) at = i;
    // A field being typed into after a touch is where the keyboard carries on from.
    if (at < 0)
        for (int i = 0; i < count; ++i)
            if (nodes[i].busy) at = i;
    const int next =
        at < 0 ? (backward ? count - 1 : 0) : (at + (backward ? -1 : 1) + count) % count;
    focus(stage, nodes[next].id);
}

bool AccessTree::handleKey(Stage& stage, Key key, bool shift, bool typing) {
    if (key == Key::Tab) {
        moveFocus(stage, shift);
        return true;
    }
    if (key != Key::Enter && key != Key::Space) return false;
    if (typing) return false;
    for (const auto& f : gather(stage)) {
        if (!f.node.focused) continue;
        // A space is text to a text box; Enter opens it for typing again.
        if (f.node.role == AccessRole::TextBox && key == Key::Space) return false;
        return activate(stage, f.node.id);
    }
    return false;
}

std::optional<Rect> AccessTree::focusRing(Stage& stage) {
    if (g_state.focused.expired()) return std::nullopt;
    for (const auto& f : gather(stage))
        if (f.node.focused) return f.node.bounds;
    return std::nullopt;
}

}  // namespace pf
