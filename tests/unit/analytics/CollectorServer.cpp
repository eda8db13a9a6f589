/*
 * Runs a small HTTP server on a thread of its own, which accepts one connection at a time, reads a
 * whole request, records it and then answers, cuts or holds the connection as the settings say.
 * The settings are atomics, so a test can change them while the thread runs; the recorded requests
 * and held connections are shared under a mutex. start() and stop() may alternate, and the port
 * and the records outlast a stop. The query methods decode hits from a copy of the records on each
 * call.
 */
#include "tests/unit/analytics/CollectorServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

// Matches the name in its exact case and only after a line break, so the request line cannot
// match. "\r\nContent-Length: 12\r\n" gives "12"; a header that is absent gives an empty string.
std::string header(const std::string& request, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    auto at = request.find(key);
    if (at == std::string::npos) return {};
    auto start = at + key.size();
    return request.substr(start, request.find("\r\n", start) - start);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

}  // namespace

CollectorServer::CollectorServer(int port, bool startNow) : _port(port) {
    if (startNow) start();
}

CollectorServer::~CollectorServer() {
    stop();
}

// Binding to port 0 lets the system choose; the socket is closed again so that a later start() can
// bind the number returned.
int CollectorServer::freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("no free port");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

void CollectorServer::start() {
    if (_running) return;
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // Lets start() bind the same port soon after a stop(), while old connections may still linger
    // in the system.
    int yes = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(_port);
    if (_listen < 0 ||
        ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listen, 16) != 0) {
        throw std::runtime_error("collector cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
    // Keeps the system's choice when the port was 0, so that url() is right and a restart comes
    // back on the same port.
    _port = ntohs(address.sin_port);
    // Set before the thread exists, since loop() would otherwise end at its first check.
    _running = true;
    _thread = std::thread([this] { loop(); });
}

void CollectorServer::stop() {
    if (!_running) return;
    // The thread notices the flag within about 20 ms when polling, or after a configured delay has
    // been slept out. The listener is closed only after the join, because the thread uses it until
    // then.
    _running = false;
    _thread.join();
    ::close(_listen);
    _listen = -1;
    std::lock_guard lock(_mutex);
    for (int fd : _held) ::close(fd);
    _held.clear();
}

std::string CollectorServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void CollectorServer::loop() {
    while (_running) {
        pollfd p{_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(_listen, nullptr, nullptr);
        if (fd >= 0) serve(fd);
    }
}

void CollectorServer::serve(int fd) {
    std::string request;
    char buffer[8192];
    std::size_t headerEnd = std::string::npos;
    // Returns true once more bytes are appended, and false when the client closed, reading failed
    // or the server is stopping.
    auto readMore = [&] {
        pollfd p{fd, POLLIN, 0};
        while (_running) {
            if (::poll(&p, 1, 20) > 0) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) return false;
                request.append(buffer, static_cast<std::size_t>(n));
                return true;
            }
        }
        return false;
    };
    while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore()) {
            ::close(fd);
            return;
        }
    }
    const std::size_t length = std::strtoul(header(request, "Content-Length").c_str(), nullptr, 10);
    // The 4 is the blank line that ends the headers: with headerEnd at 100 and a length of 50, 154
    // bytes are needed.
    while (request.size() < headerEnd + 4 + length) {
        if (!readMore()) {
            ::close(fd);
            return;
        }
    }
    Request r;
    r.method = request.substr(0, request.find(' '));
    const auto pathStart = request.find(' ') + 1;
    // In "POST /collect HTTP/1.1" the path starts at 5 and the next space is at 13, which gives
    // the 8 characters "/collect".
    r.path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    r.body = request.substr(headerEnd + 4, length);
    // Slept before the lock is taken, so readers are not blocked; the request is counted only
    // after the delay.
    if (_delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(_delayMs.load()));
    std::lock_guard lock(_mutex);
    _requests.push_back(std::move(r));
    // Checked before the cut, so hanging wins if both are set. The open connection now belongs to
    // _held until stop() closes it.
    if (_hang) {
        _held.push_back(fd);
        return;
    }
    if (_break) {
        ::close(fd);
        return;
    }
    const int status = _status;
    const std::string body = status == 200 ? "GIF89a" : "";
    const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                               " X\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
}

std::vector<CollectorServer::Request> CollectorServer::requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::size_t CollectorServer::requestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
}

std::vector<pf::MeasurementHit::Params> CollectorServer::hits() const {
    std::vector<pf::MeasurementHit::Params> out;
    for (const Request& r : requests()) {
        std::size_t start = 0;
        // For "a\nb" the lines are [0,1) and [2,3), then start is 4 and the loop ends. Empty
        // lines, such as after a final break, are skipped.
        while (start <= r.body.size()) {
            std::size_t end = r.body.find('\n', start);
            if (end == std::string::npos) end = r.body.size();
            if (end > start)
                out.push_back(pf::MeasurementHit::parse(r.body.substr(start, end - start)));
            start = end + 1;
        }
    }
    return out;
}

std::vector<std::string> CollectorServer::values(const std::string& key,
                                                 const std::string& type) const {
    std::vector<std::string> out;
    for (const auto& hit : hits()) {
        std::string t, v;
        bool has = false;
        for (const auto& [k, value] : hit) {
            if (k == "t") t = value;
            if (k == key) {
                v = value;
                has = true;
            }
        }
        // Compared only after the whole hit is read, as its type may come after the wanted key.
        // Hits without the key add nothing.
        if (has && (type.empty() || t == type)) out.push_back(v);
    }
    return out;
}
