/*
 * Sends HTTP requests to the loopback test server and checks which files it serves, how it counts
 * requests and how far its rules reach. A requested name may carry digits and two underscores in
 * front; the plain file answers for it unless a file with that exact name exists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/NetFixture.h"

using namespace tulvane::platform;
using namespace tulvane::loopback;
using namespace std::chrono_literals;

namespace {

class ContentServerTest : public tulvane::testing::NetFixture {
protected:
    // Turns the loop until the answer is in. Without one the expectation fails and a default
    // response is returned, so the calling test can still go on.
    HttpResponse fetch(const std::string& path) {
        std::optional<HttpResponse> answer;
        http.send(HttpRequest::Get(server.url(path)), [&](HttpResponse r) { answer = r; });
        EXPECT_TRUE(turnUntil([&] { return answer.has_value(); }));
        return answer.value_or(HttpResponse{});
    }
};

TEST_F(ContentServerTest, ServesFilesUnderAnyVersionedName) {
    server.put("xml/strings.xml", "<plain/>");
    server.put("xml/7__strings.xml", "<seven/>");
    EXPECT_EQ(fetch("xml/strings.xml").body, "<plain/>");
    EXPECT_EQ(fetch("xml/12__strings.xml").body, "<plain/>");
    EXPECT_EQ(fetch("xml/7__strings.xml").body, "<seven/>");
    // With no digits before the underscores, or no name after them, there is no version to strip.
    EXPECT_EQ(fetch("xml/__strings.xml").status, 404);
    EXPECT_EQ(fetch("xml/12__").status, 404);
}

TEST_F(ContentServerTest, CountsRequestsByTheRequestedPath) {
    server.put("a.xml", "<a/>");
    fetch("a.xml");
    fetch("a.xml");
    fetch("3__a.xml");
    fetch("missing.xml");
    EXPECT_EQ(server.requests("a.xml"), 2);
    EXPECT_EQ(server.requests("3__a.xml"), 1);
    EXPECT_EQ(server.requests("missing.xml"), 1);
    EXPECT_EQ(server.requests("other.xml"), 0);
    // Failed requests count too, and versioned names count apart from the plain one: 2 + 1 + 1 =
    // 4.
    EXPECT_EQ(server.totalRequests(), 4);
}

TEST_F(ContentServerTest, RulesOnAFileApplyToItsVersionedNames) {
    server.put("xml/a.xml", "<a/>");
    server.failWith("xml/a.xml", 500);
    EXPECT_EQ(fetch("xml/9__a.xml").status, 500);
    server.clearRules();
    EXPECT_EQ(fetch("xml/9__a.xml").status, 200);
}

TEST_F(ContentServerTest, NeverServesOutsideItsFolder) {
    temp.put("secret.txt", "secret");  // beside the served folder
    server.put("inside.txt", "inside");
    // Percent-encoding keeps the dots and slashes from being resolved on the way, so the server
    // has to refuse them after decoding.
    for (const char* path : {"%2e%2e/secret.txt", "%2E%2E%2Fsecret.txt",
                             "a/%2e%2e/%2e%2e/secret.txt", "%2fetc%2fpasswd"}) {
        SCOPED_TRACE(path);
        const HttpResponse r = fetch(path);
        EXPECT_EQ(r.status, 404);
        EXPECT_EQ(r.body.find("secret"), std::string::npos);
    }
}

}  // namespace
