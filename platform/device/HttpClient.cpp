/*
 * Turns get and post calls into requests for the shared HTTP worker and brings each result back to
 * the main thread. The caller's callback stays in a map under a request id; the request carries
 * only that id and a weak link to the map. A completion posted to the queue looks the id up, so
 * emptying the map is enough to silence late results.
 */
#include "platform/device/HttpClient.hpp"

#include <atomic>
#include <unordered_map>
#include <utility>

#include "platform/device/HttpCore.hpp"
#include "platform/device/Log.hpp"

namespace pf {

// Main-thread side of a client: the callbacks stay here and never travel with a request, so
// dropping a request never destroys an app object on another thread.
struct HttpClient::Waiting {
    std::uint64_t clientId = 0;
    std::uint64_t nextRequestId = 0;
    // Lets cancelAll skip HttpCore when nothing was ever sent, since HttpCore::cancel would
    // otherwise start the worker thread.
    bool submitted = false;
    std::unordered_map<std::uint64_t, Callback> callbacks;
};

namespace {
std::atomic<std::uint64_t> nextClientId{1};
}  // namespace

// Moves out the handler and the token, so a request can be completed only once.
void HttpRequest::complete(HttpResult result) {
    poster.post([deliver = std::move(deliver),
                 result = std::move(result)]() mutable { deliver(std::move(result)); },
                std::move(token));
}

HttpClient::HttpClient(MainThreadQueue& queue)
    : _queue(queue), _waiting(std::make_shared<Waiting>()) {
    // Unique across the process, because the one worker serves all clients and cancels by this
    // number.
    _waiting->clientId = nextClientId.fetch_add(1);
}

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

void HttpClient::start(const std::string& method, const std::string& url, std::string body,
                       const std::string& contentType, Callback done, const HttpOptions& options) {
    const std::uint64_t id = ++_waiting->nextRequestId;
    _waiting->callbacks.emplace(id, std::move(done));

    auto request = std::make_unique<HttpRequest>();
    request->clientId = _waiting->clientId;
    request->method = method;
    request->url = url;
    request->body = std::move(body);
    request->contentType = contentType;
    request->options = options;
    request->poster = _queue.poster();
    request->token = _queue.beginWork();
    // Knows only the client's weak list and the id: a client gone, or cancelled, hears nothing.
    request->deliver = [waiting = std::weak_ptr<Waiting>(_waiting), id,
                        what = method + " " + url](HttpResult result) {
        if (!result.ok) log("HttpClient: " + what + " failed: " + result.error);
        auto c = waiting.lock();
        if (!c) return;
        auto it = c->callbacks.find(id);
        if (it == c->callbacks.end()) return;
        // Taken out of the map before it runs, so the callback may start requests, cancel or
        // destroy the client; inFlight no longer counts it.
        Callback callback = std::move(it->second);
        c->callbacks.erase(it);
        if (callback) callback(std::move(result));
    };
    _waiting->submitted = true;
    HttpCore::submit(std::move(request));
}

void HttpClient::cancelAll() {
    // Held until the function returns, so the callbacks' captures are destroyed only after the map
    // is empty and the cancel is queued.
    auto dropped = std::move(_waiting->callbacks);
    _waiting->callbacks.clear();
    if (_waiting->submitted) HttpCore::cancel(_waiting->clientId);
}

std::size_t HttpClient::inFlight() const {
    return _waiting->callbacks.size();
}

}  // namespace pf
