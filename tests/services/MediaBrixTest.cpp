/*
 * Runs MediaBrix against a hosting page that records calls and a fake platform that supplies the
 * frames. Traffic is checked in both directions: what the game asks of the page lands in
 * bridge.calls, and the callables it registers there are invoked by the tests as the page would
 * invoke them. The fixture resets the singletons around each test, so kept rewards, call counts
 * and the views delay do not carry over. Tests clear bridge.calls right before the step they
 * check, because earlier ads may have left entries there.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/AsyncManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/data/StaticDataManager.h"
#include "framework/widget/promotion/MediaBrix.h"
#include "platform/fake/FakePlatform.h"
#include "platform/runtime/PageBridge.h"

using namespace tulvane;

namespace {

// A hosting page that records what the game asks of it.
class RecordingBridge final : public platform::PageBridge {
public:
    std::optional<std::string> call(const std::string& function,
                                    const std::vector<std::string>& arguments) override {
        // Flattens a call to one space-separated line: "f" with the arguments "a" and "b" is kept
        // as "f a b", and a call without arguments as the bare name.
        std::string line = function;
        for (const auto& a : arguments) line += " " + a;
        calls.push_back(line);
        // A filled optional, so the caller sees an answer with the text null and not a missing
        // answer.
        return "null";
    }
    void addCallback(const std::string& name, PageCallable callable) override {
        callables[name] = std::move(callable);
    }
    std::vector<std::string> calls;
    std::map<std::string, PageCallable> callables;
};

class MediaBrixTest : public ::testing::Test {
protected:
    MediaBrixTest() {
        Singleton::ResetForTests();
        // The bridge has to be in place before a test first calls ads(), because making MediaBrix
        // registers its callables with the page.
        platform::PageBridge::Install(&bridge);
        Config::IsMobile = false;
        Singleton::Init<SessionData>();
        SessionData::Get().init(Value::BagOf({{"sessionCode", "s"}, {"dev_mode", "0"}}));
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](std::string text) { logged.push_back(std::move(text)); }));
        Singleton::Init<StaticDataManager>();
    }
    // Members are destroyed only after this body, so the singletons go while bridge and logged,
    // which they may still refer to, are alive.
    ~MediaBrixTest() override {
        Singleton::ResetForTests();
        platform::PageBridge::Install(nullptr);
        Config::ResetForTests();
    }
    static MediaBrix& ads() { return MediaBrix::Get(); }

    platform::FakePlatform platform;
    RecordingBridge bridge;
    std::vector<std::string> logged;
};

TEST_F(MediaBrixTest, MakingItRegistersThePageCallables) {
    ads();
    for (const char* name :
         {"mediaBrixConfirm", "mediaBrixVerify", "mediaBrixClose", "mediaBrixRetry"})
        EXPECT_TRUE(bridge.callables.count(name)) << name;
    bridge.callables["mediaBrixRetry"]({});
    bridge.callables["mediaBrixRetry"]({});
    EXPECT_EQ(ads().callCount(), 2);
    bridge.callables["mediaBrixVerify"]({});
    EXPECT_EQ(ads().callCount(), 0);
}

TEST_F(MediaBrixTest, RewardsAdIsHeldBackWhileTheViewsDelayRuns) {
    int tickled = 0;
    ads().displayViewsAd("viewA", Callback([] {}), Callback([&] { ++tickled; }));
    EXPECT_EQ(tickled, 1) << "the game's prompt shows at once";
    EXPECT_TRUE(ads().viewsDelayActive());
    bridge.calls.clear();
    ads().displayRewardsAd("rewardA", Callback([] {}));
    EXPECT_TRUE(bridge.calls.empty());
    // Two frames of half the delay plus 1 exceed the whole delay even when the integer division
    // rounds down: for a delay of 5 they would be 3 each, 6 together.
    platform.frames(2, MediaBrix::POST_VIEWS_DELAY_MS / 2 + 1);
    EXPECT_FALSE(ads().viewsDelayActive());
    ads().displayRewardsAd("rewardA", Callback([] {}));
    ASSERT_EQ(bridge.calls.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the arguments open.
    EXPECT_EQ(bridge.calls[0].rfind("loadMediaBrix", 0), 0u);
}

TEST_F(MediaBrixTest, RedeemingRunsOnlyAKeptReward) {
    int rewarded = 0;
    ads().displayRewardsAd("rewardA", Callback([&] { ++rewarded; }));
    EXPECT_TRUE(ads().redeemReward("rewardA"));
    EXPECT_FALSE(ads().redeemReward("other"));
    EXPECT_EQ(rewarded, 1);
    ads().displayRewardsAd("rewardB", nullptr);
    // Exactly one entry also shows that the ad with a reward and the refused id "other" logged
    // nothing.
    EXPECT_EQ(logged.size(), 1u) << "a rewards ad without reward function is a warning";
}

TEST_F(MediaBrixTest, TicklerStartsOnlyAdsWithPlainNames) {
    ads().displayViewsAd("unit_7", Callback([] {}), Callback([] {}));
    bridge.calls.clear();
    ads().onTicklerConfirm();
    // The ad name becomes the start of a script call, which is why only a plain identifier may
    // pass.
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"unit_7.init()"});
    bridge.calls.clear();
    // Joined with ".init()", this name would run a statement of its own and comment out the rest.
    ads().displayViewsAd("x;alert(1)//", Callback([] {}), Callback([] {}));
    ads().onTicklerConfirm();
    EXPECT_TRUE(bridge.calls.empty());
    for (const char* ok : {"a", "_x1", "Unit_2"}) EXPECT_TRUE(MediaBrix::IsScriptName(ok)) << ok;
    for (const char* bad : {"", "1a", "a.b", "a()", "a b"})
        EXPECT_FALSE(MediaBrix::IsScriptName(bad)) << bad;
}

TEST_F(MediaBrixTest, MobileBuildReachesNothing) {
    // Set before the first ads(), so that MediaBrix is also made under the mobile setting and
    // registers nothing that shows up as a call.
    Config::IsMobile = true;
    ads().loadAds();
    ads().displayFlexAd("flexA");
    int tickled = 0;
    ads().displayViewsAd("viewA", Callback([] {}), Callback([&] { ++tickled; }));
    EXPECT_EQ(tickled, 0);
    EXPECT_TRUE(bridge.calls.empty());
}

}  // namespace
