// HttpClient in a browser: the page's own HTTP stack (through Emscripten's fetch) carries the
// requests. The browser follows redirects itself; the total timeout bounds the whole request,
// connecting included, and an answer past the size cap is aborted as soon as it shows.
#include <emscripten/fetch.h>

#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/device/HttpClient.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/PlaceholderHost.hpp"

namespace pf {

// The client owns this through a shared_ptr while results on their way hold only a weak_ptr, so a
// late result can tell that its client is gone. A callback stays in the map until its result is
// delivered or cancelAll drops it.
struct HttpClient::Core {
    std::uint64_t clientId = 0;
    std::uint64_t nextRequestId = 0;
    bool submitted = false;
    std::unordered_map<std::uint64_t, Callback> callbacks;
};

namespace {

// Starts at 1, so no client gets the 0 of a fresh Transfer. The id picks out one client's
// transfers in the map that all clients share.
std::uint64_t nextClientId = 1;

// What one request needs until it ends, whether or not its client still exists. Once the fetch has
// begun, active() holds the only pointer to it and finish deletes it.
struct Transfer {
    std::uint64_t clientId = 0;
    std::string body;
    std::string contentType;
    HttpOptions options;
    MainThreadQueue::Poster poster;
    MainThreadQueue::WorkToken token;
    std::function<void(HttpResult)> deliver;
    bool overCap = false;
    bool cancelled = false;
    bool finished = false;
};

// Transfers under way, by fetch; main thread only.
std::unordered_map<emscripten_fetch_t*, Transfer*>& active() {
    static auto* map = new std::unordered_map<emscripten_fetch_t*, Transfer*>();
    return *map;
}

// The common end of a fetch, for success, error and an answer past the cap: closes the fetch,
// posts the result unless cancelled, and frees the transfer. `fetch` must not be used after this
// call.
void finish(emscripten_fetch_t* fetch, HttpResult result) {
    auto it = active().find(fetch);
    Transfer* t = it == active().end() ? nullptr : it->second;
    // Removed before the close, because closing a fetch still under way calls onError; that call
    // then finds no transfer and delivers no second result.
    if (it != active().end()) active().erase(it);
    emscripten_fetch_close(fetch);
    if (!t || t->finished) return;
    t->finished = true;
    if (!t->cancelled) {
        auto deliver = std::move(t->deliver);
        t->poster.post([deliver = std::move(deliver),
                        result = std::move(result)]() mutable { deliver(std::move(result)); },
                       std::move(t->token));
    }
    delete t;
}

// Gives nullptr once finish has taken the transfer out, so each handler checks before using it.
Transfer* transferOf(emscripten_fetch_t* fetch) {
    auto it = active().find(fetch);
    return it == active().end() ? nullptr : it->second;
}

void onSuccess(emscripten_fetch_t* fetch) {
    HttpResult r;
    r.status = fetch->status;
    Transfer* t = transferOf(fetch);
    // Checked here as well, since the size may not have shown in an earlier progress event. An
    // answer of exactly the cap is accepted.
    if (t && fetch->numBytes > t->options.maxResponseBytes) {
        r.error =
            "the answer is larger than " + std::to_string(t->options.maxResponseBytes) + " bytes";
    } else {
        r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        // With any other status the body is kept next to the error.
        r.ok = fetch->status >= 200 && fetch->status < 300;
        if (!r.ok) r.error = "HTTP status " + std::to_string(fetch->status);
    }
    finish(fetch, std::move(r));
}

void onError(emscripten_fetch_t* fetch) {
    HttpResult r;
    r.status = fetch->status;
    Transfer* t = transferOf(fetch);
    if (t && t->overCap) {
        r.error =
            "the answer is larger than " + std::to_string(t->options.maxResponseBytes) + " bytes";
    } else if (fetch->status != 0) {
        r.error = "HTTP status " + std::to_string(fetch->status);
    } else {
        r.error = "no answer (network error, refused by the browser, or timed out)";
    }
    // A request can fail after a good status has arrived, say when the connection drops after a
    // 200. That is reported as 0, so that it does not look like an answer, while a 404 stays 404.
    r.status = fetch->status >= 200 && fetch->status < 300 ? 0 : fetch->status;
    finish(fetch, std::move(r));
}

void onProgress(emscripten_fetch_t* fetch) {
    Transfer* t = transferOf(fetch);
    if (!t || t->overCap) return;
    // The declared length stops a large answer early: with a cap of 1000, a declared 5000 ends it
    // at the first event. It is 0 when the server gives none, and then the bytes received so far
    // decide.
    if (fetch->totalBytes > t->options.maxResponseBytes ||
        fetch->dataOffset + fetch->numBytes > t->options.maxResponseBytes) {
        t->overCap = true;
        HttpResult r;
        r.error =
            "the answer is larger than " + std::to_string(t->options.maxResponseBytes) + " bytes";
        finish(fetch, std::move(r));
    }
}

}  // namespace

HttpClient::HttpClient(MainThreadQueue& queue) : _queue(queue), _core(std::make_shared<Core>()) {
    _core->clientId = nextClientId++;
}

// Transfers still under way outlive the client; cancelling marks them so that finish drops their
// results.
HttpClient::~HttpClient() {
    cancelAll();
}

void HttpClient::get(const std::string& url, Callback done, const HttpOptions& options) {
    start("GET", url, {}, {}, std::move(done), options);
}

void HttpClient::post(const std::string& url, std::string body, const std::string& contentType,
                      Callback done, const HttpOptions& options) {
    start("POST", url, std::move(body), contentType, std::move(done), options);
}

// Files the callback under a new id, then sends the request. Failures found here go through the
// same `deliver` and the queue as real answers, so the caller has one path to handle.
void HttpClient::start(const std::string& method, const std::string& url, std::string body,
                       const std::string& contentType, Callback done, const HttpOptions& options) {
    const std::uint64_t id = ++_core->nextRequestId;
    _core->callbacks.emplace(id, std::move(done));

    auto* t = new Transfer();
    t->clientId = _core->clientId;
    t->body = std::move(body);
    t->contentType = contentType;
    t->options = options;
    t->poster = _queue.poster();
    t->token = _queue.beginWork();
    t->deliver = [core = std::weak_ptr<Core>(_core), id,
                  what = method + " " + url](HttpResult result) {
        if (!result.ok) log("HttpClient: " + what + " failed: " + result.error);
        auto c = core.lock();
        if (!c) return;
        auto it = c->callbacks.find(id);
        if (it == c->callbacks.end()) return;
        // Taken out of the map before it runs, so the callback may start or cancel requests
        // itself, and inFlight no longer counts it.
        Callback callback = std::move(it->second);
        c->callbacks.erase(it);
        if (callback) callback(std::move(result));
    };
    _core->submitted = true;

    // A placeholder address (a build without its real hosts) is not asked: it fails at once,
    // without a request that the browser would report as a network error.
    if (PlaceholderHost::in(url)) {
        HttpResult r;
        r.error = "a placeholder host, not asked";
        auto deliver = std::move(t->deliver);
        t->poster.post([deliver = std::move(deliver), r]() mutable { deliver(std::move(r)); },
                       std::move(t->token));
        delete t;
        return;
    }

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call zeroed the struct, so copying one byte less than the field holds leaves a
    // terminating zero.
    std::strncpy(attr.requestMethod, method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeout.count());
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    // Names and values alternate, and nullptr ends the list.
    const char* headers[] = {"Content-Type", t->contentType.c_str(), nullptr};
    if (!t->contentType.empty()) attr.requestHeaders = headers;
    if (method == "POST") {
        // Emscripten does not copy the request data, so the body has to live in the Transfer until
        // a handler ends it.
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (fetch) {
        active()[fetch] = t;
        return;
    }
    // Without a fetch no handler will ever run, so the result is posted and the transfer freed
    // here.
    HttpResult r;
    r.error = "the browser refused the request";
    auto deliver = std::move(t->deliver);
    t->poster.post([deliver = std::move(deliver), r]() mutable { deliver(std::move(r)); },
                   std::move(t->token));
    delete t;
}

void HttpClient::cancelAll() {
    // The callbacks, with all they captured, are destroyed when `dropped` leaves scope, after the
    // map is empty. A result already posted then finds no entry and does nothing.
    auto dropped = std::move(_core->callbacks);
    _core->callbacks.clear();
    if (!_core->submitted) return;
    for (auto& [fetch, t] : active()) {
        // Only marked, not aborted: the browser finishes the request and finish throws the result
        // away.
        if (t->clientId == _core->clientId) t->cancelled = true;
    }
}

// Counts callbacks still owed, not fetches: results waiting in the queue are included, and after
// cancelAll it is 0 even while the browser still loads.
std::size_t HttpClient::inFlight() const {
    return _core->callbacks.size();
}

}  // namespace pf
