#include <emscripten.h>

#include <map>
#include <string>

#include "platform/device/MainThreadQueue.hpp"
#include "platform/sdk/social/WebShareSheet.hpp"

namespace pf {
namespace {

EM_JS(void, pf_page_share,
      (const char* title, const char* text, const char* link, const char* name,
       const unsigned char* png, int length, int id),
      {
          var page = Module["cupidorePage"];
          // A copy: the page keeps the bytes after the call, while the heap may move.
          var bytes = png ? HEAPU8.slice(png, png + length) : null;
          if (!page || !page.share) {
              Module._pf_web_shared(id, 4);
              return;
          }
          page.share(UTF8ToString(title), UTF8ToString(text), UTF8ToString(link),
                     UTF8ToString(name), bytes, id);
      });

struct Pending {
    std::function<void(ShareOutcome)> done;
    MainThreadQueue::WorkToken token;
};

std::map<int, Pending>& pending() {
    static std::map<int, Pending> p;
    return p;
}

}  // namespace

// Every browser can share: where the Web Share API is missing the page downloads and copies.
bool WebShareSheet::available() {
    return true;
}

void WebShareSheet::show(const SocialSdk::ShareSheet& sheet,
                         std::function<void(ShareOutcome)> done) {
    static int next = 0;
    const int id = ++next;
    pending()[id] = Pending{std::move(done), MainThreadQueue::instance().beginWork()};
    const unsigned char* png =
        sheet.png ? reinterpret_cast<const unsigned char*>(sheet.png->data()) : nullptr;
    pf_page_share(sheet.title.c_str(), sheet.text.c_str(), sheet.link.c_str(),
                  sheet.fileName.c_str(), png, png ? static_cast<int>(sheet.png->size()) : 0, id);
}

}  // namespace pf

// Called by the page once a share has ended: 0 shared, 1 shared as text and link, 2 downloaded
// and copied, 3 cancelled, anything else failed.
extern "C" EMSCRIPTEN_KEEPALIVE void pf_web_shared(int id, int outcome) {
    using namespace pf;
    auto it = pending().find(id);
    if (it == pending().end()) return;
    Pending p = std::move(it->second);
    pending().erase(it);
    ShareOutcome o = ShareOutcome::Failed;
    if (outcome == 0) o = ShareOutcome::Shared;
    if (outcome == 1) o = ShareOutcome::SharedText;
    if (outcome == 2) o = ShareOutcome::Downloaded;
    if (outcome == 3) o = ShareOutcome::Cancelled;
    MainThreadQueue::instance().post(
        [done = std::move(p.done), o] {
            if (done) done(o);
        },
        std::move(p.token));
}
