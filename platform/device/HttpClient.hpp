// Asynchronous HTTP(S) requests for texts. The transfers run off the main thread; each
// completion arrives through the main-thread queue, like every other asynchronous result.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/NetworkSettings.hpp"

namespace pf {

struct HttpResult {
    bool ok = false;  // only for a complete answer with a 2xx status
    long status = 0;  // the HTTP status, 0 when no answer came
    std::string body;
    std::string error;  // why the request failed, empty when ok
    // Without an answer: whether the whole request had gone out, so that the server may have
    // acted on it (false when that cannot be told).
    bool requestSent = false;
};

// Limits of one request. An answer that passes them is a read that cannot complete.
struct HttpOptions {
    std::chrono::milliseconds connectTimeout = network::DEFAULT_REQUEST.connect;
    std::chrono::milliseconds totalTimeout = network::DEFAULT_REQUEST.total;
    std::size_t maxResponseBytes = 1024 * 1024;
    int maxRedirects = 5;  // 0: a redirect is returned as it is, not followed
};

class HttpClient {
public:
    using Callback = std::function<void(HttpResult)>;

    explicit HttpClient(MainThreadQueue& queue = MainThreadQueue::instance());
    // Requests still in flight are cancelled and their completions dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread. `done` runs once, on the main thread, during a later drain of the queue,
    // unless the request is cancelled first. Failures are also written to the debug log.
    void get(const std::string& url, Callback done, const HttpOptions& options = {});
    void post(const std::string& url, std::string body, const std::string& contentType,
              Callback done, const HttpOptions& options = {});

    // Stops every request of this client; none of their completions will run.
    void cancelAll();
    // Requests whose completion has not run yet.
    std::size_t inFlight() const;

private:
    // The callbacks of the requests under way, on the main thread.
    struct Waiting;
    void start(const std::string& method, const std::string& url, std::string body,
               const std::string& contentType, Callback done, const HttpOptions& options);

    MainThreadQueue& _queue;
    std::shared_ptr<Waiting> _waiting;
};

}  // namespace pf
