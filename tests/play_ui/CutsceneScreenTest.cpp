// The story cut-scene on the play package with the shipped story rows: the narration
// of a location's first step before its scene, the button modes, the exits towards the
// visit and towards the map, and the end of a location without Back.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "data/manager/GameStaticDataManager.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "play/ui/ClientRig.h"
#include "play/ui/CutsceneScreen.h"
#include "play_ui/VisitScreensWorld.h"
#include "ui/GameShell.h"
#include "ui/generated/playui_StoryCutScene.h"

namespace tulvane::testing {
namespace {

// Keeps the walkIn flag of each enterMainMenu call in order, so one comparison covers both how
// often and how the map was entered: {false} is a single call without a walk-in, and a repeated
// exit would give {false, false}.
class CountingShell final : public GameShell {
public:
    void enterMainMenu(bool walkIn) override { menus.push_back(walkIn); }
    void reboot() override {}
    bool isLoaded() const override { return true; }
    std::vector<bool> menus;
};

class CutsceneScreenTest : public VisitScreensTest {
protected:
    using Mode = CutsceneScreen::Mode;

    // The base fixture comes first, then the shell and the three tables. The client, story and
    // location rows have to be loaded before a test calls handOver or Show, because handOver reads
    // the story row of its step.
    void SetUp() override {
        VisitScreensTest::SetUp();
        GameShell::Set(&shell);
        Singleton::Init<GameStaticDataManager>();
        rows(ClientStaticDataObject::KEY, "clients.xml",
             StaticDataObject::Factory<ClientStaticDataObject>());
        rows(StoryStaticDataObject::KEY, "story.xml",
             StaticDataObject::Factory<StoryStaticDataObject>());
        rows(LocationStaticDataObject::KEY, "location.xml",
             StaticDataObject::Factory<LocationStaticDataObject>());
    }
    // The shell is a member of this fixture and is registered by address, so the pointer is
    // cleared while the member still exists and before the base takes the rest down.
    void TearDown() override {
        GameShell::Set(nullptr);
        VisitScreensTest::TearDown();
    }
    // Loads one shipped table, with the key passed for both name arguments. A failed ASSERT leaves
    // only this helper, so SetUp goes on to the next table, but the fatal failure still keeps the
    // test body from running.
    static void rows(const std::string& key, const std::string& file, StaticRowFactory factory) {
        auto document = std::make_shared<pugi::xml_document>();
        const auto path = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / file;
        ASSERT_TRUE(document->load_file(path.c_str())) << path;
        StaticDataManager::Get().loadIndividualXML(key, key, std::move(factory), document);
    }
    // The story client of a step, as the map hands it over.
    void handOver(std::int32_t step) {
        PlayClient client = storyClient(step);
        // The step needs a row in story.xml, as the result is dereferenced directly. Play type and
        // difficulty come from that row, while the category is "cake" for whichever step is asked
        // for.
        const auto story = StoryStaticDataObject::Get(step);
        client.playType = story->playType();
        client.playDifficulty = story->difficulty();
        client.categories = {"cake"};
        PlayPipe::Get().setClient(client);
    }

    CutsceneScreen& screen() { return CutsceneScreen::Get(); }
    playui_StoryCutScene& l() { return *screen().layout(); }
    // A clip without a label gives an empty string, so a comparison with "in", "out" or "hidden"
    // fails as an ordinary expectation.
    std::string label(orvex::ConvertedClip& clip) { return clip.currentLabel().value_or(""); }
    // Scene, buttons and narration are three separate clips with their own labels, so a test
    // checks each of them beside the mode to see that they change together.
    std::string scene() { return label(*l().mc0_StoryCutSceneBottomCenterGroup_mcContent); }
    std::string buttons() { return label(*l().mc0_StoryCutSceneBottomCenterGroupTop_mcContent); }
    std::string narration() { return label(*l().mc0_NarrationCenterGroup_mcContent); }
    void tapNarrationContinue() { tapOn(*l().mc0_NarrationCenterGroup_mcContent_btnContinue); }
    void tapSceneContinue() {
        tapOn(*l().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnContinue);
    }
    void tapBack() { tapOn(*l().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack); }

    CountingShell shell;
};

TEST_F(CutsceneScreenTest, AFirstStepTellsTheNarrationFirstThenTheScene) {
    handOver(1);
    CutsceneScreen::Show(false);
    EXPECT_TRUE(GameUiManager::Get().isOnLayer(GameUiManager::LAYER_GAME, screen()));
    EXPECT_EQ(screen().mode(), Mode::Narration);
    EXPECT_EQ(narration(), "in");
    EXPECT_EQ(scene(), "hidden");
    EXPECT_EQ(buttons(), "hidden");
    EXPECT_EQ(l().mc0_NarrationCenterGroup_mcContent_mcNarrationText_txtContent->text(),
              "Emma's grandmother married in this very garden. Now it is Emma's turn.");
    // The scene's line is already filled in while its clip still stands on "hidden".
    EXPECT_EQ(
        l().mc0_StoryCutSceneBottomCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent
            ->text(),
        "Could you help me choose a cake? And flowers, of course!");
    // This is the button's own flag: it is on although the group around it is still "hidden". At
    // the end of a location the same flag is off.
    EXPECT_TRUE(l().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack->visible());
    frames(12);
    saveGolden("cutscene-narration");
    // Back and the scene's Continue do nothing before the scene is in.
    tapBack();
    tapSceneContinue();
    // Three checks for two taps: the scene's Continue would change the mode or start a visit, and
    // Back would add an entry to the menus.
    EXPECT_EQ(screen().mode(), Mode::Narration);
    EXPECT_TRUE(shell.menus.empty());
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);

    tapNarrationContinue();
    // The mode and all three labels change within the tap itself, before another frame runs: the
    // narration goes out while the scene and its buttons come in.
    EXPECT_EQ(screen().mode(), Mode::Scene);
    EXPECT_EQ(narration(), "out");
    EXPECT_EQ(scene(), "in");
    EXPECT_EQ(buttons(), "in");
    frames(12);
    saveGolden("cutscene-scene");
}

TEST_F(CutsceneScreenTest, ALaterStepOpensOnTheSceneAndContinueStartsTheVisitOnce) {
    handOver(2);
    CutsceneScreen::Show(false);
    EXPECT_EQ(screen().mode(), Mode::Scene);
    EXPECT_EQ(scene(), "in");
    EXPECT_EQ(narration(), "hidden");
    // The location's client stands in the scene, talking.
    const auto body = ClientRig::GetCachedAsset("clientEmma", ClientRig::PART_CHARACTER);
    EXPECT_EQ(body->parent(), l().mc0_StoryCutSceneBottomCenterGroup_mcContent_mcImage.get());
    EXPECT_EQ(body->currentLabel(), ClientRig::ANIM_TALK);
    frames(12);
    tapSceneContinue();
    tapSceneContinue();  // the double tap
    // The mode is None as soon as Continue is tapped, but the screen stays visible and the arbiter
    // idle until "out" has played. The visit starts only after that.
    EXPECT_EQ(screen().mode(), Mode::None);
    EXPECT_EQ(scene(), "out");
    EXPECT_TRUE(screen().visible());
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);
    frames(12);
    EXPECT_FALSE(screen().visible());
    // The scene's client has left before the visit's client comes on with the same clips.
    EXPECT_EQ(body->parent(), nullptr);
    EXPECT_NE(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);
    // One loading screen for two taps shows that the visit was started once.
    EXPECT_EQ(views.only("showLoading").size(), 1u);
    EXPECT_TRUE(shell.menus.empty());
}

TEST_F(CutsceneScreenTest, BackLeavesForTheMapWithoutAVisit) {
    handOver(2);
    CutsceneScreen::Show(false);
    frames(12);
    tapBack();
    tapBack();
    frames(12);
    EXPECT_FALSE(screen().visible());
    // Two taps on Back, one entry: the map is entered once, and not as a walk-in.
    EXPECT_EQ(shell.menus, std::vector<bool>{false});
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);
    EXPECT_TRUE(views.only("showLoading").empty());
}

TEST_F(CutsceneScreenTest, TheEndOfALocationHasNoBackAndEndsOnTheNarration) {
    // The end of a location is set up from the finished location alone, without handing over a
    // client.
    PlayPipe::Get().setJustFinishedLocation(1);
    CutsceneScreen::Show(true);
    EXPECT_FALSE(l().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack->visible());
    EXPECT_EQ(screen().mode(), Mode::Scene);
    EXPECT_EQ(
        l().mc0_StoryCutSceneBottomCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent
            ->text(),
        "Thank you! I couldn't have done it without you.");
    EXPECT_EQ(l().mc0_NarrationCenterGroup_mcContent_mcNarrationText_txtContent->text(),
              "Emma's day went without a hitch.");
    frames(12);
    saveGolden("cutscene-end-scene");
    // The hidden Back's handler is a fault.
    screen().onCutsceneBack();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("should not have a cutscene back button on endgame cutscenes"),
              std::string::npos);
    EXPECT_EQ(screen().mode(), Mode::Scene);

    // The order is the reverse of a first step: the scene's Continue leads to the narration, and
    // the narration's Continue leaves the screen.
    tapSceneContinue();
    EXPECT_EQ(screen().mode(), Mode::Narration);
    EXPECT_EQ(scene(), "out");
    EXPECT_EQ(narration(), "in");
    frames(12);
    tapNarrationContinue();
    tapNarrationContinue();
    EXPECT_EQ(screen().mode(), Mode::None);
    frames(12);
    EXPECT_FALSE(screen().visible());
    // The double tap again gives one entry, and the idle arbiter shows that this exit goes to the
    // map without starting a visit.
    EXPECT_EQ(shell.menus, std::vector<bool>{false});
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);
}

}  // namespace
}  // namespace tulvane::testing
