/*
 * Runs the ad url read through the store against a scripted server. The fixture loads four ad
 * units, connects a player and hooks a counter to the store's loaded signal. A test sets the
 * answer with serverUrls, asks for the list, and then calls sendNow, since the request stays
 * queued until a save goes out. After that the list, the counter and the recorded batches show the
 * outcome.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataFixture.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/StageManager.h"
#include "framework/data/StaticDataManager.h"
#include "framework/data/StaticDataObject.h"

namespace tulvane::testing {
namespace {

// The ad-url list of the web ads: the ids of the rewarded and view ad units go to the
// server, and its answer becomes the list, after which the ads are asked to load.
class AdUrlListTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        Singleton::Init<AssetManager>();
        Singleton::Init<StaticDataManager>();
        auto document = std::make_shared<pugi::xml_document>();
        // Two units have a type that belongs in the request; the flex one and the one with no type
        // are there to be left out.
        ASSERT_TRUE(document->load_string(R"(<datalist>
            <data id="rescue" type="reward"/>
            <data id="banner" type="flex"/>
            <data id="spot" type="view"/>
            <data id="untyped"/>
        </datalist>)"));
        StaticDataManager::Get().loadIndividualXML(StaticDataManager::MEDIABRIX, "mediaBrix.xml",
                                                   StaticDataObject::Factory<StaticDataObject>(),
                                                   document);
        ASSERT_EQ(StaticDataManager::Get().getMediaBrix().size(), 4u);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        ASSERT_TRUE(handled.empty()) << handled.front();
        connect();
        newPlayer();
        store().setAdUrlsLoadedHook(Callback([this] { ++adsLoaded; }));
    }
    // The urls the server answers to the read, to every batch.
    void serverUrls(const Value& urls) {
        // The urls are captured by value because the script runs after this function has returned.
        script([urls](const Value& batch) {
            const Value list = Entries(batch);
            for (const auto& [id, action] : *batch.asBag())
                if (action["type"].asText() == "GetMediaBrixUrls")
                    list.set(id, Value::BagOf({{"data", urls}}));
            // The read's entry replaces the one under its id, while the other actions of the batch
            // keep what Entries gave them.
            return Answer(Value::BagOf({{"actionReturnList", list}}));
        });
    }
    void sendNow() {
        store().triggerSaveNow();
        frames(1);
        settle();
    }
    // Gives the first read in sending order, or an empty Value when none was sent.
    Value sentRead() const {
        for (const Value& batch : batches())
            for (const Value& action : ActionsOf(batch))
                if (action["type"].asText() == "GetMediaBrixUrls") return action;
        return Value();
    }

    int adsLoaded = 0;
};

TEST_F(AdUrlListTest, TheAnswerBecomesTheListAndTheAdsLoad) {
    serverUrls(
        Value::BagOf({{"rescue", "https://ads.example/r"}, {"spot", "https://ads.example/v"}}));
    store().loadMediaBrixUrls();
    EXPECT_EQ(store().getMediaBrixUrlList(), nullptr);
    // A lookup before the first answer gives null, so callers need not check for the list first.
    EXPECT_TRUE(store().getMediaBrixUrlString("rescue").isNull()) << "no list yet";
    sendNow();

    EXPECT_EQ(Json(sentRead()["adIds"]), R"(["rescue","spot"])") << "reward and view units only";
    ASSERT_NE(store().getMediaBrixUrlList(), nullptr);
    EXPECT_EQ(store().getMediaBrixUrlString("rescue"), Value("https://ads.example/r"));
    EXPECT_EQ(store().getMediaBrixUrlString("spot"), Value("https://ads.example/v"));
    EXPECT_TRUE(store().getMediaBrixUrlString("banner").isNull()) << "an ad the list lacks";
    EXPECT_EQ(adsLoaded, 1);
}

TEST_F(AdUrlListTest, ALaterAnswerReplacesTheListAndAResetDropsIt) {
    serverUrls(Value::BagOf({{"rescue", "https://ads.example/r"}}));
    store().loadMediaBrixUrls();
    sendNow();
    // The second answer leaves out rescue on purpose: merging the answers would keep its old url
    // and fail the null check below.
    serverUrls(Value::BagOf({{"spot", "https://ads.example/v2"}}));
    store().loadMediaBrixUrls();
    sendNow();
    EXPECT_TRUE(store().getMediaBrixUrlString("rescue").isNull());
    EXPECT_EQ(store().getMediaBrixUrlString("spot"), Value("https://ads.example/v2"));
    // The hook stays in place after it has fired, so two answers count 1 + 1.
    EXPECT_EQ(adsLoaded, 2);

    store().reset();
    EXPECT_EQ(store().getMediaBrixUrlList(), nullptr);
}

}  // namespace
}  // namespace tulvane::testing
