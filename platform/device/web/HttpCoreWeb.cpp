// HttpClient's core in a browser: the page's own HTTP stack (through Emscripten's fetch) carries
// the requests. The browser follows redirects itself; the total timeout bounds the whole request,
// connecting included, and an answer past the size cap is aborted as soon as it shows.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/device/HttpCore.hpp"
#include "platform/device/PlaceholderHost.hpp"

namespace pf {
namespace {

// A request under way.
struct Transfer {
    std::unique_ptr<HttpRequest> request;
    bool overCap = false;
    bool cancelled = false;
};

// Transfers under way, by fetch; main thread only.
std::unordered_map<emscripten_fetch_t*, std::unique_ptr<Transfer>>& active() {
    static auto* map = new std::unordered_map<emscripten_fetch_t*, std::unique_ptr<Transfer>>();
    return *map;
}

Transfer* transferOf(emscripten_fetch_t* fetch) {
    auto it = active().find(fetch);
    return it == active().end() ? nullptr : it->second.get();
}

std::string overCapError(const Transfer& t) {
    return "the answer is larger than " + std::to_string(t.request->options.maxResponseBytes) +
           " bytes";
}

// Ends the fetch once: a callback that comes after (closing may call one) finds nothing.
void finish(emscripten_fetch_t* fetch, HttpResult result) {
    std::unique_ptr<Transfer> t;
    if (auto it = active().find(fetch); it != active().end()) {
        t = std::move(it->second);
        active().erase(it);
    }
    emscripten_fetch_close(fetch);
    if (t && !t->cancelled) t->request->complete(std::move(result));
}

void onSuccess(emscripten_fetch_t* fetch) {
    HttpResult r;
    r.status = fetch->status;
    Transfer* t = transferOf(fetch);
    if (t && fetch->numBytes > t->request->options.maxResponseBytes) {
        r.error = overCapError(*t);
    } else {
        r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        r.ok = fetch->status >= 200 && fetch->status < 300;
        if (!r.ok) r.error = "HTTP status " + std::to_string(fetch->status);
    }
    finish(fetch, std::move(r));
}

void onError(emscripten_fetch_t* fetch) {
    HttpResult r;
    Transfer* t = transferOf(fetch);
    if (t && t->overCap) {
        r.error = overCapError(*t);
    } else if (fetch->status != 0) {
        r.error = "HTTP status " + std::to_string(fetch->status);
    } else {
        r.error = "no answer (network error, refused by the browser, or timed out)";
    }
    r.status = fetch->status >= 200 && fetch->status < 300 ? 0 : fetch->status;
    finish(fetch, std::move(r));
}

void onProgress(emscripten_fetch_t* fetch) {
    Transfer* t = transferOf(fetch);
    if (!t || t->overCap) return;
    const std::size_t cap = t->request->options.maxResponseBytes;
    if (fetch->totalBytes > cap || fetch->dataOffset + fetch->numBytes > cap) {
        t->overCap = true;
        HttpResult r;
        r.error = overCapError(*t);
        finish(fetch, std::move(r));
    }
}

}  // namespace

void HttpCore::submit(std::unique_ptr<HttpRequest> request) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    const HttpRequest& r = *t->request;
    // A placeholder address (a build without its real hosts) is not asked: it fails at once,
    // without a request that the browser would report as a network error.
    if (PlaceholderHost::in(r.url)) {
        HttpResult placeholder;
        placeholder.error = "a placeholder host, not asked";
        t->request->complete(std::move(placeholder));
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, r.method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(r.options.totalTimeout.count());
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    const char* headers[] = {"Content-Type", r.contentType.c_str(), nullptr};
    if (!r.contentType.empty()) attr.requestHeaders = headers;
    if (r.method == "POST") {
        // The body stays with the transfer until the fetch ends.
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, r.url.c_str());
    if (!fetch) {
        HttpResult refused;
        refused.error = "the browser refused the request";
        t->request->complete(std::move(refused));
        return;
    }
    active()[fetch] = std::move(t);
}

void HttpCore::cancel(std::uint64_t clientId) {
    for (auto& [fetch, t] : active()) {
        if (t->request->clientId == clientId) t->cancelled = true;
    }
}

}  // namespace pf
