/*
 * Loads the shipped data files through the data manager and checks what a caller can observe while
 * that runs and once it is done. The tests call load(), which copies the files into the temporary
 * bundle, starts the load and turns the main loop until the completion callback comes. The
 * callbacks record what they see in members of the fixture, and the tests read these afterwards.
 * load() only appends to the arrivals, so a test that loads twice clears them in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/datatypes/Lang.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

namespace {

class StaticDataLoadTest : public tulvane::testing::StaticDataTest {
protected:
    struct Arrival {
        std::string key;
        double progress;
    };
    // A full load of the shipped data, with every file's arrival and the progress then.
    bool load() {
        putSampleData();
        bool loaded = false;
        // The string is looked up inside the callback: a lookup after turnUntil would also pass if
        // the strings came later than the call.
        manager().loadData(Callback([this, &loaded] {
                               loaded = true;
                               stringsAtCallback = StringManager::getString("shared.yes").asText();
                           }),
                           Callback([this](std::string key) {
                               // Progress is read at the moment of arrival and already counts the
                               // arriving file, so the first of 11 files reads 1/11 and not 0.
                               arrivals.push_back({key, manager().progress()});
                           }));
        // Read before the loop has turned once, so it must still be 0.
        progressAtStart = manager().progress();
        return turnUntil([&loaded] { return loaded; });
    }

    std::vector<Arrival> arrivals;
    // Starts at a value progress does not take at the start, so a 0 can only come from load().
    double progressAtStart = -1;
    std::string stringsAtCallback;
};

const std::vector<std::string> kServerModeFiles = {
    "strings", "assets",   "premium", "sounds",          "products", "client",
    "story",   "location", "quote",   "categorygrammar", "requests"};
// Added to the other eleven in local mode only, which makes 17.
const std::vector<std::string> kCatalogueFiles = {"category", "slot", "tag",
                                                  "reward",   "item", "vendor"};

TEST_F(StaticDataLoadTest, ProgressStepsThroughEveryFileOfTheTable) {
    struct Case {
        bool local;
        std::size_t files;
    };
    for (const Case c : {Case{false, 11}, Case{true, 17}}) {
        SCOPED_TRACE(c.local ? "local mode" : "with a server");
        // Each case needs fresh singletons within one test. IsLocal is set after SetUp because
        // SetUp turns it on.
        TearDown();
        SetUp();
        Config::IsLocal = c.local;
        arrivals.clear();
        ASSERT_TRUE(load());
        EXPECT_EQ(progressAtStart, 0);
        std::vector<std::string> expected = kServerModeFiles;
        if (c.local)
            expected.insert(expected.end(), kCatalogueFiles.begin(), kCatalogueFiles.end());
        std::vector<std::string> keys;
        std::vector<double> steps, expectedSteps;
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
            keys.push_back(arrivals[i].key);
            steps.push_back(arrivals[i].progress);
            expectedSteps.push_back(static_cast<double>(i + 1) / c.files);
        }
        // Files may arrive in any order, but the progress steps may not.
        EXPECT_THAT(keys, UnorderedElementsAreArray(expected));
        EXPECT_THAT(steps, ElementsAreArray(expectedSteps));
        EXPECT_TRUE(manager().isLoadingComplete());
        EXPECT_EQ(manager().getDataObjectList("item") != nullptr, c.local);
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(handled.empty()) << handled.front();
    }
}

TEST_F(StaticDataLoadTest, TheStringTableIsInPlaceWhenTheCallerHears) {
    ASSERT_TRUE(load());
    EXPECT_EQ(stringsAtCallback, "Yes");
    EXPECT_EQ(StringManager::getString("popups.outOfProposalsTitle"), Value("Out of Proposals"));
}

TEST_F(StaticDataLoadTest, DocumentFilesAreReadAsTheyStand) {
    ASSERT_TRUE(load());
    EXPECT_EQ(manager().getAssets().size(), 9u);  // three packages and six fonts
    EXPECT_STREQ(manager().getSoundById("music").attribute("url").value(), "sound/MUS_Bubbles.wav");
    const pugi::xml_node request = manager().getRequestData("giftRewardPoints");
    EXPECT_STREQ(request.child("message").text().get(),
                 "__N__ just sent you some reward points. Play Tulvane to collect it!");
    EXPECT_FALSE(manager().getRequestData("nothing"));
    EXPECT_FALSE(manager().hasVersionData());
    EXPECT_FALSE(manager().getVersionData("xml/story.xml"));
}

// Every boot loads the files again: new row objects replace the old by id, and a row
// fetched before still answers.
TEST_F(StaticDataLoadTest, ALoadAfterARestartMakesNewRows) {
    ASSERT_TRUE(load());
    const auto before = StoryStaticDataObject::Get(1);
    ASSERT_NE(before, nullptr);
    ASSERT_FALSE(manager().getDataObjectList("location")->empty());
    // A weak pointer, so that the test itself does not keep the old row alive.
    const std::weak_ptr<StaticDataObject> location =
        manager().getDataObjectList("location")->begin()->second;
    AssetManager::Get().reset();
    arrivals.clear();
    ASSERT_TRUE(load());
    const auto after = StoryStaticDataObject::Get(1);
    // The old row is still held here, so its address cannot have been reused and the comparison
    // means a new object.
    EXPECT_NE(after, before);
    EXPECT_EQ(before->playType(), "proposal");
    EXPECT_EQ(after->playType(), "proposal");
    EXPECT_TRUE(location.expired()) << "a replaced row that nobody holds is let go";
}

}  // namespace
