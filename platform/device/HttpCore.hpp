// The target's half of HttpClient: it carries the requests (curl on a worker thread on the
// desktop, the browser's fetch on the web) and cancels them. HttpClient's own half, the same on
// every target, keeps the callbacks on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/HttpClient.hpp"
#include "platform/device/MainThreadQueue.hpp"

namespace pf {

// One request, as HttpClient hands it to the core.
struct HttpRequest {
    std::uint64_t clientId = 0;
    std::string method;  // "GET" or "POST"
    std::string url;
    std::string body;
    std::string contentType;  // empty: no Content-Type header
    HttpOptions options;

    // Hands the result to the main thread, where it reaches the client's callback unless the
    // request was cancelled meanwhile. Once, from any thread. A request dropped without it
    // ends its work all the same.
    void complete(HttpResult result);

    MainThreadQueue::Poster poster;
    MainThreadQueue::WorkToken token;
    std::function<void(HttpResult)> deliver;  // main thread
};

class HttpCore {
public:
    static void submit(std::unique_ptr<HttpRequest> request);
    // Drops every request of the client; none of their results is handed on.
    static void cancel(std::uint64_t clientId);
    // Waits until the carrier has started, where it starts on its own thread (the desktop's
    // opens libcurl there): a process must not begin to exit while a library starts.
    static void awaitStart();
};

}  // namespace pf
