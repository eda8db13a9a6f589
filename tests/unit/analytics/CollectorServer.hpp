// A Measurement Protocol collector on 127.0.0.1 for the analytics tests: it records every
// request, answers with a settable status or not at all, and can be stopped and started again
// on the same port (a collector that is down refuses connections).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/analytics/MeasurementHit.hpp"

class CollectorServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
    };

    // Listens on `port` (0: any free port) at once unless `startNow` is false.
    explicit CollectorServer(int port = 0, bool startNow = true);
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    void start();
    // Closes the listener and every connection: the collector is down.
    void stop();

    int port() const { return _port; }
    std::string url(const std::string& path = "/collect") const;
    // How the next requests are answered.
    void setStatus(int status) { _status = status; }
    // Read requests but never answer them.
    void setHang(bool hang) { _hang = hang; }
    // Answer each request this many milliseconds after it was read (a distant collector).
    void setDelay(int milliseconds) { _delayMs = milliseconds; }
    // Record each request, then close its connection without a word of answer (a collector,
    // or a network on the way, that breaks the response).
    void setBreakAnswers(bool cut) { _break = cut; }

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    // Every hit received so far, in order (a batch counts for each of its lines), decoded.
    std::vector<pf::MeasurementHit::Params> hits() const;
    // The values of one parameter over all hits of a type ("" for any type).
    std::vector<std::string> values(const std::string& key, const std::string& type = "") const;

    // A port on which nothing listens now.
    static int freePort();

private:
    void loop();
    void serve(int fd);

    int _port;
    int _listen = -1;
    std::atomic<bool> _running{false};
    std::atomic<int> _status{200};
    std::atomic<bool> _hang{false};
    std::atomic<int> _delayMs{0};
    std::atomic<bool> _break{false};
    mutable std::mutex _mutex;
    std::vector<Request> _requests;
    std::vector<int> _held;
    std::thread _thread;
};
