// The walk-in screen in the running program: the count out of the maximum, the time to
// the next walk-in on the virtual clock, passing on a client, the list fitted to its
// marker, and a walk-in visit started from a row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/datatypes/Lang.h"
#include "play/PlayArbiter.h"
#include "play/PlayPipe.h"
#include "ui/generated/playui_Client.h"
#include "ui/generated/playui_ClientSelection.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/ClientItemRenderer.h"
#include "ui/screen/WalkInScreen.h"
#include "ui/screen/map/MapScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

class WalkInScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (HasFatalFailure()) return;
        // Walk-ins open at story position 3.
        for (int n = 1; n < UserDataObject::UNLOCK_WALKIN_STORY_STEP; ++n)
            me()->completeStoryStep(n, 3);
        PlayPipe::Get().clearUnlocks();
        // The walk-ins tip was seen: the map shows its walk-in button at once.
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_WALKINS, true);
        WalkInScreen::Show();
        game.frames(1);
    }

    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    static WalkInScreen& screen() { return *GameUiManager::Get().cached<WalkInScreen>(); }
    static const playui_Client& layout() { return *screen().layout(); }
    static orvex::PooledList& list() {
        return *layout().mc0_ClientTopCenterGroup_mcContent_mcScrollList;
    }
    static std::string countText() {
        return layout()
            .mc0_ClientTopCenterGroup_mcContent_mcTimer_mcClientNumberText_txtClientNumber->text();
    }
    static std::string timerText() {
        return layout().mc0_ClientTopCenterGroup_mcContent_mcTimer_mcTimerText_txtTimer->text();
    }
    static std::string panel() { return screen().timerAnimator().currentAnim().value_or(""); }
    static ClientItemRenderer& row(int index) {
        auto cell = std::dynamic_pointer_cast<ClientItemRenderer>(list().cellAt(index));
        EXPECT_TRUE(cell) << "no row " << index;
        return *cell;
    }
    static std::shared_ptr<ClientDataObject> listed(int index) {
        const auto* client = list().items()->at(index).as<std::shared_ptr<ClientDataObject>>();
        return client ? *client : nullptr;
    }
    static const ui_YesNoPopup& question() {
        return *GameUiManager::Get().cached<YesNoPopup>()->layout();
    }
    // Taps the pass button of the first row and answers the question.
    void passOnFirst(bool yes) {
        tap(*row(0).asset()->mc0_btnPass);
        game.frames(30);
        ASSERT_TRUE(shown<YesNoPopup>());
        const auto& group = question();
        tap(yes ? *group.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes
                : *group.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo);
        game.frames(30);
    }
};

TEST_F(WalkInScreenTest, ANewPlayerHasTenOfTenWaitingOldestFirst) {
    ASSERT_TRUE(shown<WalkInScreen>());
    EXPECT_FALSE(shown<MapScreen>());
    EXPECT_EQ(me()->level(), 1);
    EXPECT_EQ(countText(), "10/10");
    EXPECT_EQ(panel(), "full");
    EXPECT_EQ(timerText(), "");
    // The first show made the records the count holds.
    ASSERT_EQ(ClientDataObject::GetAllWalkIns().size(), 10u);
    ASSERT_EQ(list().items()->count(), 10);
    for (int i = 1; i < 10; ++i)
        EXPECT_LT(Lang::ToNumber(listed(i - 1)->fieldKey()), Lang::ToNumber(listed(i)->fieldKey()));

    const auto client = listed(0);
    auto& first = row(0);
    EXPECT_EQ(first.client(), client);
    EXPECT_TRUE(first.enabled());
    EXPECT_EQ(first.asset()->mc0_btnClient_mcContent_txtName->text(), client->name());
    EXPECT_EQ(first.asset()->mc0_btnClient_mcContent_txtDescription->text(), client->description());
    EXPECT_EQ(first.asset()->mc0_btnClient_mcContent_mcGameTypeIcon->currentLabel(),
              client->playType());
    EXPECT_EQ(first.asset()->mc0_btnClient_mcContent_mcImage->url(), client->imageUrl());
    EXPECT_FALSE(list().snapToPages());
}

TEST_F(WalkInScreenTest, TheListReachesDownToItsMarker) {
    ASSERT_EQ(screen().listAssets().size(), 1u);
    EXPECT_EQ(screen().listAssets()[0].get(), &list());
    const double bottom = list().localToGlobal({0, list().height()}).y;
    const double marker =
        layout().mc0_BottomHudTopLocatorGroup_mcClientListBottom->localToGlobal({0, 0}).y;
    EXPECT_NEAR(bottom, marker, 0.5);
}

// The session's clock runs on from the pass to the screen's next once-a-second refresh,
// which may fall just after a second's turn: the countdown reads up to two seconds less.
bool StartsAtTenMinutes(const std::string& text) {
    return text == "10:00 until next" || text == "9:59 until next" || text == "9:58 until next";
}

TEST_F(WalkInScreenTest, PassingOnAClientAtTheMaximumStartsTheTenMinuteTimer) {
    const auto gone = listed(0);
    passOnFirst(true);
    EXPECT_EQ(ClientDataObject::GetAllWalkIns().size(), 9u);
    EXPECT_EQ(list().items()->count(), 9);
    EXPECT_NE(listed(0), gone);
    EXPECT_EQ(me()->numWalkIns(), 9);
    // The countdown started at the pass, a fraction of a second ago.
    const std::string started = me()->walkInTimeString();
    EXPECT_TRUE(StartsAtTenMinutes(started)) << started;

    // The next refresh: the panel leaves "full" and the countdown starts at ten minutes.
    ASSERT_TRUE(game.runUntil([] { return panel() == "timerIn"; }, 120));
    EXPECT_EQ(countText(), "9/10");
    EXPECT_EQ(timerText(), me()->walkInTimeString());
    EXPECT_TRUE(StartsAtTenMinutes(timerText())) << timerText();

    // On the virtual clock: a minute later, nine minutes left.
    game.frames(60 * 10, 100);
    EXPECT_EQ(timerText(), me()->walkInTimeString());
    EXPECT_EQ(timerText().substr(0, 2), "8:");
    EXPECT_NE(timerText().find(" until next"), std::string::npos);

    // Passing on one below the maximum leaves the countdown running.
    const std::string before = me()->walkInTimeString();
    passOnFirst(true);
    EXPECT_EQ(me()->numWalkIns(), 8);
    EXPECT_EQ(me()->walkInTimeString().substr(0, 2), before.substr(0, 2));

    // Ten minutes after the first pass one walk-in is back: a new record joins the end of
    // the list (made by the screen's next once-a-second top-up, which may come a frame
    // after the count shows).
    ASSERT_TRUE(game.runUntil([] { return countText() == "9/10"; }, 10 * 60 * 10, 100));
    ASSERT_TRUE(game.runUntil([] { return list().items()->count() == 9; }, 20, 100));
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(Lang::ToNumber(listed(i)->fieldKey()), Lang::ToNumber(listed(8)->fieldKey()));
    EXPECT_EQ(panel(), "timerIn");

    // Ten more and the count is full: the panel plays "timerOut" and the text empties.
    ASSERT_TRUE(game.runUntil([] { return countText() == "10/10"; }, 10 * 60 * 11, 100));
    EXPECT_EQ(panel(), "timerOut");
    EXPECT_EQ(timerText(), "");
    EXPECT_EQ(list().items()->count(), 10);
}

TEST_F(WalkInScreenTest, AnsweringNoChangesNothing) {
    const auto first = listed(0);
    passOnFirst(false);
    EXPECT_EQ(me()->numWalkIns(), 10);
    EXPECT_EQ(list().items()->count(), 10);
    EXPECT_EQ(listed(0), first);
    game.frames(70);
    EXPECT_EQ(panel(), "full");
    EXPECT_EQ(timerText(), "");
}

TEST_F(WalkInScreenTest, ARowStartsAWalkInVisit) {
    const auto client = listed(0);
    tap(*row(0).asset()->mc0_btnClient_mcContent_txtName);
    ASSERT_TRUE(PlayPipe::Get().client().has_value());
    EXPECT_TRUE(PlayPipe::Get().client()->isWalkIn);
    EXPECT_EQ(PlayPipe::Get().client()->record, client);
    EXPECT_TRUE(PlayArbiter::Get().isInPlay());
    EXPECT_NE(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);
    // Nothing passed: the record stays until the visit ends.
    EXPECT_EQ(ClientDataObject::GetAllWalkIns().size(), 10u);
}

TEST_F(WalkInScreenTest, BackLeadsToTheMapWhoseButtonLeadsHere) {
    EXPECT_TRUE(hud().hasBackButtonCallback());
    tap(*hud().layout()->mc0_MenuHudTopLeftGroup_btnBack);
    EXPECT_TRUE(shown<MapScreen>());
    EXPECT_FALSE(shown<WalkInScreen>());
    EXPECT_FALSE(hud().hasBackButtonCallback());

    auto& map = *GameUiManager::Get().cached<MapScreen>();
    tap(*map.layout()->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient);
    EXPECT_TRUE(shown<WalkInScreen>());
    EXPECT_FALSE(shown<MapScreen>());
    EXPECT_EQ(countText(), "10/10");
}

}  // namespace
}  // namespace tulvane::testing
