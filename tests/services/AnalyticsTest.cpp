/*
 * Checks the two analytics senders on a faked platform: Swrve, which queues records and posts them
 * in batches, and AnalyticsTracker, which hands events to a GameAnalyticsClient. The fixture fills
 * SessionData with fixed values from which later expectations are computed. Swrve's records are
 * read from its queue or from the JSON body the loopback server received, while the tracker's
 * events come back through the client's sink into sent. An upload finishes later than the call
 * that starts it, so tests that post wait in networkUntil before they look at the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/analytics/AnalyticsTracker.h"
#include "framework/analytics/Swrve.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/fake/FakePlatform.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/GameAnalyticsClient.h"
#include "platform/runtime/Md5.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"
#include "support/TurnLoop.h"
#include "support/loopback/ContentServer.h"

namespace tulvane::testing {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the installs and settings below, so they start from a clean
        // process and are not undone by it.
        ResetProcessState();
        platform::HttpClient::Install(&http);
        platform::GameAnalyticsClient::Install(&client);
        // Events are kept decoded, in sending order, so tests can pick them by index and read
        // their fields by name.
        client.setSink([this](const std::string& json) {
            sent.push_back(CompatibilityUtil::JSONDecode(json));
        });
        Config::IsMobile = true;
        Config::Platform = Config::PLATFORM_ANDROID;
        Config::DeviceName = "Device Simulator";
        Singleton::Init<SessionData>();
        // Later expectations rest on these values: timestamp 1000 becomes the time of an event and
        // part of the derived session token, swrveGameId opens that token and swrveApiKey goes
        // into its hash.
        SessionData::Get().init(Value::BagOf({{"sessionCode", "s"},
                                              {"dev_mode", "0"},
                                              {"userId", "player-1"},
                                              {"timestamp", 1000},
                                              {"swrveGameId", "77"},
                                              {"swrveApiKey", "api-key"}}));
        // Swrve names the user by the MD5 of this device id, but GameAnalytics by the MD5 of
        // userId, so the two senders report different users.
        SessionData::Get().setDeviceId("device-1");
        SessionData::Get().setAppVersion("v1.2");
        ErrorManager::Get().setDevMode(false);
    }
    void TearDown() override {
        // State is reset while both clients are still installed. The installed pointers are then
        // cleared here because the objects they point to are fixture members, which are destroyed
        // right after TearDown.
        ResetProcessState();
        platform::GameAnalyticsClient::Install(nullptr);
        platform::HttpClient::Install(nullptr);
    }
    static Swrve& swrve() { return Swrve::Get(); }
    static AnalyticsTracker& tracker() { return AnalyticsTracker::Get(); }
    // The types, or for events the names, of the queued records.
    static std::vector<std::string> Names(const std::deque<Value>& records) {
        std::vector<std::string> out;
        for (const Value& r : records)
            out.push_back(r.has("name") ? r["name"].asText() : r["type"].asText());
        return out;
    }
    // Callers assert the result, since a wait that ends without done holding would make the checks
    // after it meaningless.
    bool networkUntil(const std::function<bool()>& done) {
        return TurnLoop(platform).completionsOnly().watching(http).until(done, 4000);
    }
    // Call this before initMobile, which sends its first batch at once. The last character of the
    // base address is dropped before Swrve adds its own path, which the server then sees as
    // 1/batch.
    void serveBatches() {
        std::string base = server.baseUrl();
        base.pop_back();
        SessionData::Get().setParam(Swrve::API_HOST_KEY, base);
    }

    // Declaration order matters: http is built from platform.completions and server from
    // temp.path(), so platform and temp have to stay above them.
    platform::FakePlatform platform;
    platform::HttpClient http{platform.completions};
    platform::GameAnalyticsClient client;
    std::vector<Value> sent;
    TempFolder temp;
    loopback::ContentServer server{temp.path()};
};

TEST_F(AnalyticsTest, EventNamesAreCleanedAndJoinedWithTheirSubtypes) {
    swrve().trackEvent("heartbeat", 1, "session");
    // Subtypes come first and the name last, joined by dots. Each part loses its spaces and
    // punctuation, and a blank part is skipped: "Media-Brix", "  ", "x.y" and "ad Loaded!" give
    // MediaBrix.xy.adLoaded.
    swrve().trackEvent("ad Loaded!", Value(), "Media-Brix", "  ", "x.y");
    ASSERT_EQ(swrve().queued().size(), 2u);
    const Value first = swrve().queued()[0];
    EXPECT_EQ(first["type"].asText(), "event");
    EXPECT_EQ(first["name"].asText(), "session.heartbeat");
    EXPECT_EQ(CompatibilityUtil::JSONEncode(first["payload"]), "{\"value\":1}");
    EXPECT_EQ(first["time"].asNumber(), 1000);
    EXPECT_EQ(swrve().queued()[1]["name"].asText(), "MediaBrix.xy.adLoaded");
    // An empty Value as the event's value leaves the payload empty instead of adding a null
    // "value" entry.
    EXPECT_EQ(CompatibilityUtil::JSONEncode(swrve().queued()[1]["payload"]), "{}");
}

TEST_F(AnalyticsTest, SessionStartsAndEndsAlternate) {
    // Of these five calls only the first start and the end after it queue a record. An end without
    // an open session is dropped, and so is a start while one is open, though sessionStarts still
    // counts it.
    swrve().trackSessionEnd();
    swrve().trackSessionStart();
    swrve().trackSessionStart();
    swrve().trackSessionEnd();
    swrve().trackSessionEnd();
    EXPECT_EQ(Names(swrve().queued()), (std::vector<std::string>{"session_start", "session_end"}));
    EXPECT_EQ(swrve().sessionStarts(), 2);
}

TEST_F(AnalyticsTest, QueueKeepsTheNewestRecordsUpToItsBound) {
    // Five records too many push out the five oldest, e0 to e4, so e5 is now at the front.
    for (std::size_t i = 0; i < Swrve::MAX_QUEUED + 5; ++i)
        swrve().trackEvent("e" + std::to_string(i), Value());
    ASSERT_EQ(swrve().queued().size(), Swrve::MAX_QUEUED);
    EXPECT_EQ(swrve().queued().front()["name"].asText(), "e5");
}

TEST_F(AnalyticsTest, BatchPostsTheRecordsAsJsonToTheBatchPath) {
    serveBatches();
    // Tracked before initMobile, this event waits in the queue and leads the batch, ahead of the
    // three records that initMobile adds.
    swrve().trackEvent("first", 3);
    swrve().initMobile();
    ASSERT_TRUE(networkUntil([] { return Swrve::Get().inFlight() == 0; }));
    ASSERT_EQ(server.requests("1/batch"), 1);
    const Value batch = CompatibilityUtil::JSONDecode(server.lastPost("1/batch"));
    const std::string user = platform::Md5::Hex("device-1");
    EXPECT_EQ(batch["user"].asText(), user);
    EXPECT_EQ(batch["version"].asText(), "2");
    EXPECT_EQ(batch["app_version"].asText(), "v1.2");
    // No token was passed to initMobile, so one is derived from game id, user, timestamp and a
    // hash, joined by "=". The hash covers user, timestamp and API key run together without
    // separators.
    EXPECT_EQ(batch["session_token"].asText(),
              "77=" + user + "=1000=" + platform::Md5::Hex(user + "1000" + "api-key"));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < batch["data"].size(); ++i) {
        const Value r = batch["data"].at(i);
        names.push_back(r.has("name") ? r["name"].asText() : r["type"].asText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "session_start", "user", "DeviceInfo"}));
    // Delivered records are gone for good; only a failed batch returns to the queue.
    EXPECT_TRUE(swrve().queued().empty());
}

TEST_F(AnalyticsTest, FailedBatchGoesBackToTheFrontInOrder) {
    serveBatches();
    server.failWith("1/batch", 500);
    swrve().setDebugMode(true);
    swrve().initMobile(Value("given-token"));
    // The three records of initMobile have already left the queue for the batch, so C, tracked
    // next, is queued alone while they are under way.
    ASSERT_EQ(swrve().inFlight(), 3u);
    swrve().trackEvent("C", Value());
    ASSERT_TRUE(networkUntil([] { return Swrve::Get().inFlight() == 0; }));
    // The failed records go in front of C, which keeps the order in which they were tracked.
    // Appending them would have put C first.
    EXPECT_EQ(Names(swrve().queued()),
              (std::vector<std::string>{"session_start", "user", "DeviceInfo", "C"}));
    EXPECT_TRUE(platform.diagnostics.contains("Swrve batch failed"));
    EXPECT_FALSE(platform.diagnostics.contains("given-token")) << "the upload log masks it";
    server.clearRules();
    // The retry waits for the send interval, so the test advances time by exactly that much. The
    // second batch then carries all four records and still uses the token given at the start.
    platform.frame(Swrve::SEND_EVENT_FREQUENCY);
    ASSERT_TRUE(networkUntil([] { return Swrve::Get().inFlight() == 0; }));
    EXPECT_TRUE(swrve().queued().empty());
    const Value batch = CompatibilityUtil::JSONDecode(server.lastPost("1/batch"));
    EXPECT_EQ(batch["session_token"].asText(), "given-token");
    EXPECT_EQ(batch["data"].size(), 4u);
}

TEST_F(AnalyticsTest, UploadStartsOnlyOnAMobilePlatform) {
    Config::IsMobile = false;
    std::vector<std::string> handled;
    ErrorManager::Get().addHandleErrorCallback(
        Callback([&](std::string text) { handled.push_back(std::move(text)); }));
    swrve().initMobile();
    // Refusing to start is reported once through the error handler, and initialized() stays false.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_NE(handled[0].find("Initializing mobile Swrve module from a non-mobile client"),
              std::string::npos);
    EXPECT_FALSE(swrve().initialized());
    swrve().trackEvent("x", 1);
    EXPECT_TRUE(swrve().queued().empty()) << "no page either: nothing";
}

TEST_F(AnalyticsTest, GameAnalyticsIsSilentWithoutBothKeys) {
    auto& session = SessionData::Get();
    session.setParam("gafSessionCode", "server-session");
    // An empty secret counts as missing even though the game key is set, so none of the calls
    // below may start the client, send anything or leave an event waiting.
    for (const char* secret : std::vector<const char*>{"", nullptr}) {
        session.setParam("gafGameKey", "0123456789abcdef0123456789abcdef");
        if (secret) session.setParam("gafSecretKey", secret);
        tracker().init("v1.2");
        tracker().sendCustomEvent("boot");
        tracker().sendUserEvent();
        AnalyticsTracker::sendPurchaseEvent("Monetize:Buy:x", 1, "USD");
        tracker().sendMessageEvent("boom");
    }
    EXPECT_FALSE(client.started());
    EXPECT_EQ(client.waiting(), 0u);
    EXPECT_TRUE(sent.empty());
    // A start overwrites this code with the client's own session id, so the unchanged server value
    // also shows that no start took place.
    EXPECT_EQ(session.gafSessionCode(), "server-session");
}

TEST_F(AnalyticsTest, GameAnalyticsSendsEventsOnceStartedWithBothKeys) {
    auto& session = SessionData::Get();
    session.setParam("gafGameKey", "0123456789abcdef0123456789abcdef");
    session.setParam("gafSecretKey", "0123456789abcdef0123456789abcdef01234567");
    platform.application.caps.os = "Linux 6";
    // Sent before init, this event is held and goes out first once the client starts, which is why
    // it is sent[0] below.
    tracker().sendCustomEvent("early");
    EXPECT_TRUE(sent.empty()) << "kept until the start";
    tracker().init("v1.2");
    ASSERT_TRUE(client.started());
    EXPECT_EQ(session.gafSessionCode(), client.sessionId());
    EXPECT_FALSE(client.sessionId().empty());
    // The const covers only the handle: the tracker writes event_id into the bag itself, so a
    // caller that reuses a bag finds the earlier event's fields in it.
    const Value bag = Value::NewBag();
    tracker().sendCustomEvent("boot", 1, bag);
    EXPECT_EQ(bag["event_id"].asText(), "boot") << "the given object is changed in place";
    tracker().sendUserEvent();
    AnalyticsTracker::sendPurchaseEvent("Monetize:Buy:x", 0.29, "USD");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0]["fields"]["event_id"].asText(), "early");
    EXPECT_EQ(sent[1]["build"].asText(), "v1.2");
    EXPECT_EQ(sent[1]["user_id"].asText(), platform::Md5::Hex("player-1"));
    EXPECT_EQ(sent[2]["category"].asText(), "user");
    // The system text is split at a dot. "Linux 6" has none, so the major part stays empty and the
    // minor part takes the whole text.
    EXPECT_EQ(sent[2]["fields"]["os_major"].asText(), "") << "no \".\" in the system's text";
    EXPECT_EQ(sent[2]["fields"]["os_minor"].asText(), "Linux 6");
    EXPECT_EQ(sent[2]["fields"]["platform"].asText(), "Android");
    // Amounts are sent in hundredths as a plain product. In doubles 0.29 * 100 is
    // 28.999999999999996, so an expected 29 would fail.
    EXPECT_EQ(sent[3]["fields"]["amount"].asNumber(), 0.29 * 100) << "not rounded";

    // Logged errors go out until the error state is set, the one that sets it included.
    sent.clear();
    ErrorManager::Get().triggerError("a warning", true, false);
    // This call sets the error state but is still sent, as "error". The one after it finds the
    // state set and sends nothing, which leaves two severities for three calls.
    ErrorManager::Get().triggerError("fatal", true, true);
    ErrorManager::Get().triggerError("after", true, true);
    std::vector<std::string> severities;
    for (const Value& e : sent) severities.push_back(e["fields"]["severity"].asText());
    EXPECT_EQ(severities, (std::vector<std::string>{"warning", "error"}));
}

TEST(GameAnalyticsClientTest, RefusesAStartWithoutKeysBuildOrUserAndBoundsWhatWaits) {
    platform::FakePlatform platform;
    platform::GameAnalyticsClient client;
    EXPECT_FALSE(client.start("", "s", "b", "u", std::nullopt));
    EXPECT_FALSE(client.start("k", "s", "", "u", std::nullopt));
    EXPECT_FALSE(client.start("k", "s", "b", "", std::nullopt));
    // Nothing has started the client yet, so events pile up; the last three find the list full and
    // the count stays at MAX_WAITING.
    for (std::size_t i = 0; i < platform::GameAnalyticsClient::MAX_WAITING + 3; ++i)
        client.newEvent("design", "{}");
    EXPECT_EQ(client.waiting(), platform::GameAnalyticsClient::MAX_WAITING);
    int out = 0;
    client.setSink([&](const std::string&) { ++out; });
    // Set before the start, because a successful start would otherwise release the waiting events
    // to the sink.
    client.setNoSend(true);
    EXPECT_TRUE(client.start("k", "s", "b", "u", std::string("given")));
    EXPECT_EQ(client.sessionId(), "given");
    EXPECT_EQ(out, 0) << "no-send keeps everything back";
    // The search includes the quotes, since a bare k would also match ordinary words in the log.
    for (const auto& line : platform.diagnostics.lines)
        EXPECT_EQ(line.find("\"k\""), std::string::npos);
}

}  // namespace
}  // namespace tulvane::testing
