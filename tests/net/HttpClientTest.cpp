/*
 * Sends requests through an HTTP client to a content server on the loopback and checks the
 * answers: status, headers, body, final url, kind of failure and error text. A test first gives
 * the server its files and rules (redirect, delay, failing status), then sends, then turns the
 * loop until the callback has stored what it waits for. Callbacks run only while the loop turns,
 * so nothing has arrived right after a send. Failures and redirects between http and https are
 * tables, each run row by row through one parameterized test.
 */
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "net/NetFixture.h"
#include "platform/runtime/Dispatch.h"

using namespace tulvane::platform;
using namespace tulvane::loopback;
using namespace std::chrono_literals;

namespace {

// The helper suits tests with one request and one answer. Tests about cancelling, several requests
// at once or the callback itself call http.send directly.
class HttpClientTest : public tulvane::testing::NetFixture {
protected:
    // Sends and turns the loop until the answer is there.
    HttpResponse fetch(HttpRequest request) {
        // Empty means that no answer has come yet. An answer that reports a failure fills it too,
        // so failing requests end the wait as well.
        std::optional<HttpResponse> answer;
        http.send(std::move(request), [&](HttpResponse r) { answer = std::move(r); });
        // An ASSERT can't stand here, since it returns without a value and this function must
        // return one. If the turns run out, the test is marked as failed and the caller goes on
        // with an empty response.
        EXPECT_TRUE(turnUntil([&] { return answer.has_value(); }));
        return answer.value_or(HttpResponse{});
    }
};

TEST_F(HttpClientTest, GetsAFileWithStatusHeadersAndBody) {
    server.put("xml/a.xml", "<a/>");
    const HttpResponse r = fetch(HttpRequest::Get(server.url("xml/a.xml")));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<a/>");
    // Asked for in lower case here and as "Content-Type" in the POST test; the lookup has to find
    // the header either way.
    EXPECT_EQ(r.header("content-type"), "application/xml");
    EXPECT_EQ(r.url, server.url("xml/a.xml"));
    EXPECT_EQ(server.requests("xml/a.xml"), 1);
}

TEST_F(HttpClientTest, HeadGivesStatusAndHeadersWithoutBody) {
    server.put("a.bin", std::string(1000, 'x'));
    const HttpResponse r = fetch(HttpRequest::Head(server.url("a.bin")));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    // The length is that of the file, 1000, although no body follows. The client must not wait for
    // those bytes or report the answer as cut.
    EXPECT_EQ(r.header("Content-Length"), "1000");
    EXPECT_EQ(r.body, "");
}

TEST_F(HttpClientTest, PostSendsBodyAndContentType) {
    // The explicit length is needed because the first byte is zero and would end the string at
    // once. The 11 bytes are \x00, \x03, the seven letters, \xff and the literal's own terminating
    // zero, so a zero byte stands at both ends.
    const std::string body("\x00\x03gateway\xff", 11);
    const HttpResponse r =
        fetch(HttpRequest::Post(server.url("gateway"), body, "application/x-amf"));
    EXPECT_TRUE(r.ok()) << r.error;
    // The server sends back the body and content type it was given, so this covers the way there
    // and back; lastPost below looks at the upload alone.
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.header("Content-Type"), "application/x-amf");
    EXPECT_EQ(server.lastPost("gateway"), body);
}

struct FailureCase {
    std::string name;
    // The table is built before a fixture and its server exist, so a row holds a function that the
    // test calls later with its own server. It sets the rules and returns the request to send.
    std::function<HttpRequest(tulvane::loopback::ContentServer&)> setup;
    HttpFailure failure;
    // The status received before the failure: 200 for a body that was cut or too large, 302 for a
    // redirect that led nowhere, 0 for the rows that end in BadRequest.
    long status;
};

// NetFixture brings the server, client and loop, the second base brings GetParam(). Each row gets
// a fixture of its own, so rules and files set for one row don't reach the next.
class HttpFailures : public tulvane::testing::NetFixture,
                     public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailures, AreReportedAsClearErrors) {
    const FailureCase& c = GetParam();
    std::optional<HttpResponse> answer;
    http.send(c.setup(server), [&](HttpResponse r) { answer = std::move(r); });
    // ASSERT stops the test here when no answer came; the lines below read the optional and need
    // it filled.
    ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->failure, c.failure) << answer->error;
    EXPECT_EQ(answer->status, c.status);
    EXPECT_FALSE(answer->ok());
    EXPECT_FALSE(answer->error.empty());
}

HttpRequest Get(ContentServer& s, const std::string& path) {
    return HttpRequest::Get(s.url(path));
}

// The function at the end takes a row's name as the last part of the test's name. gtest wants
// these unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpFailures,
    ::testing::Values(
        FailureCase{"Missing", [](ContentServer& s) { return Get(s, "missing.xml"); },
                    HttpFailure::Status, 404},
        FailureCase{"ServerError",
                    [](ContentServer& s) {
                        s.put("a.xml", "<a/>");
                        // The file is there, so the 503 comes from this rule and can't be mixed up
                        // with the 404 of a missing file.
                        s.failWith("a.xml", 503);
                        return Get(s, "a.xml");
                    },
                    HttpFailure::Status, 503},
        FailureCase{"CutMidTransfer",
                    [](ContentServer& s) {
                        s.put("big.bin", std::string(100000, 'b'));
                        // 1000 of 100000 bytes: the status line has arrived by then, which is why
                        // the row expects 200 together with Cut.
                        s.cutAfter("big.bin", 1000);
                        return Get(s, "big.bin");
                    },
                    HttpFailure::Cut, 200},
        FailureCase{"RedirectLoop",
                    [](ContentServer& s) {
                        // The path leads to itself, so only the client's own limit on redirects
                        // ends the request. The status stays that of the last redirect.
                        s.redirect("loop", "loop");
                        return Get(s, "loop");
                    },
                    HttpFailure::TooManyRedirects, 302},
        FailureCase{"RedirectNotFollowed",
                    [](ContentServer& s) {
                        s.put("new.xml", "<n/>");
                        s.redirect("old.xml", "new.xml");
                        HttpRequest r = Get(s, "old.xml");
                        // With no redirect allowed the 302 is the final answer. It counts as a
                        // Status failure, not as TooManyRedirects, even though new.xml could be
                        // served.
                        r.maxRedirects = 0;
                        return r;
                    },
                    HttpFailure::Status, 302},
        FailureCase{"TooLarge",
                    [](ContentServer& s) {
                        s.put("big.bin", std::string(1000, 'b'));
                        HttpRequest r = Get(s, "big.bin");
                        // A limit of 100 against a file of 1000 bytes; the answer fails although
                        // its status is 200.
                        r.maxBodyBytes = 100;
                        return r;
                    },
                    HttpFailure::TooLarge, 200},
        FailureCase{"NotHttp",
                    [](ContentServer&) { return HttpRequest::Get("file:///etc/passwd"); },
                    HttpFailure::BadRequest, 0},
        FailureCase{"NoScheme", [](ContentServer&) { return HttpRequest::Get("xml/a.xml"); },
                    HttpFailure::BadRequest, 0},
        FailureCase{"HeaderInjection",
                    [](ContentServer& s) {
                        HttpRequest r = Get(s, "a.xml");
                        // The line break would end this header on the wire and begin a second one.
                        // The request is refused before it is sent: a.xml was never put, so a
                        // request that did leave would bring a 404 instead of status 0.
                        r.headers.emplace_back("X-Note", "a\r\nX-Evil: 1");
                        return r;
                    },
                    HttpFailure::BadRequest, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(HttpClientTest, RefusedConnectionIsAClearError) {
    // A second server, started only to get a url on which nothing listens once it is stopped. The
    // url is taken while the server still runs.
    ContentServer gone(temp / "content");
    const std::string url = gone.url("a.xml");
    gone.stop();
    const HttpResponse r = fetch(HttpRequest::Get(url));
    EXPECT_EQ(r.failure, HttpFailure::Refused) << r.error;
    // rfind with position 0 matches only at the start, so this reads as "begins with". What
    // follows the url in the text is left open.
    EXPECT_EQ(r.error.rfind("connection refused for " + url, 0), 0u) << r.error;
}

TEST_F(HttpClientTest, StatusErrorNamesStatusAndUrl) {
    const HttpResponse r = fetch(HttpRequest::Get(server.url("missing.xml")));
    EXPECT_EQ(r.error, "HTTP 404 for " + server.url("missing.xml"));
    EXPECT_EQ(r.body, "not found");  // the answer's page is kept
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
    server.put("xml/new.xml", "<n/>");
    server.redirect("old.xml", "xml/new.xml");
    const HttpResponse r = fetch(HttpRequest::Get(server.url("old.xml")));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "<n/>");
    // The url of the answer is the one that served it in the end, not the one asked for.
    EXPECT_EQ(r.url, server.url("xml/new.xml"));
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsNotFollowed) {
    server.redirect("sneaky", "file:///etc/passwd");
    const HttpResponse r = fetch(HttpRequest::Get(server.url("sneaky")));
    EXPECT_EQ(r.failure, HttpFailure::Status);
    EXPECT_EQ(r.status, 302);
    // "root:" is how a Unix password file usually begins; finding it would mean that the client
    // had opened the local file.
    EXPECT_EQ(r.body.find("root:"), std::string::npos);
}

TEST_F(HttpClientTest, ATrustedCertificateIsAccepted) {
    ContentServer secure(temp / "content", ContentServer::Options{true});
    secure.put("a.xml", "<a/>");
    HttpRequest request = HttpRequest::Get(secure.url("a.xml"));
    // Trust is given with the request. Without this line the same fetch ends in a Tls failure with
    // an empty body, as UntrustedCertificateIsRefused shows.
    request.trustedCertificates = secure.certificatePem();
    const HttpResponse r = fetch(request);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "<a/>");
}

// A redirect never lowers the scheme: from https only to https, from http to either,
// at every step of a chain.
struct CrossingCase {
    std::string name;
    // The first step's path on the plain ("http") or the secure ("https") server; each
    // step redirects to the next one, and the last serves the file.
    std::vector<std::pair<std::string, std::string>> steps;
    // False means that the step before the last must end the request with its 302, and that the
    // last one is never asked.
    bool followed;
};

// gtest finds this function by the type of its argument and uses it to print the parameter;
// otherwise it would dump the struct as raw bytes.
void PrintTo(const CrossingCase& c, std::ostream* out) {
    *out << c.name;
}

class RedirectCrossingTest : public tulvane::testing::NetFixture,
                             public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(RedirectCrossingTest, FollowsOnlyWhereTheSchemeDoesNotDrop) {
    ContentServer secure(temp / "content", ContentServer::Options{true});
    const auto serverOf = [&](const std::string& scheme) -> ContentServer& {
        return scheme == "https" ? secure : server;
    };
    // A case that is not followed needs at least two steps, because the checks at the end look at
    // the one before the last.
    const auto& steps = GetParam().steps;
    // One put is enough for both servers, since both are built over temp/content. In the
    // HttpsToHttps case this file comes from the secure one.
    server.put("target.xml", "<t/>");
    // Links each step to the next and leaves the last without a rule. For HttpToHttpsToHttp the
    // plain old.xml leads to the secure moved.xml, and that one to the plain target.xml.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        serverOf(steps[i].first)
            .redirect(steps[i].second, serverOf(steps[i + 1].first).url(steps[i + 1].second));
    }
    HttpRequest request = HttpRequest::Get(serverOf(steps[0].first).url(steps[0].second));
    // Set for the plain cases too, so that a case is decided by its redirects and never by an
    // untrusted certificate.
    request.trustedCertificates = secure.certificatePem();
    std::optional<HttpResponse> answer;
    http.send(request, [&](HttpResponse r) { answer = std::move(r); });
    ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));

    const auto& last = steps.back();
    // The server's own count shows that a refused target was not even requested; the client's
    // answer alone could not prove that.
    EXPECT_EQ(serverOf(last.first).requests(last.second), GetParam().followed ? 1 : 0);
    if (GetParam().followed) {
        EXPECT_TRUE(answer->ok()) << answer->error;
        EXPECT_EQ(answer->body, "<t/>");
        EXPECT_EQ(answer->url, serverOf(last.first).url(last.second));
        return;
    }
    EXPECT_EQ(answer->failure, HttpFailure::Status) << answer->error;
    EXPECT_EQ(answer->status, 302);
    // Status with 302 is also what a request without allowed redirects gets. Only the text shows
    // that the drop in scheme was the reason.
    EXPECT_NE(answer->error.find("redirect from https to http is not followed"), std::string::npos)
        << answer->error;
    // The url that answered with the refused redirect.
    const auto& refusing = steps[steps.size() - 2];
    // For HttpToHttpsToHttp this is moved.xml on the secure server: the first redirect was
    // followed and the second was not.
    EXPECT_EQ(answer->url, serverOf(refusing.first).url(refusing.second));
}

// The last case goes up to https and down again. A client that compared only the first and the
// last scheme would see http twice and follow it.
INSTANTIATE_TEST_SUITE_P(
    Crossings, RedirectCrossingTest,
    ::testing::Values(
        CrossingCase{"HttpsToHttp", {{"https", "old.xml"}, {"http", "target.xml"}}, false},
        CrossingCase{"HttpsToHttps", {{"https", "old.xml"}, {"https", "target.xml"}}, true},
        CrossingCase{"HttpToHttps", {{"http", "old.xml"}, {"https", "target.xml"}}, true},
        CrossingCase{"HttpToHttp", {{"http", "old.xml"}, {"http", "target.xml"}}, true},
        CrossingCase{"HttpToHttpsToHttp",
                     {{"http", "old.xml"}, {"https", "moved.xml"}, {"http", "target.xml"}},
                     false}),
    [](const auto& info) { return info.param.name; });

TEST_F(HttpClientTest, SilentServerTimesOut) {
    server.put("slow.xml", "<s/>");
    server.delay("slow.xml", 5000ms);
    HttpRequest request = HttpRequest::Get(server.url("slow.xml"));
    // The server stays silent for 5000 ms, so a limit of one second has run out long before the
    // answer could come.
    request.lowSpeedSeconds = 1;
    const HttpResponse r = fetch(request);
    EXPECT_EQ(r.failure, HttpFailure::Timeout) << r.error;
}

TEST_F(HttpClientTest, SilentServerAfterAnUploadTimesOutOnTheTotalTime) {
    server.delay("gateway", 5000ms);
    HttpRequest request =
        HttpRequest::Post(server.url("gateway"), std::string(200, 'x'), "application/x-amf");
    // Here the total time ends the request: 200 ms against a delay of 5000 ms, with
    // lowSpeedSeconds left at its default.
    request.totalTimeoutMs = 200;
    const HttpResponse r = fetch(request);
    EXPECT_EQ(r.failure, HttpFailure::Timeout) << r.error;
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
    ContentServer secure(temp / "content", ContentServer::Options{true});
    secure.put("a.xml", "<a/>");
    const HttpResponse r = fetch(HttpRequest::Get(secure.url("a.xml")));
    EXPECT_EQ(r.failure, HttpFailure::Tls) << r.error;
    EXPECT_EQ(r.body, "");
}

TEST_F(HttpClientTest, ServerStoppedMidAnswerEndsTheRequest) {
    server.put("a.xml", "<a/>");
    server.delay("a.xml", 5000ms);
    std::optional<HttpResponse> answer;
    http.send(HttpRequest::Get(server.url("a.xml")), [&](HttpResponse r) { answer = r; });
    // The stop must come after the server has taken the request. Earlier, the connection itself
    // would fail and the result would be Refused instead of Cut.
    ASSERT_TRUE(turnUntil([&] { return server.requests("a.xml") == 1; }));
    server.stop();
    ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->failure, HttpFailure::Cut) << answer->error;
}

TEST_F(HttpClientTest, CallbacksComeOnlyFromTheLoop) {
    server.put("a.xml", "<a/>");
    int calls = 0;
    http.send(HttpRequest::Get(server.url("a.xml")), [&](HttpResponse) { ++calls; });
    // This request can be rejected without the network, yet its callback must wait for the loop
    // like the other one.
    http.send(HttpRequest::Get("not a url"), [&](HttpResponse) { ++calls; });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(turnUntil([&] { return calls == 2; }));
    // More turns after both have arrived, to show that neither callback runs a second time.
    turns(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    server.put("a.xml", "<a/>");
    server.put("b.xml", "<b/>");
    server.delay("a.xml", 5000ms);
    bool cancelledCalled = false;
    bool otherDone = false;
    const auto id = http.send(HttpRequest::Get(server.url("a.xml")),
                              [&](HttpResponse) { cancelledCalled = true; });
    // The scheme is refused, so the failure needs no network, but its callback has not run yet.
    // Cancelling must still catch it.
    const auto rejected =
        http.send(HttpRequest::Get("ftp://x"), [&](HttpResponse) { cancelledCalled = true; });
    EXPECT_TRUE(http.cancel(rejected));
    // Waits until the server has the request, so that the cancel meets one that is under way and
    // not one still unsent.
    ASSERT_TRUE(turnUntil([&] { return server.requests("a.xml") == 1; }));
    EXPECT_TRUE(http.cancel(id));
    // The id is used up by the first cancel, so a second one finds nothing.
    EXPECT_FALSE(http.cancel(id));
    // A later request that completes shows that the client still works and that the loop has run
    // on past the cancelled ones.
    http.send(HttpRequest::Get(server.url("b.xml")), [&](HttpResponse) { otherDone = true; });
    ASSERT_TRUE(turnUntil([&] { return otherDone; }));
    turns(3);
    EXPECT_FALSE(cancelledCalled);
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpClientTest, ManyParallelRequestsAllArrive) {
    constexpr int kCount = 40;
    // Length and letter depend on the number, so swapped answers would show: file 0 is 100 times
    // 'a', file 27 is 127 times 'b'.
    for (int i = 0; i < kCount; ++i)
        server.put("f/" + std::to_string(i) + ".txt", std::string(100 + i, 'a' + i % 26));
    // Sized before the first send, because each callback writes to its own slot by index, in
    // whatever order the answers come.
    std::vector<std::optional<HttpResponse>> answers(kCount);
    for (int i = 0; i < kCount; ++i)
        http.send(HttpRequest::Get(server.url("f/" + std::to_string(i) + ".txt")),
                  [&answers, i](HttpResponse r) { answers[i] = std::move(r); });
    // A request counts as in flight from the send on, before the loop has turned once.
    EXPECT_EQ(http.inFlight(), static_cast<std::size_t>(kCount));
    ASSERT_TRUE(turnUntil([&] {
        for (const auto& a : answers)
            if (!a) return false;
        return true;
    }));
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(answers[i]->ok()) << answers[i]->error;
        EXPECT_EQ(answers[i]->body, std::string(100 + i, 'a' + i % 26));
        EXPECT_EQ(server.requests("f/" + std::to_string(i) + ".txt"), 1);
    }
    // Together with one request per file this rules out repeated or stray requests.
    EXPECT_EQ(server.totalRequests(), kCount);
}

TEST_F(HttpClientTest, ThrowingCallbackDoesNotStopTheOthers) {
    server.put("a.xml", "<a/>");
    std::vector<std::string> uncaught;
    Dispatch::SetUncaughtHandler(
        [&](std::exception_ptr e) { uncaught.push_back(Dispatch::MessageOf(e)); });
    int delivered = 0;
    for (int i = 0; i < 3; ++i) {
        // The count goes up before the throw, so the wait below can end even though no callback
        // returns normally.
        http.send(HttpRequest::Get(server.url("a.xml")), [&](HttpResponse) {
            ++delivered;
            throw std::runtime_error("caller failed");
        });
    }
    ASSERT_TRUE(turnUntil([&] { return delivered == 3; }));
    EXPECT_EQ(uncaught, (std::vector<std::string>(3, "caller failed")));
}

TEST_F(HttpClientTest, CallbackMaySendAgain) {
    server.put("a.xml", "<a/>");
    std::vector<long> statuses;
    http.send(HttpRequest::Get(server.url("a.xml")), [&](HttpResponse first) {
        statuses.push_back(first.status);
        // Sends from inside a delivery. The 404 can only come second, since its request does not
        // exist before the first answer is handed over.
        http.send(HttpRequest::Get(server.url("missing")),
                  [&](HttpResponse second) { statuses.push_back(second.status); });
    });
    ASSERT_TRUE(turnUntil([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<long>{200, 404}));
}

TEST_F(HttpClientTest, DestroyedClientCallsNothingBack) {
    server.put("a.xml", "<a/>");
    // A client of its own that the test can destroy early; it uses the same completions as the
    // fixture's client.
    auto own = std::make_unique<HttpClient>(platform.completions);
    bool called = false;
    own->send(HttpRequest::Get(server.url("a.xml")), [&](HttpResponse) { called = true; });
    platform.frame();  // under way
    // Rejected but not yet reported, so the client is destroyed with one request on the network
    // and one failure waiting for its callback. Neither may reach the caller.
    own->send(HttpRequest::Get("bad"), [&](HttpResponse) { called = true; });
    own.reset();
    turns(5);
    EXPECT_FALSE(called);
}

}  // namespace
