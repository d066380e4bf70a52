// The menu package as the build made it from its text source: every layout class
// builds from it without a warning, holds every part the menu screens reach, each of
// the kind they use, and every clip the screens play carries the labels they play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/ConvertedClip.h"
#include "orvex/ConvertedSprite.h"
#include "orvex/controls/ManualTabBar.h"
#include "orvex/controls/PooledList.h"
#include "orvex/controls/Scale9Proxy.h"
#include "orvex/controls/StageAlignSprite.h"
#include "orvex/controls/UnscaledButton.h"
#include "orvex/vell/FilterParser.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/controls/ScrollingText.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuTextLabel.h"
#include "support/ProcessState.h"
#include "support/QuotedCalls.h"
#include "ui/generated/ui_DailyBonusPopup.h"
#include "ui/generated/ui_DebugMenu.h"
#include "ui/generated/ui_FirstTimePurchase.h"
#include "ui/generated/ui_FriendSelection.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_InboxSelection.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_Planner.h"
#include "ui/generated/ui_PromoCode.h"
#include "ui/generated/ui_PurchasedRewards.h"
#include "ui/generated/ui_RewardDetail.h"
#include "ui/generated/ui_RewardSelection.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/generated/ui_SettingPopup.h"
#include "ui/generated/ui_Social.h"
#include "ui/generated/ui_Stage.h"
#include "ui/generated/ui_YesNoPopup.h"

namespace {

using tulvane::orvex::ConvertedClip;
using tulvane::orvex::MappedInstance;
using NodePtr = MappedInstance::NodePtr;

// Builds the generated layout classes from the ui package and compares them with tables of what
// the menu screens need. Layouts() maps a symbol to its maker, and the fixture builds a layout on
// first use and keeps it for the rest of the test. PARTS and PlayedLabels() list the parts and the
// labels, and the tests look these up in each layout's instance map. The last test reads the
// bitmap font files and checks the text of every field against them. The package must be loaded
// before a layout is made, which the fixture's constructor sees to.
template <class Layout>
std::shared_ptr<MappedInstance> Make() {
    return std::make_shared<Layout>(false);
}

// The table holds functions, not layouts, so nothing is built until an entry is called. It is made
// on the first call and shared by reference afterwards. A new layout class needs a row here and a
// higher count in the test that expects 17.
const std::map<std::string, std::function<std::shared_ptr<MappedInstance>()>>& Layouts() {
    static const std::map<std::string, std::function<std::shared_ptr<MappedInstance>()>> all = {
        {"DailyBonusPopup", Make<tulvane::ui_DailyBonusPopup>},
        {"DebugMenu", Make<tulvane::ui_DebugMenu>},
        {"FirstTimePurchase", Make<tulvane::ui_FirstTimePurchase>},
        {"FriendSelection", Make<tulvane::ui_FriendSelection>},
        {"GameMap", Make<tulvane::ui_GameMap>},
        {"InboxSelection", Make<tulvane::ui_InboxSelection>},
        {"MenuHud", Make<tulvane::ui_MenuHud>},
        {"Planner", Make<tulvane::ui_Planner>},
        {"PromoCode", Make<tulvane::ui_PromoCode>},
        {"PurchasedRewards", Make<tulvane::ui_PurchasedRewards>},
        {"RewardDetail", Make<tulvane::ui_RewardDetail>},
        {"RewardSelection", Make<tulvane::ui_RewardSelection>},
        {"Rewards", Make<tulvane::ui_Rewards>},
        {"SettingPopup", Make<tulvane::ui_SettingPopup>},
        {"Social", Make<tulvane::ui_Social>},
        {"Stage", Make<tulvane::ui_Stage>},
        {"YesNoPopup", Make<tulvane::ui_YesNoPopup>},
    };
    return all;
}

// What a screen needs a part to be. Each value stands for one runtime class, chosen in IsOfKind,
// so a new value needs a case there too.
enum class Kind {
    Group,
    Sprite,
    Clip,
    Text,
    Button,
    Tabs,
    Bar,
    List,
    ScrollText,
    Holder,
    NineSlice
};

// Tests the real class of the node, not the declared type of the layout's field. A class derived
// from the wanted one passes as well, and a null node is of no kind, since casting a null pointer
// gives null.
bool IsOfKind(const NodePtr& node, Kind kind) {
    namespace orvex = tulvane::orvex;
    namespace gpu = tulvane::platform::gpu;
    namespace controls = tulvane::platform::controls;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind without a case.
    switch (kind) {
        case Kind::Group:
            // A Group is a stage-aligned sprite, the class of the "...CenterGroup" parts, and not
            // the GpuGroup that TextFieldsOf walks through.
            return std::dynamic_pointer_cast<orvex::StageAlignSprite>(node) != nullptr;
        case Kind::Sprite:
            return std::dynamic_pointer_cast<orvex::ConvertedSprite>(node) != nullptr;
        case Kind::Clip:
            return std::dynamic_pointer_cast<orvex::ConvertedClip>(node) != nullptr;
        case Kind::Text:
            return std::dynamic_pointer_cast<gpu::GpuTextLabel>(node) != nullptr;
        case Kind::Button:
            return std::dynamic_pointer_cast<orvex::UnscaledButton>(node) != nullptr;
        case Kind::Tabs:
            return std::dynamic_pointer_cast<orvex::ManualTabBar>(node) != nullptr;
        case Kind::Bar:
            return std::dynamic_pointer_cast<controls::ProgressMeter>(node) != nullptr;
        case Kind::List:
            return std::dynamic_pointer_cast<orvex::PooledList>(node) != nullptr;
        case Kind::ScrollText:
            return std::dynamic_pointer_cast<controls::ScrollingText>(node) != nullptr;
        case Kind::Holder:
            return std::dynamic_pointer_cast<tulvane::ImageHolder>(node) != nullptr;
        case Kind::NineSlice:
            return std::dynamic_pointer_cast<orvex::Scale9Proxy>(node) != nullptr;
    }
    // Reached only with a value outside the enumeration, as every named kind returns above.
    return false;
}

// One row of PARTS. The mapped name is the path from the root, joined by underscores:
// mc0_btnRewards_mcContent_txtName is txtName in mcContent in btnRewards in the root mc0. The
// symbol must be a key of Layouts().
struct Part {
    const char* symbol;
    const char* name;
    Kind kind;
};

// Every part the menu screens reach, by its mapped name.
const Part PARTS[] = {
    {"MenuHud", "mc0_MenuHudBottomCenterGroup", Kind::Group},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs", Kind::Tabs},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnDiamondShop", Kind::Button},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnDiamondShop_mcContent_mcComingSoon",
     Kind::Sprite},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnGame", Kind::Button},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnPlanner", Kind::Button},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnPlanner_mcContent_mcComingSoon",
     Kind::Sprite},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnRewards", Kind::Button},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnRewards_mcContent_mcComingSoon",
     Kind::Sprite},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial", Kind::Button},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcComingSoon",
     Kind::Sprite},
    {"MenuHud", "mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcSocialIdentifier",
     Kind::Sprite},
    {"MenuHud",
     "mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcSocialIdentifier_txtClientNumber",
     Kind::Text},
    {"MenuHud", "mc0_MenuHudTopCenterGroup_mcDiamond", Kind::Sprite},
    {"MenuHud", "mc0_MenuHudTopCenterGroup_mcRewardsPoints_txtStarValue", Kind::Text},
    {"MenuHud", "mc0_MenuHudTopLeftGroup_btnBack", Kind::Button},
    {"MenuHud", "mc0_MenuHudTopLeftGroup_mcXpBar", Kind::Bar},
    {"MenuHud", "mc0_MenuHudTopLeftGroup_txtLevel", Kind::Text},
    {"MenuHud", "mc0_MenuHudTopRightGroup_btnDebug", Kind::Button},
    {"MenuHud", "mc0_MenuHudTopRightGroup_btnSettings", Kind::Button},
    {"GameMap", "mc0_GameMapBottomLeftGroup", Kind::Group},
    {"GameMap", "mc0_GameMapBottomLeftGroup_mcContent", Kind::Clip},
    {"GameMap", "mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient",
     Kind::Button},
    {"GameMap",
     "mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient_mcContent",
     Kind::Clip},
    {"GameMap", "mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_mcClientNumber",
     Kind::Sprite},
    {"GameMap",
     "mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_mcClientNumber_txtClientNumber",
     Kind::Text},
    {"GameMap", "mc0_GameMapTopCenterGroup", Kind::Group},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcClient1", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcClient2", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcClient3", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcClient4", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcLockClient2", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcLockClient3", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcLockClient4", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage10to11", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage11to12", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage1to2", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage2to3", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage3to4", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage4to5", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage5to6", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage6to7", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage7to8", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage8to9", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcPathStage9to10", Kind::Clip},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage1", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage10", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage11", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage12", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage2", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage3", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage4", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage5", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage6", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage7", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage8", Kind::Sprite},
    {"GameMap", "mc0_GameMapTopCenterGroup_mcContent_mcStage9", Kind::Sprite},
    {"Stage", "mc0", Kind::Clip},
    {"Stage", "mc0_btnStage", Kind::Button},
    {"Stage", "mc0_mcContent_mcStageBorder", Kind::Clip},
    {"Stage", "mc0_mcContent_mcStageImage", Kind::Clip},
    {"Stage", "mc0_mcHearts", Kind::Clip},
    {"Stage", "mc0_mcIcon", Kind::Clip},
    {"Stage", "mc0_mcLockAnimation", Kind::Sprite},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup", Kind::Group},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent", Kind::Clip},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo", Kind::Button},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo_txtLabel",
     Kind::Text},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes", Kind::Button},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes_txtLabel",
     Kind::Text},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent", Kind::Text},
    {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle", Kind::Text},
    {"DailyBonusPopup", "mc0_DailyBonusPopupCenterGroup_mcContent", Kind::Clip},
    {"DailyBonusPopup", "mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue",
     Kind::Button},
    {"DailyBonusPopup",
     "mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue_txtLabel",
     Kind::Text},
    {"DailyBonusPopup", "mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_txtBonusValue",
     Kind::Text},
    {"DailyBonusPopup", "mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent",
     Kind::Text},
    {"DailyBonusPopup", "mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle",
     Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent", Kind::Clip},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnChangeLocation",
     Kind::Button},
    {"SettingPopup",
     "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnChangeLocation_txtLabel",
     Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose",
     Kind::Button},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnContactSupport",
     Kind::Button},
    {"SettingPopup",
     "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnContactSupport_txtLabel",
     Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook",
     Kind::Button},
    {"SettingPopup",
     "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook_txtLabel", Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen",
     Kind::Button},
    {"SettingPopup",
     "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen_mcContent_txtOnOff",
     Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic",
     Kind::Button},
    {"SettingPopup",
     "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic_mcContent_txtOnOff",
     Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnReplayTutorial",
     Kind::Button},
    {"SettingPopup",
     "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnReplayTutorial_txtLabel",
     Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds",
     Kind::Button},
    {"SettingPopup",
     "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds_mcContent_txtOnOff",
     Kind::Text},
    {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_txtPlayerId",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup", Kind::Group},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent", Kind::Clip},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnClearWalkIns",
     Kind::Button},
    {"DebugMenu",
     "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnClearWalkIns_mcContent_txtLabel",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose", Kind::Button},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnCurrencies",
     Kind::Button},
    {"DebugMenu",
     "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnCurrencies_mcContent_txtLabel",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen",
     Kind::Button},
    {"DebugMenu",
     "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen_mcContent_txtOnOff",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnGainLevel",
     Kind::Button},
    {"DebugMenu",
     "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnGainLevel_mcContent_txtLabel",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnResetData",
     Kind::Button},
    {"DebugMenu",
     "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnResetData_mcContent_txtLabel",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWalkIn", Kind::Button},
    {"DebugMenu",
     "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWalkIn_mcContent_txtLabel",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWinStoryStep",
     Kind::Button},
    {"DebugMenu",
     "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWinStoryStep_mcContent_txtLabel",
     Kind::Text},
    {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_txtDebugMenu",
     Kind::Text},
    {"Rewards", "mc0_BottomHudTopLocatorGroup", Kind::Group},
    {"Rewards", "mc0_BottomHudTopLocatorGroup_mcBottomHudTop", Kind::Sprite},
    {"Rewards", "mc0_RewardsTopCenterGroup_mcContent_btnPurchased", Kind::Button},
    {"Rewards", "mc0_RewardsTopCenterGroup_mcContent_mcScrollList", Kind::List},
    {"RewardSelection", "mc0_btnRewards_mcContent_mcRewardImage_mcImage", Kind::Holder},
    {"RewardSelection", "mc0_btnRewards_mcContent_mcRewardImage_mcLoading", Kind::Clip},
    {"RewardSelection", "mc0_btnRewards_mcContent_txtDescription", Kind::Text},
    {"RewardSelection", "mc0_btnRewards_mcContent_txtName", Kind::Text},
    {"RewardSelection", "mc0_btnRewards_mcContent_txtRewardPointValue", Kind::Text},
    {"RewardDetail", "mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase", Kind::Button},
    {"RewardDetail", "mc0_RewardDetailBottomCenterGroup_mcContent_txtRewardsPointsValue",
     Kind::Text},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText",
     Kind::ScrollText},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText_mcBar",
     Kind::NineSlice},
    {"RewardDetail",
     "mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText_textProperties",
     Kind::Text},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_mcVendorImage_mcImage",
     Kind::Holder},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_mcVendorImage_mcLoading",
     Kind::Clip},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_txtVendorAddress", Kind::Text},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_txtVendorEmail", Kind::Text},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_txtVendorName", Kind::Text},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_txtVendorPhone", Kind::Text},
    {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_txtVendorWebsite", Kind::Text},
    {"FirstTimePurchase", "mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree", Kind::Button},
    {"FirstTimePurchase",
     "mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree_mcContent_mcCheck", Kind::Sprite},
    {"FirstTimePurchase", "mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm", Kind::Button},
    {"FirstTimePurchase", "mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnViewTermsAndConditions",
     Kind::Button},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_btnRefund", Kind::Button},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_btnSendCode", Kind::Button},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_btnSendCode_txtLabel", Kind::Text},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_btnVendorInfo", Kind::Button},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_mcRewardDetailScrollText",
     Kind::ScrollText},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_mcRewardDetailScrollText_mcBar",
     Kind::NineSlice},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_mcRewardDetailScrollText_textProperties",
     Kind::Text},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeTip", Kind::Text},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeValue", Kind::Text},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_txtRewardsPointsValue", Kind::Text},
    {"PromoCode", "mc0_PromoCodeTopCenterGroup_mcContent_txtVendorName", Kind::Text},
    {"PurchasedRewards", "mc0_BottomHudTopLocatorGroup", Kind::Group},
    {"PurchasedRewards", "mc0_BottomHudTopLocatorGroup_mcBottomHudTop", Kind::Sprite},
    {"PurchasedRewards", "mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList", Kind::List},
    {"PurchasedRewards", "mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs", Kind::Tabs},
    {"PurchasedRewards", "mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabAvailable",
     Kind::Button},
    {"PurchasedRewards",
     "mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabAvailable_txtLabel", Kind::Text},
    {"PurchasedRewards", "mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabRedeemed",
     Kind::Button},
    {"PurchasedRewards", "mc0_PurchasedRewardsTopCenterGroup_mcContent_txtEmptyTip", Kind::Text},
    {"Social", "mc0_BottomHudTopLocatorGroup", Kind::Group},
    {"Social", "mc0_BottomHudTopLocatorGroup_mcBottomHudTop", Kind::Sprite},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcFriendListPage", Kind::Sprite},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcFriendListPage_mcScrollList", Kind::List},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier", Kind::Sprite},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier_txtClientNumber", Kind::Text},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcInboxPage", Kind::Sprite},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcInboxPage_mcScrollList", Kind::List},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip", Kind::Sprite},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip_btnConnectToFacebook",
     Kind::Button},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip_txtTip", Kind::Text},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcTabs", Kind::Tabs},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcTabs_btnFriends", Kind::Button},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_mcTabs_btnInbox", Kind::Button},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_txtEmptyTip", Kind::Text},
    {"Social", "mc0_SocialTopCenterGroup_mcContent_txtTitle", Kind::Text},
    {"FriendSelection", "mc0_mcContent", Kind::Clip},
    {"FriendSelection", "mc0_mcContent_btnInviteFriends", Kind::Button},
    {"FriendSelection", "mc0_mcContent_btnSendPoints", Kind::Button},
    {"FriendSelection", "mc0_mcContent_mcFriendImage_mcImage", Kind::Holder},
    {"FriendSelection", "mc0_mcContent_mcFriendImage_mcLoading", Kind::Clip},
    {"FriendSelection", "mc0_mcContent_txtLevel", Kind::Text},
    {"FriendSelection", "mc0_mcContent_txtName", Kind::Text},
    {"InboxSelection", "mc0_btnAccept", Kind::Button},
    {"InboxSelection", "mc0_mcFriendImage_mcImage", Kind::Holder},
    {"InboxSelection", "mc0_mcFriendImage_mcLoading", Kind::Clip},
    {"InboxSelection", "mc0_txtDescription", Kind::Text},
    {"InboxSelection", "mc0_txtName", Kind::Text},
};

// Decides which check a clip gets besides having its labels: Controller adds none, Seek wants a
// stop frame inside the justUnlocked segment, and OwnStops forbids stop labels in the whole clip.
enum class Played {
    // Through a labelled-animation controller: a segment runs to the next label.
    Controller,
    // By a plain seek: the segment must end on a "stop" label, or the clip loops.
    Seek,
    // Seeks that set their own stop frames: a stop label of the clip's own would
    // halt them early.
    OwnStops,
};

// One clip with the labels to be played on it. The clip name is an owned string because many rows
// put theirs together in a loop, while the symbol is a literal throughout.
struct Labels {
    const char* symbol;
    std::string clip;
    std::vector<std::string> labels;
    Played played;
};

// Nine rows are written out, and the loops add eleven paths, four clients and three locks, 27 in
// all. The rows are independent of each other, so their order does not matter.
std::vector<Labels> PlayedLabels() {
    const std::vector<std::string> lockStates = {"lock", "unlocked", "justUnlocked"};
    const std::vector<std::string> popup = {"popupIn", "popupOut"};
    std::vector<Labels> all = {
        {"Stage",
         "mc0",
         {"lock", "unlocked", "highlight", "finished", "justFinished"},
         Played::Controller},
        {"Stage", "mc0_mcIcon", {"proposal", "speed"}, Played::Controller},
        {"Stage",
         "mc0_mcHearts",
         {"heart1InEnd", "heart2InEnd", "heart3InEnd", "heart4InEnd", "heart5InEnd"},
         Played::OwnStops},
        {"GameMap", "mc0_GameMapBottomLeftGroup_mcContent", {"shown", "in"}, Played::Controller},
        {"YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent", popup, Played::Controller},
        {"DailyBonusPopup", "mc0_DailyBonusPopupCenterGroup_mcContent", popup, Played::Controller},
        {"SettingPopup", "mc0_SettingPopupCenterGroup_mcContent", popup, Played::Controller},
        {"DebugMenu", "mc0_DebugPopupCenterGroup_mcContent", popup, Played::Controller},
        {"FriendSelection", "mc0_mcContent", {"you", "friend", "invite"}, Played::Controller},
    };
    const std::string content = "mc0_GameMapTopCenterGroup_mcContent_";
    // Path n joins stage n to the next, so eleven paths serve twelve stages: n = 1 gives
    // mcPathStage1to2 and n = 11 gives mcPathStage11to12.
    for (int n = 1; n <= 11; ++n)
        all.push_back({"GameMap",
                       content + "mcPathStage" + std::to_string(n) + "to" + std::to_string(n + 1),
                       lockStates, Played::Controller});
    // Clients and locks use the same three labels as the paths but are played by a plain seek, so
    // their justUnlocked segment has to bring its own stop.
    for (int n = 1; n <= 4; ++n)
        all.push_back(
            {"GameMap", content + "mcClient" + std::to_string(n), lockStates, Played::Seek});
    // Starts at 2 because there is no lock part for client 1; PARTS lists locks 2 to 4 only.
    for (int n = 2; n <= 4; ++n)
        all.push_back(
            {"GameMap", content + "mcLockClient" + std::to_string(n), lockStates, Played::Seek});
    return all;
}

// True when the name begins with "stop": the search may match at position 0 only. stopPopupIn is a
// stop label and popupIn is not; the case of the letters counts.
bool IsStopLabel(const std::string& name) {
    return name.rfind("stop", 0) == 0;
}

// Each test gets a new fixture and so a freshly loaded package and an empty cache of layouts.
// Tests reach layouts through layout() and clip(), which build on demand. A test that touches one
// symbol builds just that one, and warnings logged during any build gather in the same list.
class MenuLayouts : public ::testing::Test {
protected:
    // The order matters. The state is reset before anything is set up in it, and the log callback,
    // the decoder hook and the filter setup are in place before the package is loaded, so they
    // already apply to the load.
    MenuLayouts() {
        tulvane::testing::ResetProcessState();
        tulvane::ErrorManager::Get().setDevMode(false);
        // The callback keeps a pointer to this fixture, so it must not be called once the fixture
        // is gone.
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
        // The hook runs every decoding job on the spot, so a layout never waits for a picture from
        // another thread.
        tulvane::StfImageDecoder::HoldForTests([](tulvane::StfImageDecoder::Job job) { job(); });
        tulvane::StfManager::Get().setBeforeFirstLoad(tulvane::orvex::FilterParser::Init);
        // Binary mode matters because the package holds image bytes that a newline conversion
        // would change.
        std::ifstream in(std::string(TULVANE_PACKAGE_DIR) + "/ui.stf", std::ios::binary);
        // The package is registered under its full name ui_stf, though its file is called ui.stf.
        tulvane::StfManager::Get().loadEmbeddedStf(
            "ui_stf",
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    // The layouts are disposed first, while the decoder hook and the managers are as they were
    // during the test. The steps after that undo the constructor's setup. The members are
    // destroyed only after this body, so the fake platform is present throughout.
    ~MenuLayouts() override {
        for (auto& [name, layout] : built) layout->dispose();
        tulvane::StfImageDecoder::HoldForTests(nullptr);
        tulvane::orvex::FilterParser::ResetForTests();
        tulvane::testing::ResetProcessState();
    }

    // Builds the layout on the first request and returns the same object afterwards, so changes a
    // test makes, such as seeking a clip, stay visible to its later calls. The reference is good
    // as long as the fixture, which owns the layout. The symbol must be a key of Layouts(), since
    // at() throws for any other.
    MappedInstance& layout(const std::string& symbol) {
        auto& slot = built[symbol];
        if (!slot) slot = Layouts().at(symbol)();
        return *slot;
    }
    // Gives null in two cases: the layout maps no such name, or the node there is not a
    // ConvertedClip. The result shares ownership with the map, so the clip stays alive while the
    // caller holds it.
    std::shared_ptr<ConvertedClip> clip(const std::string& symbol, const std::string& name) {
        auto& map = layout(symbol).instanceMap();
        auto found = map.find(name);
        return found == map.end() ? nullptr
                                  : std::dynamic_pointer_cast<ConvertedClip>(found->second);
    }

    // Declared first, so it exists before the constructor's body loads the package and is
    // destroyed after the other members.
    tulvane::platform::FakePlatform platform;
    std::vector<std::string> logged;
    // The layouts built so far in this test, by symbol. The destructor disposes every one of them.
    std::map<std::string, std::shared_ptr<MappedInstance>> built;
};

TEST_F(MenuLayouts, EveryClassBuildsFromThePackageWithoutAWarning) {
    // Guards the table itself: a row dropped from Layouts() would otherwise just shorten the loop
    // below unnoticed.
    ASSERT_EQ(Layouts().size(), 17u);
    for (const auto& [symbol, make] : Layouts()) {
        SCOPED_TRACE(symbol);
        // Only the key of each row is used. Going through layout() instead of the maker puts the
        // object into the cache, so the destructor disposes it.
        auto& built = layout(symbol);
        EXPECT_NE(built.instance(), nullptr);
        // The root clip is mapped as mc0, the name that every mapped name in PARTS starts with.
        EXPECT_EQ(built.instanceMap().count("mc0"), 1u);
    }
    // Comes after all the builds, so one run reports the warnings of every class and not just
    // those of the first.
    for (const auto& line : logged) ADD_FAILURE() << line;
}

// Takes the symbol's instance map for each row and looks the mapped name up in it. Rows of one
// symbol share the cached layout, so the long table costs one build for each symbol.
TEST_F(MenuLayouts, EveryPartTheScreensReachIsThereOfItsKind) {
    for (const Part& part : PARTS) {
        SCOPED_TRACE(std::string(part.symbol) + ": " + part.name);
        auto& map = layout(part.symbol).instanceMap();
        auto found = map.find(part.name);
        // A part that is not there ends the test at once, because the next line reads the found
        // entry. A part of the wrong kind is only noted, and the loop goes on to the next row.
        ASSERT_NE(found, map.end());
        EXPECT_TRUE(IsOfKind(found->second, part.kind));
    }
}

// For each row it finds the clip, then each label, then works out where the label's segment ends.
// The way the clip is played decides whether stops are required, forbidden or of no concern.
TEST_F(MenuLayouts, EveryClipHoldsTheLabelsTheScreensPlay) {
    for (const Labels& want : PlayedLabels()) {
        SCOPED_TRACE(std::string(want.symbol) + ": " + want.clip);
        auto played = clip(want.symbol, want.clip);
        ASSERT_NE(played, nullptr);
        const auto& labels = played->currentLabels();
        for (const std::string& name : want.labels) {
            SCOPED_TRACE(name);
            auto at = std::find_if(labels.begin(), labels.end(),
                                   [&](const auto& label) { return label.name == name; });
            ASSERT_NE(at, labels.end());
            // The segment runs to the frame before the next label that is no stop label.
            int end = played->totalFrames();
            // Stop labels do not end a segment. With 30 frames, a wanted label on 10, a stop label
            // on 15 and another label on 21, the end is 20. A label on the same frame as the
            // wanted one is passed over too, since only later frames count.
            for (const auto& label : labels)
                if (label.frame > at->frame && !IsStopLabel(label.name))
                    end = std::min(end, label.frame - 1);
            // A later label leaves the end at the wanted frame or beyond, so this fails only for a
            // label placed past the clip's last frame.
            EXPECT_GE(end, at->frame);
            // Only justUnlocked is held to this. The other labels of a Seek clip need only be
            // present.
            if (want.played == Played::Seek && name == "justUnlocked") {
                const auto& stops = *played->stopFrames();
                // The stop must come after the first frame of the segment and no later than its
                // end. For a segment from 21 to 30, a stop on 22 or on 30 will do, but one on 21
                // will not.
                EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](int frame) {
                    return frame > at->frame && frame <= end;
                })) << "the played segment would loop";
            }
        }
        // Looks at every label of the clip and not only at the wanted ones, because any stop label
        // on the way could halt a seek that sets its own stop frame.
        if (want.played == Played::OwnStops) {
            for (const auto& label : labels) EXPECT_FALSE(IsStopLabel(label.name)) << label.name;
        }
    }
}

// Measures the highlight by seeking to two labels and comparing frames, then checks that the
// border and picture clips are long enough.
TEST_F(MenuLayouts, AStepLoopsItsHighlightAndShowsEveryBorderAndPicture) {
    auto root = clip("Stage", "mc0");
    ASSERT_NE(root, nullptr);
    root->seekAndStop("highlight");
    // Kept in a variable because the next seek moves the same clip away from this frame.
    const int highlight = root->currentFrame();
    root->seekAndStop("finished");
    // A one-frame looping animation only raises a warning.
    EXPECT_GT(root->currentFrame() - highlight, 1);
    EXPECT_GE(clip("Stage", "mc0_mcContent_mcStageBorder")->totalFrames(), 4);
    // At least twelve frames, as many as the map has mcStage parts.
    EXPECT_GE(clip("Stage", "mc0_mcContent_mcStageImage")->totalFrames(), 12);
}

// A clip counts as looping here when it has more than one frame and nothing that stops it. The
// list holds the four mcLoading clips and the content of the walk-in button.
TEST_F(MenuLayouts, LoadingClipsAndTheWalkInFaceLoop) {
    const std::vector<std::pair<std::string, std::string>> looping = {
        {"GameMap",
         "mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient_mcContent"},
        {"RewardSelection", "mc0_btnRewards_mcContent_mcRewardImage_mcLoading"},
        {"RewardDetail", "mc0_RewardDetailTopCenterGroup_mcContent_mcVendorImage_mcLoading"},
        {"FriendSelection", "mc0_mcContent_mcFriendImage_mcLoading"},
        {"InboxSelection", "mc0_mcFriendImage_mcLoading"},
    };
    for (const auto& [symbol, name] : looping) {
        SCOPED_TRACE(symbol + ": " + name);
        auto face = clip(symbol, name);
        ASSERT_NE(face, nullptr);
        EXPECT_GT(face->totalFrames(), 1);
        // A null list and an empty one both mean that the clip has no stop frames, so either is
        // accepted.
        EXPECT_TRUE(face->stopFrames() == nullptr || face->stopFrames()->empty());
    }
}

// The map scrolls as far as its content reaches: its paper runs the whole length of the
// twelve steps and across the widest stage, and it is drawn, not left out.
TEST_F(MenuLayouts, TheMapsPaperCoversTheWholeMap) {
    // The cast is unchecked. It holds because the row "GameMap" in Layouts() makes exactly this
    // class; the typed reference gives access to the named fields.
    auto& map = static_cast<tulvane::ui_GameMap&>(layout("GameMap"));
    const auto& content = map.mc0_GameMapTopCenterGroup_mcContent;
    ASSERT_NE(content, nullptr);
    // Measured against the clip itself, so where its group stands on the stage does not enter into
    // the numbers.
    const auto box = content->bounds(content.get());
    // The paper lies evenly around x = 0: from -460, a width of 920 reaches to +460.
    EXPECT_EQ(box.x, -460) << "across a stage of 920";
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, 920);
    EXPECT_EQ(box.height, 2725);
    // Ties the height to the layout: with the top at 0, the last stage must start above the lower
    // edge of the paper. It still has a meaning if the fixed height above is changed along with
    // the map.
    EXPECT_GT(box.height, map.mc0_GameMapTopCenterGroup_mcContent_mcStage12->y());
}

TEST_F(MenuLayouts, TheMenuTabsGoFromRewardsToGame) {
    auto& hud = static_cast<tulvane::ui_MenuHud&>(layout("MenuHud"));
    ASSERT_NE(hud.mc0_MenuHudBottomCenterGroup_mcTabs, nullptr);
    // The expected order from first tab to last. Diamond shop stands before game, which differs
    // from the alphabetical order of the rows in PARTS.
    const std::vector<std::shared_ptr<tulvane::platform::controls::TapButton>> order = {
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnRewards,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnPlanner,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnDiamondShop,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnGame,
    };
    // The bar is validated before its tabs are read, so the list is taken from its updated state.
    hud.mc0_MenuHudBottomCenterGroup_mcTabs->validate();
    const auto& tabs = hud.mc0_MenuHudBottomCenterGroup_mcTabs->tabs();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(tabs.size(), order.size());
    // Compares pointers, so each tab has to be the very button bound to the layout's field, not
    // one that merely looks like it.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(tabs[i], order[i]) << "tab " << i;
}

// The bitmap fonts the build drew: face and size of each, with the characters it has.
std::map<std::pair<std::string, int>, std::set<char32_t>> BitmapFonts() {
    // Keyed by face and size together, because a bitmap font has its glyphs drawn for one size.
    std::map<std::pair<std::string, int>, std::set<char32_t>> fonts;
    using tulvane::testing::QuotedAfter;
    for (const auto& entry : std::filesystem::directory_iterator(TULVANE_BMPFONT_DIR)) {
        // The folder also may hold other files; only the .fnt descriptions are read, and
        // subfolders are not entered.
        if (entry.path().extension() != ".fnt") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const auto info = text.find("<info ");
        if (info == std::string::npos) continue;
        // Cuts out the info tag alone, up to its closing bracket, so the face and size are not
        // picked up from some other tag further on.
        const std::string head = text.substr(info, text.find('>', info) - info);
        // The space in front of "size=" keeps the search from matching an attribute whose name
        // merely ends in "size".
        const auto face = QuotedAfter(head, "face="), size = QuotedAfter(head, " size=");
        if (face.empty() || size.empty()) continue;
        // Creates the entry on first sight. Two files with the same face and size add to one set
        // of glyphs instead of the later replacing the earlier.
        auto& glyphs = fonts[{face.front(), std::stoi(size.front())}];
        // The ids are decimal character codes, so an id of 65 adds the letter A. The space in
        // "<char id=" keeps the "<chars" tag out.
        for (const auto& id : QuotedAfter(text, "<char id="))
            glyphs.insert(static_cast<char32_t>(std::stoul(id)));
    }
    return fonts;
}

// Turns UTF-8 into one code per character, so that text can be compared with the ids of the font
// files. For the bytes C3 A9 the lead says one more byte follows; C3 & 1F is 3, shifted left by
// six is 192, and A9 & 3F is 41, which makes 233, the letter e with an acute accent. The input is
// taken to be valid UTF-8.
std::u32string Characters(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The number of bytes that follow the lead: none below 80 hex, one below E0, two below F0
        // and three from there on.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask drops the length bits of the lead: shifting 3F right by 1, 2 or 3 leaves 1F, 0F
        // or 07.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        // The second condition keeps the read inside the string when the text ends in the middle
        // of a character.
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Collects the text fields at and below a node, depth first, a parent before its children. It adds
// to the list without clearing it, so one list can gather the fields of many nodes. A null node
// adds nothing.
void TextFieldsOf(const NodePtr& node,
                  std::vector<std::shared_ptr<tulvane::platform::gpu::GpuTextLabel>>& out) {
    if (auto field = std::dynamic_pointer_cast<tulvane::platform::gpu::GpuTextLabel>(node))
        out.push_back(field);
    // A separate test and not an else, so a node that is both a field and a group would also have
    // its children searched.
    if (auto group = std::dynamic_pointer_cast<tulvane::platform::gpu::GpuGroup>(node))
        for (const auto& child : group->children()) TextFieldsOf(child, out);
}

// Reads the fonts once, then gathers the fields of every layout and checks that each has a font of
// its exact face and size and that this font has every character of the field's authored text.
TEST_F(MenuLayouts, EveryTextFieldHasABitmapFontWithTheGlyphsOfItsText) {
    const auto fonts = BitmapFonts();
    // Without this, an empty font folder would show up as a complaint about the first text field
    // instead.
    ASSERT_FALSE(fonts.empty());
    for (const auto& [symbol, make] : Layouts()) {
        std::vector<std::shared_ptr<tulvane::platform::gpu::GpuTextLabel>> fields;
        // Each mapped node is searched with everything below it, which also reaches fields that
        // have no mapped name. The same field can turn up more than once, through itself and
        // through its parents; that only repeats its checks.
        for (const auto& [name, node] : layout(symbol).instanceMap()) TextFieldsOf(node, fields);
        for (const auto& field : fields) {
            SCOPED_TRACE(symbol + ": " + field->name() + " \"" + field->text() + "\"");
            // The size is cut to a whole number because the font files are keyed by whole sizes:
            // 14.0 looks for 14. There is no fallback to a near size.
            auto font = fonts.find({field->fontName(), static_cast<int>(field->fontSize())});
            ASSERT_NE(font, fonts.end()) << field->fontName() << " " << field->fontSize();
            for (char32_t c : Characters(field->text()))
                if (c != ' ' && c != '\n') {
                    // Spaces and line breaks are left out above, so a font need not list a glyph
                    // for them. A failure prints the character's code, which can be looked up
                    // among the ids in the font file.
                    EXPECT_EQ(font->second.count(c), 1u) << int(c);
                }
        }
    }
}

}  // namespace
