/*
 * Checks that a server given a content folder serves its files over HTTP next to the gateway, and
 * that paths leading out of the folder do not reach the database beside it. The fixture starts a
 * server without content, so a test that needs files has to write them and restart the server
 * first. Ordinary requests use an HTTP client, while paths with dots go over a raw connection.
 */
#include <httplib.h>

#include <chrono>
#include <string>

#include "GameServerFixture.h"
#include "RawConnection.h"

using namespace tulvane;
using namespace tulvane::testing;
using namespace std::chrono_literals;

namespace {

class ContentFiles : public GameServerFixture {
protected:
    void serveContent() {
        folder.put("content/asset_list.xml", "<assets/>");
        folder.put("content/img/vendor/vendor101/logo.png", "logo bytes");
        // Setting the folder does nothing to the running server, as makeServer copies it into the
        // options, hence the restart.
        content = folder / "content";
        client.reset();
        // The old server goes first: assigning the new one directly would build it while the old
        // one still had the same database open. The client is dropped as well, because it holds
        // the old port and the new server may get another.
        server.reset();
        server = makeServer();
        server->start(0);
    }

    // The status and body of a GET sent as written, so that nothing tidies the path.
    std::pair<int, std::string> rawGet(const std::string& path) {
        RawConnection connection(server->port());
        EXPECT_TRUE(connection.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        const std::string answer = connection.receive(2s);
        return {RawConnection::StatusOf(answer), answer};
    }
};

TEST_F(ContentFiles, TheContentFolderIsServedBesideTheGatewayAndNothingAboveIt) {
    serveContent();
    EXPECT_EQ(server->contentUrl(),
              "http://127.0.0.1:" + std::to_string(server->port()) + "/assets/");
    httplib::Client http("127.0.0.1", server->port());
    const auto list = http.Get("/assets/asset_list.xml");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->body, "<assets/>");
    // This address maps to another folder: store/vendor101/logo.png is read from
    // img/vendor/vendor101/logo.png in the content folder.
    const auto logo = http.Get("/LIVE_CONTENT/store/vendor101/logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->status, 200);
    EXPECT_EQ(logo->body, "logo bytes");
    EXPECT_EQ(http.Get("/assets/missing.png")->status, 404);

    // The database lies beside the content folder: no path reaches it.
    for (const char* path : {"/assets/../server.db", "/assets/%2e%2e/server.db",
                             "/LIVE_CONTENT/store/../../server.db", "/assets/..%2fserver.db"}) {
        SCOPED_TRACE(path);
        const auto [status, answer] = rawGet(path);
        // Any status but 200 will do, since a path may be refused in different ways. The search
        // below looks for the words that open an SQLite database file, in case its content is sent
        // under another status.
        EXPECT_NE(status, 200);
        EXPECT_EQ(answer.find("SQLite format"), std::string::npos);
    }
    // The gateway still answers beside the files.
    GatewayTestClient gateway(server->port(), "/gateway");
    // An empty body is no valid call, so this asks only for some answer. It uses a new client, as
    // serveContent dropped the fixture's.
    EXPECT_TRUE(gateway.post("").answered);
}

TEST_F(ContentFiles, WithoutAContentFolderNoFileIsServed) {
    // Lies in the server's own working folder under the name used in the address, so it would be
    // found if the server fell back to that folder.
    folder.put("assets/asset_list.xml", "<assets/>");
    EXPECT_EQ(server->contentUrl(), "");
    httplib::Client http("127.0.0.1", server->port());
    EXPECT_EQ(http.Get("/assets/asset_list.xml")->status, 404);
}

}  // namespace
