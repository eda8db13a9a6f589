#include "platform/device/HttpClient.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/device/Log.hpp"

namespace pf {

// Main-thread side of a client: the callbacks stay here and never travel to the worker, so
// dropping a request never destroys an app object on another thread.
struct HttpClient::Core {
    std::uint64_t clientId = 0;
    std::uint64_t nextRequestId = 0;
    bool submitted = false;
    std::unordered_map<std::uint64_t, Callback> callbacks;
};

namespace {

std::atomic<std::uint64_t> nextClientId{1};

struct Transfer {
    std::uint64_t clientId = 0;
    std::string url;
    std::string body;
    bool isPost = false;
    std::string contentType;
    HttpOptions options;
    MainThreadQueue::Poster poster;
    MainThreadQueue::WorkToken token;
    // Runs on the main thread with the result; knows only the client's weak core and the id.
    std::function<void(HttpResult)> deliver;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    bool overCap = false;
    bool outOfMemory = false;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Stop at the first byte past the cap instead of downloading the rest.
    if (n > t->options.maxResponseBytes - t->received.size()) {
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
// cancel requests, or stop the worker at exit, without waiting for a slow server.
class Engine {
public:
    static Engine& instance() {
        // Never destroyed: a client destroyed during static destruction may still reach it.
        static Engine* engine = [] {
            auto* e = new Engine();
            std::atexit([] { Engine::instance().stop(); });
            return e;
        }();
        return *engine;
    }

    void submit(std::unique_ptr<Transfer> transfer) {
        std::lock_guard lock(_mutex);
        if (_stopping) return;  // exiting: the request is dropped with its token
        _commands.push_back({std::move(transfer), 0});
        curl_multi_wakeup(_multi);
    }

    void cancel(std::uint64_t clientId) {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _commands.push_back({nullptr, clientId});
        curl_multi_wakeup(_multi);
    }

private:
    struct Command {
        std::unique_ptr<Transfer> add;  // null: cancel every transfer of `cancelClient`
        std::uint64_t cancelClient;
    };

    Engine() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        _multi = curl_multi_init();
        _thread = std::thread([this] { run(); });
    }

    void stop() {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            _stopping = true;
            curl_multi_wakeup(_multi);
        }
        if (_thread.joinable()) _thread.join();
        _commands.clear();
        curl_multi_cleanup(_multi);
        _multi = nullptr;
    }

    void run() {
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
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, transfer] : _active) curl_multi_remove_handle(_multi, easy);
        _active.clear();
    }

    void begin(std::unique_ptr<Transfer> t) {
        t->easy = curl_easy_init();
        if (!t->easy) {
            complete(*t, HttpResult{false, 0, {}, "cannot start the request"});
            return;
        }
        CURL* e = t->easy;
        const auto& o = t->options;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        if (t->isPost) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->body.size()));
            if (!t->contentType.empty()) {
                t->headers =
                    curl_slist_append(t->headers, ("Content-Type: " + t->contentType).c_str());
            }
            // Send the body at once rather than waiting for a "100 Continue".
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        if (curl_multi_add_handle(_multi, e) != CURLM_OK) {
            complete(*t, HttpResult{false, 0, {}, "cannot start the request"});
            return;
        }
        _active.emplace(e, std::move(t));
    }

    void finish(CURL* easy, CURLcode code) {
        auto it = _active.find(easy);
        if (it == _active.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        _active.erase(it);
        curl_multi_remove_handle(_multi, easy);

        HttpResult result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        if (code == CURLE_OK) {
            result.ok = result.status >= 200 && result.status < 300;
            result.body = std::move(t->received);
            if (!result.ok) result.error = "HTTP status " + std::to_string(result.status);
        } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
            result.error =
                "answer larger than " + std::to_string(t->options.maxResponseBytes) + " bytes";
        } else if (t->outOfMemory) {
            result.error = "out of memory";
        } else {
            result.error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
        }
        if (!result.ok && result.status == 0) {
            // The request's head and every byte of its body sent: the server had all of it.
            long head = 0;
            curl_off_t uploaded = 0;
            curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &head);
            curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
            result.requestSent =
                head > 0 && uploaded >= 0 && static_cast<std::size_t>(uploaded) == t->body.size();
        }
        complete(*t, std::move(result));
    }

    static void complete(Transfer& t, HttpResult result) {
        t.poster.post([deliver = std::move(t.deliver),
                       result = std::move(result)]() mutable { deliver(std::move(result)); },
                      std::move(t.token));
    }

    void dropClient(std::uint64_t clientId) {
        for (auto it = _active.begin(); it != _active.end();) {
            if (it->second->clientId == clientId) {
                curl_multi_remove_handle(_multi, it->first);
                it = _active.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex _mutex;
    std::deque<Command> _commands;
    bool _stopping = false;
    CURLM* _multi = nullptr;
    std::thread _thread;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> _active;  // worker thread only
};

}  // namespace

HttpClient::HttpClient(MainThreadQueue& queue) : _queue(queue), _core(std::make_shared<Core>()) {
    _core->clientId = nextClientId.fetch_add(1);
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
    const std::uint64_t id = ++_core->nextRequestId;
    _core->callbacks.emplace(id, std::move(done));

    auto t = std::make_unique<Transfer>();
    t->clientId = _core->clientId;
    t->url = url;
    t->body = std::move(body);
    t->isPost = method == "POST";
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
        Callback callback = std::move(it->second);
        c->callbacks.erase(it);
        if (callback) callback(std::move(result));
    };
    _core->submitted = true;
    Engine::instance().submit(std::move(t));
}

void HttpClient::cancelAll() {
    auto dropped = std::move(_core->callbacks);
    _core->callbacks.clear();
    if (_core->submitted) Engine::instance().cancel(_core->clientId);
}

std::size_t HttpClient::inFlight() const {
    return _core->callbacks.size();
}

}  // namespace pf
