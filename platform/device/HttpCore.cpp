#include "platform/device/HttpCore.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/device/CurlApi.hpp"

namespace pf {

namespace {

// A request under way, with what curl needs for it.
struct Transfer {
    std::unique_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    bool overCap = false;
    bool outOfMemory = false;
    char errorText[CURL_ERROR_SIZE] = {};

    const CurlApi* curl = nullptr;  // set with `easy`

    explicit Transfer(std::unique_ptr<HttpRequest> r) : request(std::move(r)) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
    }
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Stop at the first byte past the cap instead of downloading the rest.
    if (n > t->request->options.maxResponseBytes - t->received.size()) {
        t->overCap = true;
        return 0;
    }
    try {
        t->received.append(data, n);
    } catch (...) {
        t->outOfMemory = true;
        return 0;
    }
    return n;
}

// One worker thread drives every transfer of the process through a curl multi handle: any
// number of requests progress together, and curl_multi_wakeup lets the main thread add or
// cancel requests, or stop the worker at exit, without waiting for a slow server. The worker
// opens libcurl itself, so the first request waits for the library and nothing else does.
class Engine {
public:
    static Engine& instance() {
        // Never destroyed: a client destroyed during static destruction may still reach it.
        static Engine* engine = [] {
            auto* e = new Engine();
            started().store(e);
            return e;
        }();
        return *engine;
    }

    // The engine if a request has made it, else null.
    static std::atomic<Engine*>& started() {
        static std::atomic<Engine*> engine{nullptr};
        return engine;
    }

    // Until the worker has opened the library (or failed to).
    void awaitOpen() {
        std::unique_lock lock(_mutex);
        _openedCv.wait(lock, [this] { return _opened; });
    }

    void submit(std::unique_ptr<HttpRequest> request) {
        std::lock_guard lock(_mutex);
        if (_stopping) return;  // exiting: the request is dropped with its token
        _commands.push_back({std::make_unique<Transfer>(std::move(request)), 0});
        if (_multi)
            _curl->multi_wakeup(_multi);
        else
            _refused.notify_one();
    }

    void cancel(std::uint64_t clientId) {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _commands.push_back({nullptr, clientId});
        if (_multi) _curl->multi_wakeup(_multi);
    }

private:
    struct Command {
        std::unique_ptr<Transfer> add;  // null: cancel every transfer of `cancelClient`
        std::uint64_t cancelClient;
    };

    Engine() {
        _thread = std::thread([this] { run(); });
    }

    // On the worker: opens the library and makes the multi handle; false (with why) when
    // either fails, after which every request fails with that reason.
    bool open() {
        std::string why;
        const CurlApi* curl = CurlApi::load(&why);
        CURLM* multi = nullptr;
        if (curl && curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) multi = curl->multi_init();
        std::lock_guard lock(_mutex);
        if (!multi) {
            _unavailable = "HTTP is not available: " + (why.empty() ? "curl did not start" : why);
            return false;
        }
        _curl = curl;
        _multi = multi;
        return true;
    }

    // Without the library: each request fails at once, until the process stops.
    void refuse() {
        for (;;) {
            std::deque<Command> commands;
            {
                std::unique_lock lock(_mutex);
                _refused.wait(lock, [this] { return _stopping || !_commands.empty(); });
                if (_stopping) return;
                commands.swap(_commands);
            }
            for (auto& command : commands) {
                if (command.add) complete(*command.add, HttpResult{false, 0, {}, _unavailable});
            }
        }
    }

    void stop() {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            _stopping = true;
            if (_multi) _curl->multi_wakeup(_multi);
            _refused.notify_all();
        }
        if (_thread.joinable()) _thread.join();
        _commands.clear();
        if (_multi) _curl->multi_cleanup(_multi);
        _multi = nullptr;
    }

    void run() {
        const bool ok = open();
        // Stopped at exit before the handlers that the library (its TLS layer) registered
        // while it started, which run later: they must find the worker gone.
        std::atexit([] { Engine::instance().stop(); });
        {
            std::lock_guard lock(_mutex);
            _opened = true;
        }
        _openedCv.notify_all();
        if (!ok) {
            refuse();
            return;
        }
        const CurlApi& curl = *_curl;
        for (;;) {
            std::deque<Command> commands;
            {
                std::lock_guard lock(_mutex);
                if (_stopping) break;
                commands.swap(_commands);
            }
            for (auto& command : commands) {
                if (command.add) {
                    begin(std::move(command.add));
                } else {
                    dropClient(command.cancelClient);
                }
            }
            int running = 0;
            curl.multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* message = curl.multi_info_read(_multi, &left)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result);
            }
            curl.multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, transfer] : _active) curl.multi_remove_handle(_multi, easy);
        _active.clear();
    }

    void begin(std::unique_ptr<Transfer> t) {
        const CurlApi& curl = *_curl;
        t->curl = _curl;
        t->easy = curl.easy_init();
        if (!t->easy) {
            complete(*t, HttpResult{false, 0, {}, "cannot start the request"});
            return;
        }
        CURL* e = t->easy;
        const HttpRequest& r = *t->request;
        const auto& o = r.options;
        curl.easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
        curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
        curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxResponseBytes));
        curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl.easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
        curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
        curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        if (r.method == "POST") {
            curl.easy_setopt(e, CURLOPT_POST, 1L);
            curl.easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
            if (!r.contentType.empty()) {
                t->headers =
                    curl.slist_append(t->headers, ("Content-Type: " + r.contentType).c_str());
            }
            // Send the body at once rather than waiting for a "100 Continue".
            t->headers = curl.slist_append(t->headers, "Expect:");
            curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        if (curl.multi_add_handle(_multi, e) != CURLM_OK) {
            complete(*t, HttpResult{false, 0, {}, "cannot start the request"});
            return;
        }
        _active.emplace(e, std::move(t));
    }

    void finish(CURL* easy, CURLcode code) {
        const CurlApi& curl = *_curl;
        auto it = _active.find(easy);
        if (it == _active.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        _active.erase(it);
        _curl->multi_remove_handle(_multi, easy);

        HttpResult result;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        if (code == CURLE_OK) {
            result.ok = result.status >= 200 && result.status < 300;
            result.body = std::move(t->received);
            if (!result.ok) result.error = "HTTP status " + std::to_string(result.status);
        } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "answer larger than " +
                           std::to_string(t->request->options.maxResponseBytes) + " bytes";
        } else if (t->outOfMemory) {
            result.error = "out of memory";
        } else {
            result.error = t->errorText[0] ? t->errorText : curl.easy_strerror(code);
        }
        if (!result.ok && result.status == 0) {
            // The request's head and every byte of its body sent: the server had all of it.
            long head = 0;
            curl_off_t uploaded = 0;
            curl.easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &head);
            curl.easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
            result.requestSent = head > 0 && uploaded >= 0 &&
                                 static_cast<std::size_t>(uploaded) == t->request->body.size();
        }
        complete(*t, std::move(result));
    }

    static void complete(Transfer& t, HttpResult result) { t.request->complete(std::move(result)); }

    void dropClient(std::uint64_t clientId) {
        for (auto it = _active.begin(); it != _active.end();) {
            if (it->second->request->clientId == clientId) {
                _curl->multi_remove_handle(_multi, it->first);
                it = _active.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex _mutex;
    std::condition_variable _refused;  // wakes refuse()
    std::condition_variable _openedCv;
    bool _opened = false;
    std::deque<Command> _commands;
    bool _stopping = false;
    std::string _unavailable;
    const CurlApi* _curl = nullptr;  // with _multi, set once by the worker
    CURLM* _multi = nullptr;
    std::thread _thread;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> _active;  // worker thread only
};

}  // namespace

void HttpCore::submit(std::unique_ptr<HttpRequest> request) {
    Engine::instance().submit(std::move(request));
}

void HttpCore::cancel(std::uint64_t clientId) {
    Engine::instance().cancel(clientId);
}

void HttpCore::awaitStart() {
    if (Engine* engine = Engine::started().load()) engine->awaitOpen();
}

}  // namespace pf
