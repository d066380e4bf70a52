// The road of a whole visit on the real screens, headless: the story cut-scene, the play
// loading screen, the speed game's panels played by taps, the result popup, the end
// scene of the location and the way back to the map; a walk-in quit from the pause
// menu; and the visit ended twice (Quit while the result shows, then Close). The
// session owner runs with the views of the start-up, the player's own records and the
// catalogue of the sample data; the story map and the menu are stood in for by the
// shell's menu entry, which the test counts.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "comm/GameActionManager.h"
#include "controller/Arbiter.h"
#include "controller/PlaySessionScreens.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/persistent/ClientDataObject.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/PlayDataStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/comm/AMFManager.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/AsyncManager.h"
#include "framework/graphics/FullScreen.h"
#include "play/StaticPlayCatalogue.h"
#include "play/UserPlayPlayer.h"
#include "play/speed/SpeedController.h"
#include "play/ui/ClientRig.h"
#include "play/ui/ClientUI.h"
#include "play/ui/CutsceneScreen.h"
#include "play/ui/PlayHud.h"
#include "play/ui/PlayLoadingScreen.h"
#include "play/ui/PlayMenu.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/ProposalPlayViews.h"
#include "play/ui/SpeedPlayViews.h"
#include "play/ui/SpeedProductResults.h"
#include "play_ui/VisitScreensWorld.h"
#include "ui/GameShell.h"
#include "ui/generated/playui_GameResult.h"
#include "ui/generated/playui_PlayHud.h"
#include "ui/generated/playui_PlayMenuPopup.h"
#include "ui/generated/playui_SpeedGameResult.h"
#include "ui/generated/playui_StoryCutScene.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"
#include "ui/popup/DailyBonusPopup.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/map/MapScreen.h"

namespace tulvane::testing {
namespace {

class CountingShell final : public GameShell {
public:
    void enterMainMenu(bool walkIn) override { menus.push_back(walkIn); }
    void reboot() override {}
    bool isLoaded() const override { return true; }
    std::vector<bool> menus;
};

class VisitRoadTest : public VisitScreensTest {
protected:
    void SetUp() override {
        VisitScreensTest::SetUp();
        GameShell::Set(&shell);
        loadPackages();
        FullScreen::Get().init(platform.stage);
        Singleton::Init<AssetManager>();
        Singleton::Init<GameStaticDataManager>();
        rows<ClientStaticDataObject>("clients.xml");
        rows<StoryStaticDataObject>("story.xml");
        rows<LocationStaticDataObject>("location.xml");
        rows<QuoteStaticDataObject>("quotes.xml");
        rows<PlayDataStaticDataObject>("playdata.xml");
        rows<CategoryStaticDataObject>("categories.xml");
        rows<SlotStaticDataObject>("slots.xml");
        rows<TagStaticDataObject>("tags.xml");
        rows<VendorStaticDataObject>("vendors.xml");
        rows<ItemStaticDataObject>("items.xml");
        // As the start-up connects them.
        UserDataObject::SetPlayHandOver(
            {[](std::int32_t order) { PlayPipe::Get().setJustUnlockedLocation(order); },
             [](std::int32_t position) { PlayPipe::Get().setJustFinishedStep(position); },
             [](std::int32_t order) { PlayPipe::Get().setJustFinishedLocation(order); }});
        PlayArbiter::Get().setup(
            {&sessionScreens, &proposalViews, &speedViews, &records, &staticCatalogue, &loader});
        tipsSeen();
    }
    // The mini-games' first-time tips (the shell's) seen before: the visits start at once.
    static void tipsSeen() {
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_PROPOSAL_GAME, true);
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_SPEED_GAME, true);
    }
    void TearDown() override {
        UserDataObject::SetPlayHandOver({});
        GameShell::Set(nullptr);
        VisitScreensTest::TearDown();
    }
    // The boot package, the layout packages and every client's character, as the
    // start-up loads them (the play package and the first client's again).
    static void loadPackages() {
        namespace fs = std::filesystem;
        StfManager::Get().loadEmbeddedStf("loadingScreen_stf",
                                          Read(fs::path(TULVANE_STF_DIR) / "loadingScreen.stf"));
        for (const auto& entry : fs::directory_iterator(TULVANE_PACKAGE_DIR)) {
            if (entry.path().extension() != ".stf") continue;
            const std::string stem = entry.path().stem().string();
            if (StfManager::Get().isLoaded(stem) || StfManager::Get().isLoaded(stem + "_stf"))
                continue;
            const bool character = stem.rfind("client", 0) == 0;
            StfManager::Get().loadEmbeddedStf(character ? stem : stem + "_stf", Read(entry.path()));
        }
    }
    template <class Row>
    static void rows(const std::string& file) {
        auto document = std::make_shared<pugi::xml_document>();
        const auto path = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / file;
        ASSERT_TRUE(document->load_file(path.c_str())) << path;
        StaticDataManager::Get().loadIndividualXML(Row::KEY, Row::KEY,
                                                   StaticDataObject::Factory<Row>(), document);
    }

    // The story client of a step, as the map hands it over.
    static void handOverStep(std::int32_t step, std::vector<std::string> categories) {
        const auto story = StoryStaticDataObject::Get(step);
        PlayClient client;
        client.id = "story" + std::to_string(step);
        client.type = story->client()->id();
        client.asset = story->client()->asset();
        client.assetUrl = story->client()->assetUrl();
        client.mapPosition = step;
        client.playType = story->playType();
        client.playDifficulty = story->difficulty();
        client.categories = std::move(categories);
        PlayPipe::Get().setClient(client);
    }
    bool until(const std::function<bool()>& done, int most = 2400) {
        for (int i = 0; i < most && !done(); ++i) frames(1);
        return done();
    }
    static PlayArbiter::Phase phase() { return PlayArbiter::Get().phase(); }
    static SpeedController* speed() {
        return dynamic_cast<SpeedController*>(PlayArbiter::Get().playController());
    }
    // A tap on the first listed product that carries (or lacks) the round's wanted tag.
    void pickProduct(bool right) {
        auto& list = ProductListWidget::Get().itemList();
        const auto& data = list.listData();
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto tags = data[i]->tags();
            const bool carries =
                std::find(tags.begin(), tags.end(), speed()->wantedTag()) != tags.end();
            if (carries != right) continue;
            list.list()->setSelectedIndex(static_cast<int>(i));
            return;
        }
        FAIL() << "no product " << (right ? "with " : "without ") << speed()->wantedTag();
    }
    void continueProductResult() {
        tapOn(*SpeedProductResults::Get()
                   .layout()
                   ->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnContinue);
    }
    // One round: the clock run down below `secondsLeft`, then the right product.
    void playRound(double secondsLeft) {
        ASSERT_TRUE(
            until([] { return speed() && speed()->state() == SpeedController::STATE_PLAY; }));
        ASSERT_TRUE(until([&] { return speed()->timeLeft() < secondsLeft; }));
        ASSERT_NO_FATAL_FAILURE(pickProduct(true));
        ASSERT_EQ(speed()->state(), SpeedController::STATE_GUESSED);
        frames(24);
        ASSERT_NO_FATAL_FAILURE(continueProductResult());
    }
    playui_StoryCutScene& cutscene() { return *CutsceneScreen::Get().layout(); }
    playui_GameResult& result() { return *PlayResult::Get().layout(); }
    bool shown(GpuUiComponent& component) {
        return component.visible() && component.asset()->parent();
    }

    CountingShell shell;
    PlaySessionScreens sessionScreens;
    ProposalPlayViews proposalViews;
    SpeedPlayViews speedViews;
    UserPlayPlayer records;
    StaticPlayCatalogue staticCatalogue;
};

TEST_F(VisitRoadTest, AStoryStepFromItsSceneThroughTheVisitToTheEndOfTheLocationAndTheMap) {
    // Step 2 of the first location: a speed visit for flowers and a cake. The map has
    // loaded its scene: the menu HUD leaves as the scene comes.
    MenuHud::Show();
    MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
    handOverStep(2, {"flower", "cake"});
    CutsceneScreen::Show(false);
    EXPECT_FALSE(shown(MenuHud::Get()));
    EXPECT_EQ(CutsceneScreen::Get().mode(), CutsceneScreen::Mode::Scene);
    frames(12);
    saveGolden("road-1-scene");
    tapOn(*cutscene().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnContinue);
    frames(12);
    EXPECT_FALSE(shown(CutsceneScreen::Get()));
    ASSERT_EQ(phase(), PlayArbiter::Phase::Loading);
    EXPECT_TRUE(shown(PlayLoadingScreen::Get()));
    saveGolden("road-2-loading");

    loader.arriveAll();
    ASSERT_TRUE(until([] { return phase() == PlayArbiter::Phase::Playing; }));
    EXPECT_FALSE(shown(PlayLoadingScreen::Get()));
    EXPECT_TRUE(shown(ClientUI::Get()));
    EXPECT_TRUE(shown(PlayHud::Get()));
    ASSERT_NE(speed(), nullptr);

    // Both rounds won late: every round done with under 40 % of the time left, 3 hearts.
    ASSERT_NO_FATAL_FAILURE(playRound(8));
    saveGolden("road-3-speed-round");
    ASSERT_NO_FATAL_FAILURE(playRound(4));
    ASSERT_TRUE(until([] { return phase() == PlayArbiter::Phase::Result; }));

    // The result: 3 hearts, the gift waits for its tap, then 24 xp counted over 2 s.
    auto& popup = PlayResult::Get();
    EXPECT_TRUE(shown(popup));
    EXPECT_EQ(result().mc0_GameResultCenterGroup_mcContent_mcResultTItle1->currentLabel(),
              "success");
    ASSERT_TRUE(until([&] { return popup.giftWaiting(); }));
    const auto& hearts = *result().mc0_GameResultCenterGroup_mcContent_mcHearts;
    EXPECT_EQ(hearts.currentLabel(), "heart3InEnd");
    saveGolden("road-4-result-gift");
    tapOn(*result().mc0_GameResultCenterGroup_mcContent_mcGiftBox_btnGiftBox);
    EXPECT_FALSE(popup.giftWaiting());
    ASSERT_TRUE(until([&] {
        return result().mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtXp->text() == "+24";
    }));
    EXPECT_EQ(result().mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtPoints->text(), "80");
    ASSERT_TRUE(until([&] {
        const auto& content = *result().mc0_GameResultCenterGroup_mcContent;
        return content.currentLabel() == "buttonIn" && !content.isPlaying();
    }));
    saveGolden("road-5-result-done");
    // Paid once, and the step and the location recorded.
    EXPECT_EQ(me()->xp(), 24);
    EXPECT_EQ(me()->cash(), 80);
    EXPECT_EQ(me()->getStoryScore(2), 3);
    EXPECT_EQ(PlayPipe::Get().justFinishedLocation(), 1);

    // Close, then 0.6 s later the location's end scene, without Back.
    tapOn(*result().mc0_GameResultCenterGroup_mcContent_btnClose);
    EXPECT_FALSE(shown(popup));
    frames(12);
    EXPECT_FALSE(shown(CutsceneScreen::Get()));
    frames(4);
    ASSERT_TRUE(shown(CutsceneScreen::Get()));
    EXPECT_TRUE(CutsceneScreen::Get().endGame());
    EXPECT_FALSE(cutscene().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack->visible());
    EXPECT_FALSE(shown(ClientUI::Get()));
    EXPECT_FALSE(shown(PlayHud::Get()));
    EXPECT_EQ(phase(), PlayArbiter::Phase::Idle);
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    frames(12);
    saveGolden("road-6-end-scene");
    tapOn(*cutscene().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnContinue);
    frames(12);
    saveGolden("road-7-end-narration");
    // A day later than the player's start: the daily bonus is due on the way to the map.
    SessionData::Get().setCurrentTimeStamp(SessionData::Get().currentTimeStamp() + 2 * 86400);
    tapOn(*cutscene().mc0_NarrationCenterGroup_mcContent_btnContinue);
    frames(12);
    EXPECT_FALSE(shown(CutsceneScreen::Get()));
    // The menu HUD on the story map's tab, not the menu entry with its intro tips.
    EXPECT_TRUE(shell.menus.empty());
    EXPECT_TRUE(shown(MenuHud::Get()));
    EXPECT_NE(dynamic_cast<MapScreen*>(MenuHud::Get().currentScreenInstance()), nullptr);
    // The map has taken the one-shot values it animates.
    EXPECT_EQ(PlayPipe::Get().justFinishedLocation(), -1);
    EXPECT_TRUE(shown(GameUiManager::Get().getComponent<DailyBonusPopup>()));
    EXPECT_EQ(me()->cash(), 80 + UserDataObject::DAILY_BONUS);
    EXPECT_FALSE(shown(PlayResult::Get()));
    frames(12);
    saveGolden("road-8-map");
}

// Taps on the pause menu's buttons and the result's Close while both are up.
class VisitEndTest : public VisitRoadTest {
protected:
    // A walk-in of the speed game, started and loaded.
    void beginWalkIn() {
        const auto record = ClientDataObject::CreateNewWalkIn();
        ASSERT_TRUE(record);
        PlayPipe::Get().setClient(PlayClient::Of(record));
        PlayArbiter::Get().start();
        loader.arriveAll();
        ASSERT_TRUE(until([] { return phase() == PlayArbiter::Phase::Playing; }));
    }
    void openPauseMenu() {
        frames(12);
        tapOn(*PlayHud::Get().layout()->mc0_PlayHudTopRightGroup_mcContent_btnMenu);
        ASSERT_TRUE(shown(PlayMenu::Get()));
        frames(12);
    }
    void tapQuit() {
        tapOn(*PlayMenu::Get()
                   .layout()
                   ->mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnQuit);
    }
};

TEST_F(VisitEndTest, AWalkInQuitFromThePauseMenuPaysNothingAndUsesTheWalkInOnce) {
    const std::int32_t walkIns = me()->numWalkIns();
    ASSERT_NO_FATAL_FAILURE(beginWalkIn());
    ASSERT_NO_FATAL_FAILURE(openPauseMenu());
    saveGolden("walkin-pause-menu");
    tapQuit();
    tapQuit();
    EXPECT_EQ(phase(), PlayArbiter::Phase::Leaving);
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    frames(12);
    EXPECT_TRUE(shell.menus.empty());
    frames(4);
    EXPECT_EQ(shell.menus, std::vector<bool>{true});
    EXPECT_FALSE(shown(PlayResult::Get()));
    EXPECT_EQ(me()->numWalkIns(), walkIns - 1);
    EXPECT_EQ(me()->xp(), 0);
    EXPECT_EQ(me()->cash(), 0);
    EXPECT_FALSE(shown(ClientUI::Get()));
    EXPECT_FALSE(shown(PlayHud::Get()));
    EXPECT_FALSE(shown(PlayMenu::Get()));
    seconds(2);
    EXPECT_EQ(shell.menus.size(), 1u);
}

TEST_F(VisitEndTest, QuitWhileTheResultShowsThenCloseEndsTheVisitOnce) {
    const std::int32_t walkIns = me()->numWalkIns();
    ASSERT_NO_FATAL_FAILURE(beginWalkIn());
    PlayArbiter::Get().gameOver();
    ASSERT_EQ(phase(), PlayArbiter::Phase::Result);
    const std::int32_t xp = me()->xp(), cash = me()->cash();
    const auto close = pointOf(*result().mc0_GameResultCenterGroup_mcContent_btnClose);
    // The popup's background takes the taps meant for the HUD's menu button beneath it;
    // the pause menu is opened as that button opens it.
    frames(12);
    tapOn(*PlayHud::Get().layout()->mc0_PlayHudTopRightGroup_mcContent_btnMenu);
    EXPECT_FALSE(shown(PlayMenu::Get()));
    PlayMenu::Show();
    frames(12);
    tapQuit();
    EXPECT_EQ(phase(), PlayArbiter::Phase::Leaving);
    EXPECT_FALSE(shown(PlayResult::Get()));
    tapAt(close);
    seconds(2);
    EXPECT_EQ(shell.menus, std::vector<bool>{true});
    EXPECT_EQ(me()->numWalkIns(), walkIns - 1);
    EXPECT_EQ(me()->xp(), xp);
    EXPECT_EQ(me()->cash(), cash);
    // Nothing is left over the menu.
    for (int layer : {GameUiManager::LAYER_POPUP_OVER, GameUiManager::LAYER_TOP})
        EXPECT_EQ(GameUiManager::Get().getLayer(layer)->numChildren(), 0) << layer;
}

// A visit whose reward points take the player to 1000: the reward-points tip pops over
// the result.
TEST_F(VisitEndTest, TheRewardPointsTipPopsOverTheResultAtAThousandPoints) {
    UserDataObject::SetRewardPointsTip([] { return TutorialRewardPointsPopup::CheckShow(); });
    me()->addCash(995, true, "test");
    ASSERT_NO_FATAL_FAILURE(beginWalkIn());
    PlayArbiter::Get().gameOver();
    ASSERT_GE(me()->cash(), 1000);
    auto& tip = GameUiManager::Get().getComponent<TutorialRewardPointsPopup>();
    ASSERT_TRUE(shown(tip));
    ASSERT_TRUE(shown(PlayResult::Get()));
    const auto& layer = GameUiManager::Get().getLayer(GameUiManager::LAYER_POPUP_OVER);
    EXPECT_GT(layer->childIndex(tip.asset().get()),
              layer->childIndex(PlayResult::Get().asset().get()));
    frames(24);
    saveGolden("reward-points-tip-over-result");
    UserDataObject::SetRewardPointsTip({});
}

// The in-app restart during play drops the visit and every screen with its package;
// after the boot has loaded the packages and the player again, a new visit plays, its
// client built anew from the reloaded package.
TEST_F(VisitEndTest, ARestartDuringPlayLeavesPlayAndANewVisitWorks) {
    ASSERT_NO_FATAL_FAILURE(beginWalkIn());
    const std::string asset = PlayPipe::Get().client()->asset;
    const auto before = ClientRig::GetCachedAsset(asset, ClientRig::PART_CHARACTER);
    frames(12);

    // The managers the restart resets, as the start-up registers them.
    Singleton::Init<GameActionManager>();
    Singleton::Init<AMFManager>();
    Arbiter::Get().reboot();
    // What the restart does beside the managers: every screen killed, every package
    // unloaded.
    GameUiManager::Get().hideAll();
    GameUiManager::Get().killAll();
    StfManager::Get().unloadAll();
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);
    for (int layer = 0; layer <= GameUiManager::LAYER_TOP; ++layer)
        EXPECT_EQ(GameUiManager::Get().getLayer(layer)->numChildren(), 0) << layer;

    // The boot again: the frame loop's calls, the packages, the player.
    AsyncManager::Get().addToGameLoop();
    loadPackages();
    newPlayer();
    tipsSeen();
    GameShell::Set(&shell);
    PlayArbiter::Get().setup(
        {&sessionScreens, &proposalViews, &speedViews, &records, &staticCatalogue, &loader});

    const std::int32_t walkIns = me()->numWalkIns();
    ASSERT_NO_FATAL_FAILURE(beginWalkIn());
    EXPECT_TRUE(PlayArbiter::Get().isInPlay());
    EXPECT_TRUE(shown(ClientUI::Get()));
    EXPECT_TRUE(shown(PlayHud::Get()));
    const std::string newAsset = PlayPipe::Get().client()->asset;
    const auto after = ClientRig::GetCachedAsset(newAsset, ClientRig::PART_CHARACTER);
    ASSERT_TRUE(after);
    EXPECT_NE(after->parent(), nullptr);
    // The first client's character, built again from its reloaded package.
    const auto rebuilt = ClientRig::GetCachedAsset(asset, ClientRig::PART_CHARACTER);
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, before);
    frames(12);
    saveGolden("restart-new-visit");
    PlayArbiter::Get().exit();
    seconds(1);
    EXPECT_EQ(me()->numWalkIns(), walkIns - 1);
    EXPECT_EQ(shell.menus, std::vector<bool>{true});
}

}  // namespace
}  // namespace tulvane::testing
