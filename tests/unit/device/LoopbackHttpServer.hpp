// A small HTTP server on 127.0.0.1 for the client's tests, one thread per connection.
// Routes: /hello (200), /missing (404), /hang (reads the request, never answers),
// /endless (200 with a body that never ends), /big (200 declaring 10 MiB), /redirect
// (302 to /hello), /loop (302 to itself), /echo (200 with method, content type and body).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string url(const std::string& path) const;
    // Connections whose request has been read completely.
    int requestsRead() const { return _requestsRead.load(); }

private:
    void acceptLoop();
    void serve(int fd);
    bool sendAll(int fd, const std::string& data);

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _requestsRead{0};
    std::thread _acceptThread;
    std::mutex _mutex;
    std::vector<std::thread> _connections;
};
