// The rewards tab and the reward detail in the running program in local mode: the
// offers in the order of their ids as text, the cells' texts, picking an offer and
// coming back to the same place of the list, the purchase's roads (too few points, the
// terms first, a code bought), the vendor links through the checked link-outs and the
// description's fades around popups.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/manager/GameStaticDataManager.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/graphics/ui_mobile/HTMLTextField.h"
#include "platform/display/NativeAlert.h"
#include "platform/runtime/UrlOpener.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_RewardDetail.h"
#include "ui/generated/ui_RewardSelection.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardItemRenderer.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

using Reward = std::shared_ptr<RewardStaticDataObject>;

class RecordingOpener final : public platform::UrlOpener {
public:
    bool openAccepted(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Rows added to the shipped catalogue file of a table.
void AddRows(const std::string& key, const std::string& file, StaticRowFactory factory,
             const std::vector<std::vector<std::pair<const char*, const char*>>>& rows) {
    auto document = std::make_shared<pugi::xml_document>();
    const auto path = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / file;
    ASSERT_TRUE(document->load_file(path.c_str()));
    auto list = document->child("datalist");
    for (const auto& row : rows) {
        auto data = list.append_child("data");
        for (const auto& [name, value] : row) data.append_attribute(name) = value;
    }
    StaticDataManager::Get().loadIndividualXML(key, key, std::move(factory), document);
}

class RewardScreenTest : public MenuTest {
protected:
    // Names of 24 and 25 characters.
    static inline const std::string NAME_24 = "Twenty Four Letters Here";
    static inline const std::string NAME_25 = "Twenty Five Letters Here!";

    void SetUp() override {
        MenuTest::SetUp();
        if (HasFatalFailure()) return;
        platform::UrlOpener::Install(&opener);
        AddRows(VendorStaticDataObject::KEY, "vendors.xml",
                StaticDataObject::Factory<VendorStaticDataObject>(),
                {{{"id", "901"}, {"name", NAME_24.c_str()}, {"city", "Rivermouth"}},
                 {{"id", "902"},
                  {"name", NAME_25.c_str()},
                  {"website", "javascript:alert(1)"},
                  {"email", "a@b.example?cc=everyone@example.com"}}});
        AddRows(RewardStaticDataObject::KEY, "rewards.xml",
                StaticDataObject::Factory<RewardStaticDataObject>(),
                {{{"id", "100"}, {"vendorId", "901"}, {"cost", "250"}, {"discount", "99"}},
                 {{"id", "25"}, {"vendorId", "902"}, {"cost", "75"}, {"discount", "30"}},
                 {{"id", "9"}, {"vendorId", "101"}, {"cost", "60"}, {"discount", "15"}},
                 {{"id", "50"}, {"vendorId", "101"}, {"cost", "10"}, {"discount", "100"}}});
        game.frames(1);
        ASSERT_NE(RewardStaticDataObject::Get("100"), nullptr);
        // The reward-points tip was seen: the tab opens without it.
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, true);
    }
    void TearDown() override { platform::UrlOpener::Install(nullptr); }

    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    static RewardScreen& screen() { return *GameUiManager::Get().cached<RewardScreen>(); }
    static RewardDetailScreen& detail() {
        return *GameUiManager::Get().cached<RewardDetailScreen>();
    }
    static orvex::PooledList& list() {
        return *screen().layout()->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    }
    static Reward listed(int index) {
        const auto* reward = list().items()->at(index).as<Reward>();
        return reward ? *reward : nullptr;
    }
    static std::vector<std::string> listedIds() {
        std::vector<std::string> ids;
        for (int i = 0; i < list().items()->count(); ++i) ids.push_back(listed(i)->id());
        return ids;
    }
    static RewardItemRenderer* row(int index) {
        return dynamic_cast<RewardItemRenderer*>(list().cellAt(index).get());
    }
    static const ui_RewardDetail& detailLayout() { return *detail().layout(); }
    static double descriptionAlpha() {
        return detailLayout()
            .mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText->alpha();
    }
    static const loadingScreen_MessagePopup& message() {
        return *GameUiManager::Get().cached<MessagePopup>()->layout();
    }
    static std::string messageTitle() {
        return message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text();
    }
    static std::string messageText() {
        return message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text();
    }
    void openList() {
        hud().gotoTab(MenuHud::TAB_REWARD_POINTS);
        RewardScreen::Show();
        game.frames(2);
    }
    void openDetail(const std::string& id) {
        RewardDetailScreen::Show(RewardStaticDataObject::Get(id));
        game.frames(2);
    }
    void tapPurchase() {
        tap(*detailLayout().mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase);
        game.frames(2);
    }
    void closeMessage() {
        tap(*message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
        game.frames(60);
    }
    void setPoints(int points) {
        const int have = me()->cash();
        if (points > have) me()->addCash(points - have, true, "test");
        if (points < have) me()->spendCash(have - points, "test");
        ASSERT_EQ(me()->cash(), points);
    }

    RecordingOpener opener;
};

TEST_F(RewardScreenTest, OffersAreInTheOrderOfTheirIdsAsTextWithoutWholeDiscounts) {
    openList();
    ASSERT_TRUE(shown<RewardScreen>());
    // "50" gives 100 percent and is not offered; 99 percent is.
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"100", "25", "9", "r1", "r2", "r3", "r4", "r5",
                                                     "r6", "r7", "r8"}));
    EXPECT_FALSE(list().snapToPages());
    EXPECT_FALSE(hud().hasBackButtonCallback());
}

}  // namespace
}  // namespace tulvane::testing
