/*
 * Answers HTTP requests one at a time on a background thread, over a loopback port picked by the
 * system. The constructor is already listening when it starts the thread, so url() works and
 * connections queue from then on. loop() waits for a connection or a byte in the wake pipe;
 * serve() reads one request, copies its route under the mutex, then answers or holds the
 * connection. The destructor wakes and joins the thread before closing any descriptor, because the
 * thread uses them until it ends.
 */
#include "tests/unit/services/ConfigServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

ConfigServer::ConfigServer() {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks for any free port; getsockname below reads back which one was given.
    addr.sin_port = 0;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listen, 16) != 0) {
        throw std::runtime_error("ConfigServer: cannot listen");
    }
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    if (::pipe(_wake) != 0) throw std::runtime_error("ConfigServer: no pipe");
    _thread = std::thread([this] { loop(); });
}

ConfigServer::~ConfigServer() {
    const char stop = 'x';
    (void)!::write(_wake[1], &stop, 1);
    _thread.join();
    for (int fd : _held) ::close(fd);
    ::close(_listen);
    ::close(_wake[0]);
    ::close(_wake[1]);
}

void ConfigServer::route(const std::string& path, Route r) {
    std::lock_guard lock(_mutex);
    _routes[path] = std::move(r);
}

std::string ConfigServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void ConfigServer::loop() {
    for (;;) {
        pollfd fds[2] = {{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd >= 0) serve(fd);
        }
    }
}

void ConfigServer::serve(int fd) {
    std::string request;
    char buffer[4096];
    // The blank line ends the headers; a request body is not waited for. A silence of two seconds
    // gives up.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    if (request.find("\r\n\r\n") == std::string::npos) {
        ::close(fd);
        return;
    }
    ++_requests;
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so start is 4 and the path is "/a".
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Route r{404, "not found", false};
    {
        std::lock_guard lock(_mutex);
        if (auto it = _routes.find(path); it != _routes.end()) r = it->second;
    }
    if (r.hang) {
        _held.push_back(fd);
        return;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(r.status) +
                         " Status\r\nContent-Type: application/json\r\n" +
                         "Content-Length: " + std::to_string(r.body.size()) +
                         "\r\nConnection: close\r\n\r\n" + r.body;
    std::size_t sent = 0;
    while (sent < answer.size()) {
        // May take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client that has
        // left into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}
