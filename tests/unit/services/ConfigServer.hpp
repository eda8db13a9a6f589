// A small HTTP server on 127.0.0.1 for the remote-configuration tests. Each path answers with
// a fixed status and body, or never answers at all.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ConfigServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        bool hang = false;  // read the request, never answer
    };

    ConfigServer();
    ~ConfigServer();
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    void route(const std::string& path, Route r);
    std::string url(const std::string& path) const;
    // Requests read completely so far.
    int requests() const { return _requests.load(); }

private:
    void loop();
    void serve(int fd);

    int _listen = -1;
    int _wake[2] = {-1, -1};
    int _port = 0;
    std::atomic<int> _requests{0};
    std::mutex _mutex;
    std::map<std::string, Route> _routes;
    std::vector<int> _held;  // connections left hanging
    std::thread _thread;
};
