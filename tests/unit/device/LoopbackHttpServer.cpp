/*
 * Answers HTTP requests on real loopback sockets with fixed replies chosen by path. The
 * constructor binds a port and starts the accept thread, which starts a thread for each
 * connection; that thread reads one complete request, replies and closes the socket. Waits on
 * sockets are polls of 20 ms that also watch the stop flag, so the destructor can set the flag and
 * join the threads even in the middle of /hang or /endless.
 */
#include "tests/unit/device/LoopbackHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// Waits until `fd` is readable or the server stops; polls in short steps to notice the stop.
bool waitReadable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping.load()) {
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, 20);
        // A connection closed by the peer counts as readable too; the caller's recv then returns 0
        // and ends the exchange.
        if (n > 0) return true;
        if (n < 0) return false;
    }
    return false;
}

// Finds a header by exact spelling, with one space after the colon: "\r\nContent-Length: 27\r\n"
// gives "27". The leading line break keeps the name from matching in the middle of a line. A
// missing header gives an empty string.
std::string header(const std::string& request, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    auto at = request.find(key);
    if (at == std::string::npos) return {};
    auto start = at + key.size();
    return request.substr(start, request.find("\r\n", start) - start);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    _listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listenFd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listenFd, 16) != 0) {
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof address;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, because the accept loop uses the listening socket from its first step.
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping = true;
    // The accept thread is joined before the connections, so nothing can add to the list while it
    // is being walked.
    _acceptThread.join();
    std::lock_guard lock(_mutex);
    for (auto& t : _connections) t.join();
    ::close(_listenFd);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::acceptLoop() {
    while (waitReadable(_listenFd, _stopping)) {
        int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(_mutex);
        // The connection's thread owns the descriptor: it is closed here whichever way serve
        // returns.
        _connections.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

bool LoopbackHttpServer::sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 20) <= 0) {
            if (_stopping) return false;
            continue;
        }
        // send may take just part of the data, so the loop resumes at `sent`. Without
        // MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE and end
        // the test process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void LoopbackHttpServer::serve(int fd) {
    std::string request;
    char buffer[4096];
    std::size_t headerEnd;
    // The header block may arrive in several pieces, so bytes are gathered until the blank line
    // turns up. Some of the body may come along with it.
    while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
        if (!waitReadable(fd, _stopping)) return;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t bodyLength =
        std::strtoul(header(request, "Content-Length").c_str(), nullptr, 10);
    // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a body of 27 bytes, reading
    // goes on until 131 bytes are there. Without a Content-Length the body length is 0 and the
    // request is already complete.
    while (request.size() < headerEnd + 4 + bodyLength) {
        if (!waitReadable(fd, _stopping)) return;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // Counted before any reply, so a test can wait for a /hang request to arrive although no
    // answer follows.
    ++_requestsRead;

    const std::string method = request.substr(0, request.find(' '));
    const auto pathStart = request.find(' ') + 1;
    // For "GET /hello HTTP/1.1" pathStart is 4 and the next space is at 10, which gives the six
    // characters of "/hello".
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    // Each line in `extra` must bring its own "\r\n"; the one added after it is the blank line
    // that ends the headers.
    auto answer = [](const std::string& status, const std::string& extra, const std::string& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    };

    if (path == "/hello") {
        sendAll(fd, answer("200 OK", "", "hello world"));
    } else if (path == "/missing") {
        sendAll(fd, answer("404 Not Found", "", "not here"));
    } else if (path == "/redirect") {
        sendAll(fd, answer("302 Found", "Location: /hello\r\n", ""));
    } else if (path == "/loop") {
        sendAll(fd, answer("302 Found", "Location: /loop\r\n", ""));
    } else if (path == "/echo") {
        sendAll(fd, answer("200 OK", "",
                           method + "|" + header(request, "Content-Type") + "|" +
                               request.substr(headerEnd + 4)));
    } else if (path == "/hang") {
        // Keep the connection open without a word until the client gives up.
        while (waitReadable(fd, _stopping)) {
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
        }
    } else if (path == "/big") {
        const std::string chunk(64 * 1024, 'b');
        if (!sendAll(fd,
                     "HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\nConnection: close\r\n\r\n")) {
            return;
        }
        // 160 chunks of 65536 bytes make exactly the 10485760 declared above. The loop stops early
        // when the client hangs up or the server stops.
        for (int i = 0; i < 160 && sendAll(fd, chunk); ++i) {
        }
    } else if (path == "/endless") {
        const std::string chunk(64 * 1024, 'e');
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
        // No length was declared, so the body lasts as long as the connection does. The loop ends
        // when sendAll fails because the client has gone or the server is stopping.
        while (sendAll(fd, chunk)) {
        }
    } else {
        sendAll(fd, answer("400 Bad Request", "", ""));
    }
}
