/*
 * Runs HttpClient against a loopback server and checks what its callbacks receive and when they
 * run. A worker carries out the request, its completion goes onto a MainThreadQueue, and the
 * callback runs when the test drains that queue; pendingWork counts the request until then.
 * Destroying a client or cancelling its requests must silence the callbacks and still bring the
 * count back to zero. The last test exits child processes while a request is under way.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/device/HttpClient.hpp"
#include "platform/device/HttpCore.hpp"
#include "platform/device/Log.hpp"
#include "tests/support/PollUntil.hpp"
#include "tests/unit/device/LoopbackHttpServer.hpp"

using namespace std::chrono_literals;
using pf::HttpClient;
using pf::HttpOptions;
using pf::HttpResult;
using pf::MainThreadQueue;

namespace {

// Runs the loop's part until `done` holds.
bool pumpUntil(MainThreadQueue& queue, const std::function<bool()>& done) {
    return test_support::drainUntil(done, queue);
}

// A loopback port; listening, or closed again so that connections to it are refused.
int openPort(int* port, bool listening) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays zero, so bind picks a free port, and getsockname below reports which one it
    // was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    // A listening socket is handed to the caller, who then owns it. Otherwise the bind served just
    // to find a port number, and -1 says there is nothing to close.
    if (listening) {
        ::listen(fd, 4);
        return fd;
    }
    ::close(fd);
    return -1;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setCapture(true);
        pf::Log::clear();
    }
    void TearDown() override { pf::Log::setCapture(false); }

    // Turns the asynchronous get into a blocking call by draining the queue until the callback has
    // stored its result. If that does not happen in time, the expectation fails with the URL and a
    // default HttpResult is returned, so the caller's checks can still run.
    HttpResult fetch(const std::string& url, const HttpOptions& options = {}) {
        std::optional<HttpResult> result;
        client.get(
            url, [&](HttpResult r) { result = std::move(r); }, options);
        EXPECT_TRUE(pumpUntil(queue, [&] { return result.has_value(); })) << url;
        return result.value_or(HttpResult{});
    }

    // Members are destroyed in reverse order: the client goes first, while the queue it was built
    // on and the server it talks to still exist.
    LoopbackHttpServer server;
    MainThreadQueue queue;
    HttpClient client{queue};
};

// This helper and the two after it change one limit and leave the other options at their defaults,
// so a case depends on that limit alone.
HttpOptions withTotalTimeout(std::chrono::milliseconds t) {
    HttpOptions o;
    o.totalTimeout = t;
    return o;
}
HttpOptions withCap(std::size_t bytes) {
    HttpOptions o;
    o.maxResponseBytes = bytes;
    return o;
}
HttpOptions withRedirects(int n) {
    HttpOptions o;
    o.maxRedirects = n;
    return o;
}

struct GetCase {
    const char* path;
    HttpOptions options;
    bool ok;
    long status;
    // Compared for failures too: a 404 keeps the body it came with, while an answer over the size
    // cap gives an empty one.
    const char* body;
    const char* errorPart;  // must appear in the error and in the log line
};

}  // namespace

TEST_F(HttpClientTest, GetOutcomes) {
    // A failed request still reports the last status it received: 302 when redirects run out, 200
    // when the body is too large, and 0 when no answer came at all.
    const GetCase cases[] = {
        {"/hello", {}, true, 200, "hello world", ""},
        {"/missing", {}, false, 404, "not here", "404"},
        {"/redirect", {}, true, 200, "hello world", ""},
        {"/redirect", withRedirects(0), false, 302, "", "302"},
        {"/loop", {}, false, 302, "", "redirects"},
        // Accepts and never answers: only the total timeout ends it.
        {"/hang", withTotalTimeout(300ms), false, 0, "", "timed out"},
        // A body without end: the cap has to stop it, long before the generous timeout.
        {"/endless", withCap(100'000), false, 200, "", "larger than 100000 bytes"},
        // Declares 10 MiB up front: refused at the default cap of 1 MiB.
        {"/big", {}, false, 200, "", "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so a line logged by an earlier case cannot satisfy the checks
        // below.
        pf::Log::clear();
        HttpResult r = fetch(server.url(c.path), c.options);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        if (c.ok) {
            EXPECT_EQ(r.error, "");
            EXPECT_TRUE(pf::Log::lines().empty());
        } else {
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
            EXPECT_TRUE(pf::Log::contains(server.url(c.path)));
            EXPECT_TRUE(pf::Log::contains(c.errorPart));
        }
        EXPECT_EQ(queue.pendingWork(), 0u);
        EXPECT_EQ(client.inFlight(), 0u);
    }
}

TEST_F(HttpClientTest, RefusedConnectionAndForeignSchemesFail) {
    int port = 0;
    // The port was free a moment ago and nobody listens on it now, so connecting to it is refused.
    openPort(&port, false);
    HttpResult refused = fetch("http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    // libcurl can be built to read file URLs, so the client has to turn the scheme down itself.
    // The empty body shows that nothing was read.
    HttpResult file = fetch("file:///etc/hostname");
    EXPECT_FALSE(file.ok);
    EXPECT_EQ(file.body, "");
}

TEST_F(HttpClientTest, PostSendsBodyAndContentType) {
    std::optional<HttpResult> result;
    client.post(server.url("/echo"), "v=1&t=screenview&dp=MainMenu",
                "application/x-www-form-urlencoded", [&](HttpResult r) { result = std::move(r); });
    ASSERT_TRUE(pumpUntil(queue, [&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    // The server's /echo route answers "method|content type|body", so one comparison covers all
    // three parts of the request.
    EXPECT_EQ(result->body, "POST|application/x-www-form-urlencoded|v=1&t=screenview&dp=MainMenu");
}

TEST_F(HttpClientTest, RequestIsPendingWorkUntilItsCompletionHasRun) {
    // 99 is a count this test cannot produce, so the check for 1 below fails if the callback never
    // stored a value.
    std::size_t pendingInCallback = 99;
    bool called = false;
    client.get(server.url("/hello"), [&](HttpResult) {
        called = true;
        pendingInCallback = queue.pendingWork();
    });
    EXPECT_EQ(queue.pendingWork(), 1u);
    EXPECT_EQ(client.inFlight(), 1u);
    // Answered by the worker but not yet drained: still under way.
    ASSERT_TRUE(pumpUntil(queue, [&] { return called || queue.size() > 0; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(queue.pendingWork(), 1u);
    queue.drain();
    EXPECT_TRUE(called);
    // The request still counted while its callback ran and is released afterwards, so code waiting
    // for pendingWork to reach zero cannot stop before the callback has done its work.
    EXPECT_EQ(pendingInCallback, 1u);
    EXPECT_EQ(queue.pendingWork(), 0u);
}

TEST_F(HttpClientTest, DestroyedClientDropsCompletionsInFlightAndQueued) {
    bool called = false;
    auto hanging = std::make_unique<HttpClient>(queue);
    hanging->get(server.url("/hang"), [&](HttpResult) { called = true; });
    // Waiting until the server has read the request makes sure it is really in flight when the
    // client goes away.
    ASSERT_TRUE(pumpUntil(queue, [&] { return server.requestsRead() == 1; }));
    hanging.reset();
    ASSERT_TRUE(pumpUntil(queue, [&] { return queue.pendingWork() == 0; }));

    auto answered = std::make_unique<HttpClient>(queue);
    answered->get(server.url("/hello"), [&](HttpResult) { called = true; });
    // Here the completion is already queued but has not run. The drain after the reset meets it
    // and must not call the callback.
    ASSERT_TRUE(pumpUntil(queue, [&] { return queue.size() > 0; }));
    answered.reset();
    queue.drain();
    EXPECT_FALSE(called);
    EXPECT_EQ(queue.pendingWork(), 0u);
}

TEST_F(HttpClientTest, CancelAllDropsEverythingButLaterRequestsStillRun) {
    int cancelled = 0;
    client.get(server.url("/hang"), [&](HttpResult) { ++cancelled; });
    client.get(server.url("/hello"), [&](HttpResult) { ++cancelled; });
    client.cancelAll();
    EXPECT_EQ(client.inFlight(), 0u);

    HttpResult after = fetch(server.url("/hello"));
    EXPECT_TRUE(after.ok);
    // Draining until no work is left gives the cancelled completions their chance to run, so the
    // zero below means they were dropped and not just late.
    ASSERT_TRUE(pumpUntil(queue, [&] { return queue.pendingWork() == 0; }));
    EXPECT_EQ(cancelled, 0);
}

TEST_F(HttpClientTest, CallbackMayDestroyItsOwnClientAndStartAnother) {
    // The configuration loader's pattern: one client per load, dropped from its own callback.
    std::unique_ptr<HttpClient> first = std::make_unique<HttpClient>(queue);
    std::unique_ptr<HttpClient> second;
    std::optional<HttpResult> secondResult;
    first->get(server.url("/hello"), [&](HttpResult r) {
        EXPECT_TRUE(r.ok);
        // Destroys the client whose callback is running. The lambda goes on to use its captures,
        // so the client must not free the callback before it returns.
        first.reset();
        second = std::make_unique<HttpClient>(queue);
        second->get(server.url("/missing"), [&](HttpResult r2) { secondResult = std::move(r2); });
    });
    ASSERT_TRUE(pumpUntil(queue, [&] { return secondResult.has_value(); }));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(secondResult->status, 404);
}

// Exits the process while a request waits on a port that takes connections into its backlog
// and never answers them.
[[noreturn]] void exitWithARequestInFlight() {
    int port = 0;
    const int fd = openPort(&port, true);
    // Never destroyed, like a service singleton of the app.
    static HttpClient* leaked = new HttpClient();
    leaked->get("http://127.0.0.1:" + std::to_string(port) + "/", [](HttpResult) {});
    // A listening socket becomes readable once a connection waits in its backlog, so this returns
    // when the request has connected, or after 30 seconds at most.
    pollfd connected{fd, POLLIN, 0};
    ::poll(&connected, 1, 30'000);
    // std::exit runs exit handlers and destroys static objects while the worker still waits for an
    // answer; that has to end with code 0 and no crash or hang.
    std::exit(0);
}

// Exits as the app may, at once after its first request, while the worker may still be opening
// libcurl and starting its TLS layer: the exit waits for that first (as the device does).
[[noreturn]] void exitWhileTheLibraryStarts() {
    static HttpClient* leaked = new HttpClient();
    leaked->get("https://127.0.0.1:9/", [](HttpResult) {});
    pf::HttpCore::awaitStart();
    std::exit(0);
}

TEST_F(HttpClientTest, ExitingWithARequestInFlightIsClean) {
    // The threadsafe style starts the test program afresh for the child. A bare fork would copy
    // just the calling thread, and this process already has the server's thread running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithARequestInFlight(), ::testing::ExitedWithCode(0), "");
    // How far the worker has got at the moment of exit varies from run to run, so this is tried
    // three times.
    for (int i = 0; i < 3; ++i)
        EXPECT_EXIT(exitWhileTheLibraryStarts(), ::testing::ExitedWithCode(0), "");
}
