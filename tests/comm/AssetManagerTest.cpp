/*
 * Loads assets from the loopback content server through AssetManager and checks names, sharing,
 * retries, signatures and lookups. loadAsset() registers a key, a URL and a callback, start()
 * begins the downloads, and turning the fake main loop brings the callbacks; the fixture collects
 * delivered keys, errors and warnings. Files are put on the server under plain names but requested
 * with the session's version in front, so request counts use names such as xml/12__a.xml. No test
 * here sets up a device cache, so content comes from the server or from what the manager already
 * holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "comm/AssetFixture.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/CommUtil.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

namespace {

class AssetManagerTest : public tulvane::testing::AssetFixture {};

TEST_F(AssetManagerTest, VersionedNames) {
    struct Case {
        const char* version;
        bool local;
        const char* url;
        const char* expected;
    };
    // The version and two underscores go directly before the file name: after the last slash, or
    // at the very front when there is none. Local mode and an empty version both leave the URL as
    // it is.
    const Case cases[] = {
        {"12", false, "http://h/xml/strings.xml", "http://h/xml/12__strings.xml"},
        {"12", false, "strings.xml", "12__strings.xml"},
        {"12", true, "http://h/xml/strings.xml", "http://h/xml/strings.xml"},
        // A session without a version leaves the name alone instead of writing "null".
        {"", false, "http://h/xml/strings.xml", "http://h/xml/strings.xml"},
    };
    for (const Case& c : cases) {
        SessionData::Get().setParam("global_version", c.version);
        Config::IsLocal = c.local;
        EXPECT_EQ(assets().appendVersionToUrl(c.url), c.expected) << c.url << " " << c.version;
    }
}

TEST_F(AssetManagerTest, MovieUrlsBecomePackageUrlsOnlyWithForceStf) {
    EXPECT_EQ(AssetManager::ConvertMovieToStfUrl("a/movie/room.movie"), "a/movie/room.movie");
    // From here on the `movie` folder becomes `stf/high` and the extension `stf`; before it, the
    // same call returned its input.
    SessionData::Get().setParam("forceStf", "1");
    EXPECT_EQ(AssetManager::ConvertMovieToStfUrl("a/movie/room.movie"), "a/stf/high/room.stf");

    server.put("stf/high/room.stf", "package");
    // The key is converted along with the URL. The request is for movie/room.movie, but the
    // callback and later lookups use stf/high/room.stf.
    assets().loadAsset("movie/room.movie", url("movie/room.movie"), record(), -1, true, 10,
                       "binary");
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    EXPECT_THAT(delivered, ElementsAre("stf/high/room.stf"));
    EXPECT_EQ(server.requests("stf/high/12__room.stf"), 1);
    EXPECT_EQ(*assets().getAsset("stf/high/room.stf").bytes(), "package");
}

TEST_F(AssetManagerTest, MoviesAreNeverLoadedFromDownloadedData) {
    server.put("movie/widgets.movie", "code");
    assets().loadAsset("widgets", url("movie/widgets.movie"), record());
    assets().start();
    // There is no callback to wait for, so a few turns give a wrongly started download the chance
    // to show.
    turns(5);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(server.totalRequests(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("is refused: movies are loaded only as converted packages"));
}

TEST_F(AssetManagerTest, TwoRequestsForOneKeyShareOneDownload) {
    server.put("xml/a.xml", "<a/>");
    // `delivered` would hold the same key twice; the prefixes tell which callback ran first.
    std::vector<std::string> order;
    assets().loadAsset("a", url("xml/a.xml"),
                       Callback([&](std::string k) { order.push_back("first " + k); }));
    assets().loadAsset("a", url("xml/a.xml"),
                       Callback([&](std::string k) { order.push_back("second " + k); }));
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return order.size() == 2; }));
    // A repeated callback would turn up in these turns.
    turns(3);
    EXPECT_THAT(order, ElementsAre("first a", "second a"));
    EXPECT_EQ(server.requests("xml/12__a.xml"), 1);
    EXPECT_EQ(assets().getAsset("a").kind(), AssetContent::Kind::Xml);
    // The URL is remembered as the caller gave it, without the version that was used for the
    // download.
    EXPECT_EQ(assets().getAssetUrlFromKey("a"), url("xml/a.xml"));
}

// A data file that goes to no cache is parsed in its own bytes: the document keeps them
// after the loader's batch has ended, and its escaped texts read as they were written.
TEST_F(AssetManagerTest, ADocumentParsedInItsBytesOutlivesTheDownload) {
    server.put("xml/e.xml",
               R"(<list><data id="1" name="A &amp; B">Tea &lt;for&gt; two</data></list>)");
    assets().loadAsset("e", url("xml/e.xml"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    // Lets the loader finish and drop its own hold on the bytes, so the texts read below depend on
    // the document alone.
    turns(5);
    const auto document = assets().getAsset("e").xml();
    ASSERT_TRUE(document);
    // The node is only a handle into the document, so `document` must be kept for as long as it is
    // read.
    const pugi::xml_node row = document->document_element().child("data");
    EXPECT_STREQ(row.attribute("name").value(), "A & B");
    EXPECT_STREQ(row.child_value(), "Tea <for> two");
}

TEST_F(AssetManagerTest, StoredContentCallsBackBeforeLoadAssetReturns) {
    server.put("txt/a.txt", "hello");
    assets().loadAsset("a", url("txt/a.txt"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));

    // The same key, and a new key for the same url: both at once, nothing downloaded.
    assets().loadAsset("a", url("txt/a.txt"), record());
    EXPECT_EQ(delivered.size(), 2u);
    // Stored content is found by its URL, so a new key for a known URL needs no download.
    assets().loadAsset("b", url("txt/a.txt"), record());
    EXPECT_THAT(delivered, ElementsAre("a", "a", "b"));
    EXPECT_EQ(assets().getAsset("b").text(), "hello");
    EXPECT_EQ(server.requests("txt/12__a.txt"), 1);
}

TEST_F(AssetManagerTest, KnownKeyWithAnotherUrlIsAnError) {
    server.put("xml/a.xml", "<a/>");
    assets().loadAsset("a", url("xml/a.xml"), record());
    try {
        // The clash is found when the request is made: start() has not been called and neither
        // file has been fetched.
        assets().loadAsset("a", url("xml/b.xml"), record());
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Attempting to load an asset using an existing key (a) for a different assetUrl (" +
                url("xml/b.xml") + " != " + url("xml/a.xml") +
                "). Was this asset cached but omitted from the manifest?");
    }
}

TEST_F(AssetManagerTest, EmptyBytesAreNotHandedOutAndLoadAgain) {
    server.put("bin/a.bin", "bytes");
    // Stores an empty byte block under the URL, as if it had been loaded. loadAsset() finds it,
    // warns, and queues a real download instead of handing it out.
    assets().loadEmbeddedAsset(url("bin/a.bin"),
                               AssetContent::Bytes(std::make_shared<std::string>()));
    assets().loadAsset("a", url("bin/a.bin"), record(), -1, true, 10, "binary");
    EXPECT_TRUE(delivered.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("AssetManager: Invalid byte data found for key a, url " +
                                       url("bin/a.bin")));
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    EXPECT_EQ(*assets().getAsset("a").bytes(), "bytes");
}

TEST_F(AssetManagerTest, ThrowingCallbackGetsFiveFreshDownloadsThenTheErrorReport) {
    server.put("xml/a.xml", "<a/>");
    int calls = 0;
    assets().loadAsset("a", url("xml/a.xml"), Callback([&] {
                           ++calls;
                           throw std::runtime_error("bad package");
                       }));
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return !errors.empty(); }));
    turns(5);
    // One first attempt and five retries make six, each with its own download since the requests
    // count six as well. The further turns above would reveal a seventh.
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(server.requests("xml/12__a.xml"), 6);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith("AssetManager Error during asset:  at: " +
                                      url("xml/12__a.xml") + ". Giving up.\n error bad package"));
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
}

TEST_F(AssetManagerTest, DeveloperModeDoesNotRetry) {
    launchParams.set("dev_mode", "1");
    // The fixture's constructor has already started the program without this parameter, so it is
    // started again. That also clears the uncaught handler, which is why the handler is set only
    // afterwards.
    startProgram();
    server.put("xml/a.xml", "<a/>");
    std::vector<std::string> uncaught;
    platform::Dispatch::SetUncaughtHandler(
        [&](std::exception_ptr e) { uncaught.push_back(platform::Dispatch::MessageOf(e)); });
    assets().loadAsset("a", url("xml/a.xml"), Callback([] { throw std::runtime_error("bad"); }));
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return !uncaught.empty(); }));
    turns(10);
    // In developer mode the callback's exception goes to the uncaught handler at once instead of
    // causing another download.
    EXPECT_THAT(uncaught, ElementsAre("bad"));
    EXPECT_EQ(server.requests("xml/12__a.xml"), 1);
}

TEST_F(AssetManagerTest, FailedDownloadsRetryThenReportInsteadOfHanging) {
    server.failWith("xml/gone.xml", 404);
    std::vector<std::string> failures;
    // Called for each failed attempt, the last one included, while the error report is written
    // only when the retries are used up.
    assets().setErrorCallback(
        [&](const std::string&, const std::string& u) { failures.push_back(u); });
    assets().loadAsset("gone", url("xml/gone.xml"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(server.requests("xml/12__gone.xml"), 6);
    EXPECT_EQ(failures.size(), 6u);
    EXPECT_THAT(errors[0], StartsWith("AssetManager Error during asset:  at: " +
                                      url("xml/12__gone.xml") + ". Giving up."));
    EXPECT_TRUE(delivered.empty());
}

TEST_F(AssetManagerTest, TwoWaitersOnAFailingFileCountItsRetriesOnce) {
    server.failWith("xml/gone.xml", 404);
    assets().loadAsset("gone", url("xml/gone.xml"), record());
    // Both requests wait for the same download, so a failure must count once for the file and not
    // once per waiter. Six requests and a single report show that it does.
    assets().loadAsset("gone", url("xml/gone.xml"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return !errors.empty(); }));
    turns(10);
    EXPECT_EQ(server.requests("xml/12__gone.xml"), 6);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(AssetManagerTest, BothWaitersGoAlongWithTheRetry) {
    // The rule wins over the file put on the server below, so the first request fails until the
    // error callback removes the rule. The second request then succeeds, which makes two in all.
    server.failWith("xml/late.xml", 404);
    // The file is there by the time of the retry.
    assets().setErrorCallback([&](const std::string&, const std::string&) { server.clearRules(); });
    server.put("xml/late.xml", "<late/>");
    assets().loadAsset("late", url("xml/late.xml"), record());
    assets().loadAsset("late", url("xml/late.xml"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(2); }));
    turns(3);
    EXPECT_THAT(delivered, ElementsAre("late", "late"));
    EXPECT_EQ(server.requests("xml/12__late.xml"), 2);
}

TEST_F(AssetManagerTest, ServerKilledMidDownloadEndsInTheErrorReport) {
    using namespace std::chrono_literals;
    server.put("xml/slow.xml", "<slow/>");
    // Keeps the answer back far longer than the test runs, so the download is still open when the
    // server stops.
    server.delay("xml/slow.xml", 60s);
    assets().loadAsset("slow", url("xml/slow.xml"), record());
    assets().start();
    // The stop must wait until the request has arrived; otherwise the test would only cover a
    // refused connection.
    ASSERT_TRUE(turnUntil([&] { return server.requests("xml/12__slow.xml") == 1; }));
    server.stop();
    ASSERT_TRUE(turnUntil([&] { return !errors.empty(); }));
    EXPECT_THAT(errors[0], StartsWith("AssetManager Error during asset:  at: " +
                                      url("xml/12__slow.xml") + ". Giving up."));
    EXPECT_TRUE(delivered.empty());
}

TEST_F(AssetManagerTest, ProgressAndStart) {
    server.put("txt/a.txt", "a");
    server.put("txt/b.txt", "b");
    assets().loadAsset("a", url("txt/a.txt"), record(), 1);
    assets().loadAsset("b", url("txt/b.txt"), record(), 3);
    assets().start();
    // Downloads complete in later turns, so directly after start() both items are still
    // outstanding.
    EXPECT_EQ(assets().progress(), 0);
    EXPECT_EQ(assets().itemsLeftToLoad(), 2u);
    ASSERT_TRUE(turnUntil([&] { return loadedAll(2); }));
    EXPECT_DOUBLE_EQ(assets().progress(), 1.0);
    // Nothing left to load: progress keeps its value.
    assets().start();
    EXPECT_DOUBLE_EQ(assets().progress(), 1.0);
}

TEST_F(AssetManagerTest, LookupsAndUnloading) {
    // The id `a` occurs twice and `b` has no value attribute. In the resulting object the later
    // entry wins, so `a` reads 2, and the missing value reads as empty text.
    server.put("xml/params.xml",
               "<datalist><data id=\"a\" value=\"1\" comment=\"x\"/><data id=\"b\"/>"
               "<data id=\"a\" value=\"2\"/></datalist>");
    assets().loadAsset("params", url("xml/params.xml"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    const Value params = assets().getXMLAssetAsObject("params");
    EXPECT_EQ(params["a"].asText(), "2");
    EXPECT_EQ(params["b"].asText(), "");
    EXPECT_TRUE(assets().hasAsset("params"));
    EXPECT_FALSE(assets().hasClipAndKey("Symbol", "params"));
    // Asking whether a clip exists gives false, but fetching a class from an unknown key throws.
    EXPECT_THROW(assets().getClass("Symbol", "none"), GameError);

    // Removes the URL known for the key as well as the content. Later lookups return an empty URL
    // and an empty asset instead of throwing.
    assets().unloadAsset("params");
    EXPECT_FALSE(assets().hasAsset("params"));
    EXPECT_EQ(assets().getAssetUrlFromKey("params"), "");
    EXPECT_TRUE(assets().getAsset("params").isNone());
}

TEST_F(AssetManagerTest, DataFileSignaturesAreCheckedWhereTheBuildSignsThem) {
    for (const char* name : {"a", "b", "c", "d"})
        server.put(std::string("xml/") + name + ".xml", std::string("<") + name + "/>");
    // Needed before GenerateHMACFromString() below, which signs with this key.
    CommUtil::SetHMACKey("key");
    assets().addRequiredAssetHash("xml/b.xml");
    assets().addRequiredAssetHash("xml/d.xml");
    // Covers three outcomes: `a` has the right hash, `b` is required but has none, and `c` has a
    // wrong one. `d` is required without a hash too and is kept for the device build.
    assets().setAssetHashObject(Value::BagOf(
        {{"xml/a.xml", CommUtil::GenerateHMACFromString("<a/>")}, {"xml/c.xml", "other"}}));
    for (const char* name : {"a", "b", "c"})
        assets().loadAsset(name, url(std::string("xml/") + name + ".xml"), record());
    assets().start();
    // The files with a missing or wrong hash are still delivered; the check reports an error but
    // does not hold them back.
    ASSERT_TRUE(turnUntil([&] { return loadedAll(3); }));
    EXPECT_THAT(errors,
                UnorderedElementsAre(HasSubstr("Hash validation missing for asset xml/b.xml"),
                                     HasSubstr("Hash validation failed for asset xml/c.xml")));
    EXPECT_TRUE(assets().getLoaderinfo("a").isNone());

    // The device build signs nothing.
    Config::IsMobile = true;
    assets().loadAsset("d", url("xml/d.xml"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(4); }));
    // On the earlier build `d` would have added a third error, as `b` did.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(AssetManagerTest, ResetDropsWaitingRequests) {
    using namespace std::chrono_literals;
    server.put("txt/a.txt", "a");
    // Delays the answer so that reset() comes while the download is still under way.
    server.delay("txt/a.txt", 50ms);
    assets().loadAsset("a", url("txt/a.txt"), record());
    assets().start();
    assets().reset();
    // Keeps the loop turning after the reset, so an answer that arrives late would show up in
    // `delivered`.
    turns(40);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(assets().getAssetUrlFromKey("a"), "");
    EXPECT_EQ(assets().localCache(), nullptr);
}

}  // namespace
