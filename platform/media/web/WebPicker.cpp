/*
 * Passes a pick request to the page and brings its answer back as a media event. Gallery and
 * camera both go through open, which records who asked and then calls the page; the page later
 * calls pf_web_picked, which empties that record and queues the event. The two share one record.
 */
#include "platform/media/web/WebPicker.hpp"

#include <emscripten.h>

#include <string>

#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/MediaEvent.hpp"

namespace pf {
namespace {

EM_JS(void, pf_page_pick, (int capture), {
    var page = Module["cupidorePage"];
    if (page && page.pick) page.pick(capture);
});

// The one pick under way: a second open replaces the first, whose answer is then dropped.
struct PendingPick {
    // Held weakly, so a waiting pick does not keep its asker alive; the lock at delivery skips one
    // that is gone.
    std::weak_ptr<EventDispatcher> target;
    bool camera = false;
    MainThreadQueue::WorkToken token;
};

PendingPick& pending() {
    static PendingPick p;
    return p;
}

void open(std::weak_ptr<EventDispatcher> target, bool camera) {
    // The record is in place before the page is called, so an answer given during that call would
    // still find it.
    pending() = PendingPick{std::move(target), camera, MainThreadQueue::instance().beginWork()};
    pf_page_pick(camera ? 1 : 0);
}

class WebGallery : public Gallery {
public:
    bool isSupported() const override { return true; }
    void browseForImage() override { open(_self, false); }
    // Set by the factory function after construction. A strong pointer here would make the object
    // own itself and never be freed.
    std::weak_ptr<EventDispatcher> _self;
};

class WebCamera : public Camera {
public:
    bool isSupported() const override { return true; }
    void launch(const std::string&) override { open(_self, true); }
    std::weak_ptr<EventDispatcher> _self;
};

}  // namespace

std::shared_ptr<Gallery> makeWebGallery() {
    auto g = std::make_shared<WebGallery>();
    g->_self = g;
    return g;
}

std::shared_ptr<Camera> makeWebCamera() {
    auto c = std::make_shared<WebCamera>();
    c->_self = c;
    return c;
}

}  // namespace pf

// Called by the page with the picked file's path, or null when the picker was dismissed.
extern "C" EMSCRIPTEN_KEEPALIVE void pf_web_picked(const char* path, int) {
    using namespace pf;
    PendingPick pick = std::move(pending());
    // Moving leaves the camera flag as it was, so the record is reset outright; a repeated answer
    // then has no target to reach.
    pending() = PendingPick{};
    const bool got = path && *path;
    const std::string type =
        got ? (pick.camera ? MediaEvent::COMPLETE : MediaEvent::SELECT) : MediaEvent::CANCEL;
    const MediaItem item = got ? MediaItem::fromPath(path) : MediaItem{};
    if (!got) log(std::string(pick.camera ? "Camera" : "Gallery") + ": the pick was cancelled");
    // Like the desktop's, the answer arrives between frames.
    MainThreadQueue::instance().post(
        [target = pick.target, type, item] {
            if (auto t = target.lock()) {
                MediaEvent event(type, item);
                t->dispatchEvent(event);
            }
        },
        std::move(pick.token));
}
