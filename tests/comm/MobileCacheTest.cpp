/*
 * Tests the cache that keeps copies of loaded assets in the storage folder, using the fixture's
 * content server, a temporary folder and virtual time. Loaded assets enter a write queue, a
 * per-second pump starts the writes, and a timer records path and hash of the copies in a local
 * manifest. On a later start these hashes are set against the remote manifest to decide whether a
 * copy still serves or the file is downloaded again. Order matters: remote is changed, then
 * published, then the cache is booted. Request counts run on over a restart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "comm/AssetFixture.h"
#include "framework/comm/CacheManifest.h"
#include "framework/comm/CachePath.h"
#include "framework/comm/PackageRegistry.h"
#include "framework/native/ImageCodec.h"
#include "platform/runtime/Md5.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// Paths and hashes go into the attributes unescaped, so they must hold no quote, ampersand or
// less-than sign.
std::string Manifest(const std::map<std::string, std::string>& entries) {
    std::string text = "<manifest>";
    for (const auto& [path, hash] : entries)
        text += "<asset url=\"" + path + "\" hash=\"" + hash + "\"/>";
    return text + "</manifest>";
}

// Two pixels of four bytes each, so a decoded copy must have 8 bytes; the second pixel is half
// transparent.
std::string SmallPng() {
    return ImageCodec::EncodePng(Bitmap(2, 1, {255, 0, 0, 255, 0, 0, 255, 128}));
}

// The content server holds a data file, an image and raw data; the bundle holds a
// second data file. The remote manifest lists every path but the image.
class MobileCacheTest : public tulvane::testing::AssetFixture {
protected:
    MobileCacheTest() {
        server.put("xml/a.xml", "<a/>");
        server.put("img/b.png", SmallPng());
        server.put("data/c.bin", "ccc");
        temp.put("bundle/asset/xml/d.xml", "<d/>");
        // The hashes of the two data files are digests of their content, and a stored data file
        // that no longer matches its digest is fetched again. "c1" is no digest of "ccc", yet the
        // second start serves that copy: raw data is not held to its hash in this way.
        remote = {{"xml/a.xml", platform::Md5::Hex("<a/>")},
                  {"data/c.bin", "c1"},
                  {"xml/d.xml", platform::Md5::Hex("<d/>")}};
        publishRemote();
    }

    // Serves the present entries of remote; a change to the map does not reach the server until
    // this is called again.
    void publishRemote() { server.put(MobileCache::REMOTE_MANIFEST_PATH_HIGH, Manifest(remote)); }

    void loadAll() {
        delivered.clear();
        assets().loadAsset("a", url("xml/a.xml"), record());
        assets().loadAsset("b", url("img/b.png"), record());
        assets().loadAsset("c", url("data/c.bin"), record(), -1, true, 10, "binary");
        assets().loadAsset("d", url("xml/d.xml"), record());
        assets().start();
        // Frames of no time: the per-second write pump must not run while the files
        // are on their way, however long the network takes.
        ASSERT_TRUE(turnUntil([&] { return loadedAll(4); }, 0));
    }

    // Turns until the write queue is empty and no write runs; the most writes seen
    // at once.
    int drainWrites(std::int64_t frameMs = 100) {
        // The count is taken inside the condition, before it decides, so it is sampled at each
        // check. With the default 100 ms frames the pump's second comes round; with 0 only
        // completions can start further writes.
        int most = 0;
        turnUntil(
            [&] {
                most = std::max(most, cache->writesInProgress());
                return cache->queuedWrites() == 0 && cache->writesInProgress() == 0;
            },
            frameMs);
        return most;
    }

    // The server counts a file under its requested name, with "12__" before the file name, while
    // put takes the plain path.
    int fileRequests() const {
        return server.requests("xml/12__a.xml") + server.requests("img/12__b.png") +
               server.requests("data/12__c.bin") + server.requests("xml/12__d.xml");
    }

    std::map<std::string, std::string> remote;
};

TEST_F(MobileCacheTest, FirstStartFillsTheCacheAndTheSecondServesFromIt) {
    ASSERT_TRUE(bootCache());
    EXPECT_EQ(server.requests("manifests/12__MobileCacheManifestHigh.xml"), 1);
    loadAll();
    // The bundle's file came from the bundle, the others from the server.
    EXPECT_EQ(server.requests("xml/12__d.xml"), 0);
    EXPECT_EQ(fileRequests(), 3);
    EXPECT_EQ(assets().getAsset("b").bitmap()->width(), 2);

    // Nothing is written before the per-second pump, then never more than two at once.
    EXPECT_EQ(cache->queuedWrites(), 4u);
    EXPECT_EQ(cache->writesInProgress(), 0);
    // Equality, not a bound: the limit of two has to be reached as well as kept.
    EXPECT_EQ(drainWrites(), MobileCache::NUM_SIMULTANEOUS_CACHE_WRITES);
    EXPECT_EQ(temp.get("storage/xml/a.xml"), "<a/>");
    EXPECT_EQ(temp.get("storage/xml/d.xml"), "<d/>");
    EXPECT_EQ(temp.get("storage/data/c.bin"), "ccc");
    EXPECT_EQ(ImageCodec::Decode(temp.get("storage/img/b.png"))->pixels().size(), 8u);

    // The local manifest follows at the timer's next tick.
    EXPECT_FALSE(temp.has("storage/" + MobileCache::LOCAL_MANIFEST_PATH));
    ASSERT_TRUE(turnUntil([&] { return temp.has("storage/" + MobileCache::LOCAL_MANIFEST_PATH); }));
    const auto written =
        CacheManifest::FromText(temp.get("storage/" + MobileCache::LOCAL_MANIFEST_PATH));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->at("data/c.bin"), "c1");
    // The image is not in the remote manifest, so its entry has no hash, which is written as
    // "null".
    EXPECT_EQ(written->at("img/b.png"), "null");
    EXPECT_EQ(written->size(), 4u);

    restart();
    ASSERT_TRUE(bootCache());
    loadAll();
    // The count goes on from the first start, so an unchanged 3 means that nothing was requested
    // again.
    EXPECT_EQ(fileRequests(), 3);
    EXPECT_EQ(assets().getAsset("a").kind(), AssetContent::Kind::Xml);
    EXPECT_EQ(*assets().getAsset("c").bytes(), "ccc");
    EXPECT_EQ(cache->queuedWrites(), 0u);
}

TEST_F(MobileCacheTest, WritesWaitForTheSecondAndTheManifestForTheTimer) {
    // Virtual time moves only where this test says; the turns in between take 0 ms.
    const std::int64_t start = platform.clock.runTimerMs();
    // Moves the clock to a moment counted from start: frameAt(1000) after frameAt(999) is a frame
    // of 1 ms.
    auto frameAt = [&](std::int64_t ms) {
        platform.frame(start + ms - platform.clock.runTimerMs());
    };
    // Booted by hand with turns of 0 ms, so that init, however many turns it takes, leaves the
    // clock at start.
    cache = std::make_shared<MobileCache>();
    assets().setLocalCache(cache);
    bool ready = false;
    cache->init([&] { ready = true; });
    ASSERT_TRUE(turnUntil([&] { return ready; }, 0));
    loadAll();

    frameAt(999);
    turns(5, 0);
    EXPECT_EQ(cache->queuedWrites(), 4u);
    EXPECT_EQ(cache->writesInProgress(), 0);
    frameAt(1000);
    EXPECT_EQ(cache->writesInProgress(), MobileCache::NUM_SIMULTANEOUS_CACHE_WRITES);
    EXPECT_EQ(cache->queuedWrites(), 2u);
    // No time passes here, so the last two writes must be started by the completion of the first
    // two, not by the pump's next second.
    drainWrites(0);
    EXPECT_EQ(temp.get("storage/data/c.bin"), "ccc");

    const std::string manifest = "storage/" + MobileCache::LOCAL_MANIFEST_PATH;
    frameAt(MobileCache::LOCAL_MANIFEST_WRITE_FREQUENCY - 1);
    turns(5, 0);
    EXPECT_FALSE(temp.has(manifest));
    frameAt(MobileCache::LOCAL_MANIFEST_WRITE_FREQUENCY);
    EXPECT_TRUE(turnUntil([&] { return temp.has(manifest); }, 0));
    // Waiting for the file took no virtual time, so the manifest came from the tick at exactly
    // this moment.
    EXPECT_EQ(platform.clock.runTimerMs() - start, MobileCache::LOCAL_MANIFEST_WRITE_FREQUENCY);
}

TEST_F(MobileCacheTest, ACacheMadeAfterAnotherStillPumps) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(bootCache()) << round;
        cache->queueCacheFile("k", url("data/x.bin"),
                              AssetContent::Bytes(std::make_shared<std::string>("x")), "binary");
        drainWrites();
        EXPECT_TRUE(temp.has("storage/data/x.bin")) << round;
        // Otherwise the second round would find the first round's file.
        std::filesystem::remove(temp / "storage/data/x.bin");
        // Gone, and its pump with it.
        assets().setLocalCache(nullptr);
        // The asset manager and the test both hold the cache; only when both have let go is it
        // destroyed and its per-second entry gone.
        cache.reset();
        EXPECT_EQ(GameLoop::Get().secondCount(), 0u) << round;
    }
}

TEST_F(MobileCacheTest, ChangedRemoteHashDownloadsAgainEvenWhenTheBundleHasIt) {
    ASSERT_TRUE(bootCache());
    loadAll();
    drainWrites();
    // The old hashes must be on disk before the next start, or it would have nothing to set the
    // new hash against.
    ASSERT_TRUE(turnUntil([&] { return temp.has("storage/" + MobileCache::LOCAL_MANIFEST_PATH); }));

    server.put("xml/d.xml", "<d2/>");
    remote["xml/d.xml"] = platform::Md5::Hex("<d2/>");
    publishRemote();
    restart();
    ASSERT_TRUE(bootCache());
    loadAll();
    // Both the stored copy and the bundle hold <d/>, while the manifest now gives the hash of
    // <d2/>, so neither may be used. The first start took the file from the bundle, hence one
    // request in all.
    EXPECT_EQ(server.requests("xml/12__d.xml"), 1);
    EXPECT_STREQ(assets().getAsset("d").xml()->document_element().name(), "d2");
    drainWrites();
    EXPECT_EQ(temp.get("storage/xml/d.xml"), "<d2/>");
}

TEST_F(MobileCacheTest, DataFileWhoseDigestDiffersIsFetchedAgain) {
    ASSERT_TRUE(bootCache());
    loadAll();
    drainWrites();
    // The remote manifest is unchanged for this path; only the digest of the content tells that
    // the copy is not the one that was cached.
    temp.put("storage/xml/a.xml", "<tampered/>");
    restart();
    ASSERT_TRUE(bootCache());
    const int before = server.requests("xml/12__a.xml");
    assets().loadAsset("a", url("xml/a.xml"), record());
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    EXPECT_EQ(server.requests("xml/12__a.xml"), before + 1);
    EXPECT_STREQ(assets().getAsset("a").xml()->document_element().name(), "a");
    drainWrites();
    EXPECT_EQ(temp.get("storage/xml/a.xml"), "<a/>");
}

TEST_F(MobileCacheTest, SmallScreensUseTheLowManifest) {
    platform.stage.resize(480, 800);
    restart();
    server.put(MobileCache::REMOTE_MANIFEST_PATH_LOW, Manifest(remote));
    ASSERT_TRUE(bootCache());
    EXPECT_EQ(server.requests("manifests/12__MobileCacheManifestLow.xml"), 1);
    // The constructor put a high manifest on the server too, so a wrong choice would still boot;
    // only these counts tell the two apart.
    EXPECT_EQ(server.requests("manifests/12__MobileCacheManifestHigh.xml"), 0);
}

TEST_F(MobileCacheTest, Freshness) {
    temp.put("storage/" + MobileCache::LOCAL_MANIFEST_PATH,
             Manifest({{"same", "h"}, {"changed", "h"}, {"localOnly", "h"}, {"empty", "h"}}));
    // "missing" gets no file and "empty" a file of no bytes, which the table below treats alike.
    for (const char* path : {"same", "changed", "localOnly", "remoteOnly"})
        temp.put(std::string("storage/") + path, "x");
    temp.put("storage/empty", "");
    remote = {{"same", "h"}, {"changed", "h2"}, {"remoteOnly", "h"}, {"empty", "h"}};
    publishRemote();
    ASSERT_TRUE(bootCache());
    struct Case {
        const char* path;
        bool stale;
        bool useCache;  // to be cached: missing or stale
    };
    // A copy is stale when both manifests give a hash and the two differ: "changed" has h here and
    // h2 on the server. An entry in one manifest only leaves the copy in use. "empty" has equal
    // hashes but nothing to serve, so it is to be cached without being stale.
    const Case cases[] = {{"same", false, false},      {"changed", true, true},
                          {"localOnly", false, false}, {"remoteOnly", false, false},
                          {"empty", false, true},      {"missing", false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(cache->shouldUpdateCachedAsset(url(c.path)), c.stale) << c.path;
        EXPECT_EQ(cache->shouldUseCacheForAsset(url(c.path)), c.useCache) << c.path;
    }
    EXPECT_TRUE(cache->isValidHash(url("same"), "h"));
    // The local manifest lists h for this path, but without an entry in the remote one the hash is
    // not valid.
    EXPECT_FALSE(cache->isValidHash(url("localOnly"), "h"));
}

TEST_F(MobileCacheTest, UnreadableLocalManifestCountsAsEmptyAndIsReplaced) {
    temp.put("storage/" + MobileCache::LOCAL_MANIFEST_PATH, "<manifest><asset url=\"xml/a");
    ASSERT_TRUE(bootCache());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("the local manifest cannot be read"));
    ASSERT_TRUE(turnUntil([&] {
        // The broken file is there from the start, so the wait is for one that can be parsed, not
        // for one that exists.
        return CacheManifest::FromText(temp.get("storage/" + MobileCache::LOCAL_MANIFEST_PATH))
            .has_value();
    }));
}

TEST_F(MobileCacheTest, RemoteManifestThatIsNoManifestRetriesThenRestarts) {
    server.put(MobileCache::REMOTE_MANIFEST_PATH_HIGH, "<other/>");
    cache = std::make_shared<MobileCache>();
    assets().setLocalCache(cache);
    bool ready = false;
    // ready is expected to stay false, so init is called directly instead of through bootCache,
    // whose success the other tests assert.
    cache->init([&] { ready = true; });
    ASSERT_TRUE(turnUntil([&] { return !errors.empty(); }));
    EXPECT_FALSE(ready);
    EXPECT_EQ(server.requests("manifests/12__MobileCacheManifestHigh.xml"), 5);
    // Five attempts: the first four leave one warning each, so warnings[3] belongs to attempt 4,
    // and the fifth reports the error.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_THAT(warnings[3], HasSubstr("Error while parsing remote manifest on attempt 4 "
                                       "(the document is not a manifest), retrying"));
    EXPECT_THAT(errors[0], HasSubstr("Error while parsing remote manifest on attempt 5 "
                                     "(the document is not a manifest), restarting app"));
}

TEST_F(MobileCacheTest, RemoteManifestCutShortRetriesThenRestarts) {
    server.put(MobileCache::REMOTE_MANIFEST_PATH_HIGH, "<manifest><asset url=\"xml/a");
    cache = std::make_shared<MobileCache>();
    assets().setLocalCache(cache);
    bool ready = false;
    cache->init([&] { ready = true; });
    ASSERT_TRUE(turnUntil([&] { return !errors.empty(); }));
    // Gives a sixth request or a second error the chance to appear before the counts are checked.
    turns(5);
    EXPECT_FALSE(ready);
    EXPECT_EQ(server.requests("manifests/12__MobileCacheManifestHigh.xml"), 5);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_THAT(warnings[0], HasSubstr("Error while parsing remote manifest on attempt 1 "
                                       "(the document is not well-formed: "));
    EXPECT_THAT(warnings[3], HasSubstr("), retrying"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Error while parsing remote manifest on attempt 5 "
                                     "(the document is not well-formed: "));
    EXPECT_THAT(errors[0], HasSubstr("), restarting app"));
}

TEST_F(MobileCacheTest, RemoteManifestThatArrivesOnARetryIsNotCached) {
    server.failWith(MobileCache::REMOTE_MANIFEST_PATH_HIGH, 500);
    // The error callback lifts the failure, so the first request fails and the second succeeds.
    assets().setErrorCallback([&](const std::string&, const std::string&) { server.clearRules(); });
    ASSERT_TRUE(bootCache());
    EXPECT_EQ(server.requests("manifests/12__MobileCacheManifestHigh.xml"), 2);
    EXPECT_EQ(cache->queuedWrites(), 0u);
    loadAll();
    drainWrites();
    ASSERT_TRUE(turnUntil([&] { return temp.has("storage/" + MobileCache::LOCAL_MANIFEST_PATH); }));
    EXPECT_FALSE(temp.has("storage/" + MobileCache::REMOTE_MANIFEST_PATH_HIGH));
    const auto written =
        CacheManifest::FromText(temp.get("storage/" + MobileCache::LOCAL_MANIFEST_PATH));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->count(MobileCache::REMOTE_MANIFEST_PATH_HIGH), 0u);
    EXPECT_EQ(written->size(), 4u);
}

TEST_F(MobileCacheTest, RemoteManifestThatFailsToDownloadEndsInTheErrorReport) {
    server.failWith(MobileCache::REMOTE_MANIFEST_PATH_HIGH, 500);
    cache = std::make_shared<MobileCache>();
    assets().setLocalCache(cache);
    cache->init([] {});
    ASSERT_TRUE(turnUntil([&] { return !errors.empty(); }));
    EXPECT_THAT(errors[0], HasSubstr("AssetManager Error during asset:  at: " +
                                     url("manifests/12__MobileCacheManifestHigh.xml")));
}

TEST_F(MobileCacheTest, FailedWriteGivesItsPlaceBack) {
    // A folder where the file should go makes its write fail.
    std::filesystem::create_directories(temp / "storage/data/c.bin");
    ASSERT_TRUE(bootCache());
    loadAll();
    drainWrites();
    // A place kept by the failed write would leave this at one, and drainWrites would not see the
    // queue as finished.
    EXPECT_EQ(cache->writesInProgress(), 0);
    EXPECT_EQ(temp.get("storage/xml/a.xml"), "<a/>");
    EXPECT_EQ(temp.get("storage/xml/d.xml"), "<d/>");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("MobileCache: could not cache " + url("data/c.bin")));
}

TEST_F(MobileCacheTest, FailingWritesAreHandledOneTurnAtATime) {
    // A folder that links to itself: whether a file is there cannot even be checked.
    std::filesystem::create_directories(temp / "storage");
    std::filesystem::create_directory_symlink(temp / "storage/loop", temp / "storage/loop");
    struct Case {
        const char* what;
        const char* folder;
        AssetContent data;
    };
    const Case cases[] = {
        {"storage that cannot be checked", "loop",
         AssetContent::Bytes(std::make_shared<std::string>("x"))},
        {"nothing to write", "data", AssetContent()},
    };
    constexpr int kFiles = 1000;
    ASSERT_TRUE(bootCache());
    for (const Case& c : cases) {
        warnings.clear();
        for (int i = 0; i < kFiles; ++i) {
            cache->queueCacheFile("k", url(std::string(c.folder) + "/f" + std::to_string(i)),
                                  c.data, "binary");
        }
        ASSERT_EQ(cache->queuedWrites(), static_cast<std::size_t>(kFiles)) << c.what;
        // The pump starts two writes; their failures come later, each starting the next
        // write then, so that the queue never drains through one call.
        ASSERT_TRUE(turnUntil([&] { return cache->queuedWrites() < kFiles; })) << c.what;
        // 1000 - 2 = 998 are still queued and two are in progress: neither failure has been
        // handled in the turn that started the writes.
        EXPECT_EQ(cache->queuedWrites(),
                  static_cast<std::size_t>(kFiles - MobileCache::NUM_SIMULTANEOUS_CACHE_WRITES))
            << c.what;
        EXPECT_EQ(cache->writesInProgress(), MobileCache::NUM_SIMULTANEOUS_CACHE_WRITES) << c.what;
        drainWrites();
        EXPECT_EQ(cache->queuedWrites(), 0u) << c.what;
        EXPECT_EQ(cache->writesInProgress(), 0) << c.what;
        EXPECT_EQ(warnings.size(), static_cast<std::size_t>(kFiles)) << c.what;
    }
}

TEST_F(MobileCacheTest, QueueingTheSameUrlTwiceWritesOnce) {
    ASSERT_TRUE(bootCache());
    const AssetContent data = AssetContent::Bytes(std::make_shared<std::string>("x"));
    cache->queueCacheFile("k", url("data/x.bin"), data, "binary");
    cache->queueCacheFile("k", url("data/x.bin"), data, "binary");
    EXPECT_TRUE(cache->assetQueuedForCache(url("data/x.bin")));
    EXPECT_EQ(cache->queuedWrites(), 1u);
}

TEST_F(MobileCacheTest, PathsFromOutsideStayInsideTheStorageFolder) {
    struct Case {
        std::string url;
        std::string path;  // "" when refused
    };
    // A URL outside the content server gets a name made from the digest of the whole URL, with its
    // extension in lower case: .JPG becomes .jpg.
    const std::string foreign = "https://images.example/p/1.JPG";
    const Case cases[] = {
        {url("xml/a.xml"), "xml/a.xml"},
        {url("../secret"), ""},
        {url("a/../../secret"), ""},
        {url("/etc/passwd"), ""},
        {url("a\\b"), ""},
        {foreign, "ext/" + platform::Md5::Hex(foreign) + ".jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(CachePath::ForUrl(c.url), c.path) << c.url;

    ASSERT_TRUE(bootCache());
    cache->queueCacheFile("k", url("../escape.bin"),
                          AssetContent::Bytes(std::make_shared<std::string>("x")), "binary");
    EXPECT_EQ(cache->queuedWrites(), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("is refused: it has a \"..\" segment"));
    // Resolved, this path would lead back to the d.xml that the constructor put in the bundle, so
    // false means refused, not absent.
    EXPECT_FALSE(cache->packagedAssetExists(url("../asset/xml/d.xml")));
}

// Stands in for the package registry: it holds every key.
class HoldingPackageRegistry : public PackageRegistry {
    TULVANE_SINGLETON(HoldingPackageRegistry, PackageRegistry)

public:
    explicit HoldingPackageRegistry(Token token) : PackageRegistry(token) {}
    // Says yes to any key, so the asset loaded below counts as held by a package and its bytes may
    // be dropped after the write.
    bool isLoaded(const std::string&) const override { return true; }
};

TEST_F(MobileCacheTest, PackageBytesAreFreedOnceWritten) {
    Singleton::Init<HoldingPackageRegistry>();
    ASSERT_TRUE(bootCache());
    assets().loadAsset("c", url("data/c.bin"), record(), -1, true, 10, "binary");
    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    // A weak pointer owns nothing, so it can tell when the last owner is gone. reader is locked
    // from it before the write and keeps the bytes alive after the loader has dropped the asset.
    const std::weak_ptr<std::string> bytes = assets().getAsset("c").bytes();
    // A reader still at work on the package (its image decodes) keeps what it reads.
    auto reader = bytes.lock();
    drainWrites();
    EXPECT_FALSE(assets().hasAsset("c"));
    EXPECT_EQ(*reader, "ccc");
    reader.reset();
    EXPECT_TRUE(bytes.expired()) << "the cache and the loader let go of the bytes";
    EXPECT_EQ(temp.get("storage/data/c.bin"), "ccc");
}

// A copy written shortly before the cache is reset, or before the program is
// deactivated or ends (which call writeManifestNow), is in the local manifest that the
// next start reads, although the timer never ticked: a later hash change makes it stale.
struct EarlyEndCase {
    std::string name;
    std::function<void(MobileCache&)> end;
};

// GoogleTest calls this to print a parameter; without it the struct would be shown as raw bytes.
void PrintTo(const EarlyEndCase& c, std::ostream* out) {
    *out << c.name;
}

class EarlyEndTest : public MobileCacheTest, public ::testing::WithParamInterface<EarlyEndCase> {};

TEST_P(EarlyEndTest, TheNextStartFindsTheCopyInTheLocalManifest) {
    ASSERT_TRUE(bootCache());
    const std::int64_t start = platform.clock.runTimerMs();
    cache->queueCacheFile("c", url("data/c.bin"),
                          AssetContent::Bytes(std::make_shared<std::string>("ccc")), "binary");
    drainWrites();
    ASSERT_EQ(temp.get("storage/data/c.bin"), "ccc");
    // The writes must have ended before the timer's first tick; otherwise the manifest could come
    // from the timer and say nothing about the early end.
    ASSERT_LT(platform.clock.runTimerMs() - start, MobileCache::LOCAL_MANIFEST_WRITE_FREQUENCY);
    const std::string manifest = "storage/" + MobileCache::LOCAL_MANIFEST_PATH;
    ASSERT_FALSE(temp.has(manifest)) << "the timer ticked";

    GetParam().end(*cache);
    // Written by the time the call returns.
    ASSERT_TRUE(temp.has(manifest));
    const auto written = CacheManifest::FromText(temp.get(manifest));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->at("data/c.bin"), "c1");

    restart();
    // The copy is recorded with c1 and the remote manifest now gives c2, so the file exists and is
    // stale. Without the local entry it would pass as fresh, as "remoteOnly" does in Freshness.
    remote["data/c.bin"] = "c2";
    publishRemote();
    ASSERT_TRUE(bootCache());
    EXPECT_TRUE(cache->cachedAssetExists(url("data/c.bin")));
    EXPECT_TRUE(cache->shouldUpdateCachedAsset(url("data/c.bin")));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Ends, EarlyEndTest,
                         ::testing::Values(EarlyEndCase{"Reset", [](MobileCache& c) { c.reset(); }},
                                           EarlyEndCase{
                                               "WriteManifestNow",
                                               [](MobileCache& c) { c.writeManifestNow(); }}),
                         [](const auto& info) { return info.param.name; });

// The reset writes the manifest with the copies on their way listed without a hash:
// should they land, they count as stale wherever the remote manifest lists them. Their
// completions after the reset change nothing.
TEST_F(MobileCacheTest, WriteAfterResetChangesNothing) {
    ASSERT_TRUE(bootCache());
    loadAll();
    // Stops in the turn where the first writes have started and not yet completed, with other
    // files still queued.
    turnUntil([&] { return cache->writesInProgress() > 0; });
    const int onTheirWay = cache->writesInProgress();
    cache->reset();
    const std::string manifest = "storage/" + MobileCache::LOCAL_MANIFEST_PATH;
    ASSERT_TRUE(temp.has(manifest));
    const std::string atReset = temp.get(manifest);
    const auto written = CacheManifest::FromText(atReset);
    ASSERT_TRUE(written);
    // Files still queued at the reset are left out: only those whose write had started are listed.
    EXPECT_EQ(written->size(), static_cast<std::size_t>(onTheirWay));
    for (const auto& [path, hash] : *written) EXPECT_EQ(hash, "null") << path;
    // Lets the writes begun before the reset complete; the unchanged text afterwards shows that
    // they added no hash.
    turns(30);
    EXPECT_EQ(cache->writesInProgress(), 0);
    EXPECT_FALSE(cache->isReady());
    EXPECT_EQ(temp.get(manifest), atReset);
}

TEST(CacheManifestTest, TextRoundTrip) {
    const CacheManifest::Entries entries{{"xml/a.xml", "abc"}, {"img/b.png", std::nullopt}};
    const auto read = CacheManifest::FromText(CacheManifest::ToText(entries));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("xml/a.xml"), "abc");
    // An entry without a hash comes back as the text "null", not as an empty optional.
    EXPECT_EQ(read->at("img/b.png"), "null");
    EXPECT_FALSE(CacheManifest::FromText("<manifest><asset"));
    EXPECT_FALSE(CacheManifest::FromText("<other/>"));
}

}  // namespace
