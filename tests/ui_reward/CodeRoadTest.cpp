// The rewards tab played by taps alone in the running program: an offer bought through
// the terms, its code, the way back to the list, the history and the refund.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_PurchasedRewards.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/popup/MessagePopup.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/FirstTimePurchase.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardHistoryScreen.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

class CodeRoadTest : public MenuTest {
protected:
    // Taps what the path names and lets the screens settle.
    void tapAndSettle(std::string_view path) {
        ASSERT_TRUE(game.tapOn(path)) << path;
        game.frames(40);
    }
    // Taps the row of a list that shows the item at the index.
    void tapRow(orvex::PooledList& list, int index) {
        const auto cell = list.cellAt(index);
        ASSERT_TRUE(cell) << "no row " << index;
        tap(*cell);
        game.frames(40);
    }
    static std::string messageTitle() {
        return GameUiManager::Get()
            .cached<MessagePopup>()
            ->layout()
            ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text();
    }
};

TEST_F(CodeRoadTest, AnOfferIsBoughtThroughTheTermsAndRefundedFromTheHistory) {
    // The reward-points tip was seen: the list opens without it.
    UserDataObject::Me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, true);
    const auto reward = RewardStaticDataObject::Get("r1");
    ASSERT_TRUE(reward);
    UserDataObject::Me()->addCash(reward->price(), true, "test");

    tapAndSettle("mcTabs/btnRewards");
    ASSERT_TRUE(shown<RewardScreen>());
    // The first row is the offer with the lowest id as text.
    tapRow(*GameUiManager::Get()
                .cached<RewardScreen>()
                ->layout()
                ->mc0_RewardsTopCenterGroup_mcContent_mcScrollList,
           0);
    ASSERT_TRUE(shown<RewardDetailScreen>());
    ASSERT_EQ(GameUiManager::Get().cached<RewardDetailScreen>()->reward(), reward);
    tapAndSettle("btnPurchase");
    ASSERT_TRUE(shown<FirstTimePurchase>());
    tapAndSettle("btnAgree");
    tapAndSettle("btnConfirm");
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    EXPECT_FALSE(game.shows("btnRefund"));
    EXPECT_EQ(game.textOf("txtPromoCodeValue").value_or(""), "inffwews359");
    EXPECT_EQ(UserDataObject::Me()->cash(), 0);

    tapAndSettle("btnBack");
    ASSERT_TRUE(shown<RewardScreen>());
    tapAndSettle("btnPurchased");
    ASSERT_TRUE(shown<RewardHistoryScreen>());
    tapRow(*GameUiManager::Get()
                .cached<RewardHistoryScreen>()
                ->layout()
                ->mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList,
           0);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    ASSERT_TRUE(game.shows("btnRefund"));
    tapAndSettle("btnRefund");
    ASSERT_TRUE(shown<MessagePopup>());
    EXPECT_EQ(messageTitle(), "Success");
    EXPECT_TRUE(shown<RewardHistoryScreen>());
    EXPECT_EQ(UserDataObject::Me()->cash(), reward->price());
    EXPECT_EQ(game.textOf("txtEmptyTip").value_or(""), "No available rewards");
}

}  // namespace
}  // namespace tulvane::testing
