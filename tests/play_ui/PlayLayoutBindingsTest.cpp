// The layout classes of the play screens against what the screens touch: every part a
// screen uses is a field of its class with the right kind, clips built with auto-play
// off stand on their first frame, and a symbol freed after its build builds only once.
#include <functional>
#include <map>
#include <set>

#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "orvex/ConvertedImage.h"
#include "orvex/TiledSprite.h"
#include "orvex/controls/PooledList.h"
#include "orvex/controls/Scale9Proxy.h"
#include "orvex/controls/StageAlignSprite.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/controls/ScrollingText.h"
#include "play_ui/ScreenVisitFixture.h"
#include "ui/generated/loadingScreen_Layouts.h"
#include "ui/generated/playui_Layouts.h"

namespace tulvane::testing {
namespace {

// The kinds of part a screen can ask for. Each value stands for one class in IsKind, so a new
// value needs a case there as well.
enum class Kind {
    Clip,
    Sprite,
    Tiled,
    Stage,
    Image,
    Bitmap,
    Scale9,
    List,
    Button,
    Text,
    Bar,
    Scroll
};

// The casts accept the named class and anything derived from it, and they turn into true when they
// succeed. A null node fails for every kind, so a field that was left empty is reported like one
// of the wrong class.
bool IsKind(const platform::gpu::GpuNode* node, Kind kind) {
    switch (kind) {
        case Kind::Clip:
            return dynamic_cast<const orvex::ConvertedClip*>(node);
        case Kind::Sprite:
            return dynamic_cast<const orvex::ConvertedSprite*>(node);
        case Kind::Tiled:
            return dynamic_cast<const orvex::TiledSprite*>(node);
        case Kind::Stage:
            return dynamic_cast<const orvex::StageAlignSprite*>(node);
        case Kind::Image:
            return dynamic_cast<const ImageHolder*>(node);
        case Kind::Bitmap:
            return dynamic_cast<const orvex::ConvertedImage*>(node);
        case Kind::Scale9:
            return dynamic_cast<const orvex::Scale9Proxy*>(node);
        case Kind::List:
            return dynamic_cast<const orvex::PooledList*>(node);
        case Kind::Button:
            return dynamic_cast<const platform::controls::TapButton*>(node);
        case Kind::Text:
            return dynamic_cast<const platform::gpu::GpuTextLabel*>(node);
        case Kind::Bar:
            return dynamic_cast<const platform::controls::ProgressMeter*>(node);
        case Kind::Scroll:
            return dynamic_cast<const platform::controls::ScrollingText*>(node);
    }
    // Reached only by a value outside the enum. With no default case in the switch, a compiler can
    // still warn about a kind that was forgotten.
    return false;
}

// One field a screen uses, with the class it has to be.
struct Part {
    // May be empty, which means the part named by the prefix alone.
    std::string name;  // after the class's prefix
    Kind kind;
};
// What the screens need from one layout class. The full field name is the prefix and the part's
// name joined with nothing in between, so the underscore has to be in one of them: "mc0_" with
// "mcLabel", but "mc0_GameResultCenterGroup_mcContent" with "_mcHearts".
struct Binding {
    // The key under which Factories holds the class's builder.
    const char* layout;
    // Left empty where the parts lie under several groups; their names are then written out in
    // full.
    std::string prefix;
    std::vector<Part> parts;
};

// The table is kept by hand and has to follow the screens: a part they start to use is checked
// only once it is listed here. Names are matched letter for letter, so an unusual spelling such as
// "mcResultTItle1" must stay just as the generated class has it.
std::vector<Binding> Bindings() {
    // Used both as a part of its own and as the start of the names below it, because the HUD's
    // binding has an empty prefix and spans three groups.
    const std::string hud = "mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent";
    const std::string result = "mc0_GameResultCenterGroup_mcContent";
    // Also the start of a neighbour's name: with "Top" added it names a second stage group with
    // its own content, not a child of this one. That is why "Top" has no underscore before it.
    const std::string cut = "mc0_StoryCutSceneBottomCenterGroup";
    const std::string menu = "mc0_PlayMenuPopupCenterGroup_mcContent";
    const std::string vendor = "mc0_VendorDetailCenterGroup_mcContent";
    // The product list spans two groups, so this path is joined by hand and not given as the
    // prefix.
    const std::string list = "mc0_ProductListTopCenterGroup_mcContent_mcProducts";
    const std::string hint = "mc0_SpeedGameHintBottomCenterGroup_mcContent";
    return {
        {"playui_ClientContainer",
         "mc0_ClientContainerCenterCenterGroup_mcContent",
         {{"", Kind::Clip},
          {"_mcImage", Kind::Image},
          {"_mcTalkingBubble", Kind::Clip},
          {"_mcTalkingBubble_mcBubble_txtTalkContent", Kind::Text}}},
        {"playui_PlayHud",
         "",
         {{"mc0_PlayHudTopCenterGroup_mcContent", Kind::Clip},
          {hud, Kind::Clip},
          {hud + "_mcProposalsRemaining", Kind::Clip},
          {hud + "_mcProposalsRemaining_mcOldValue_txtValue", Kind::Text},
          {hud + "_mcProposalsRemaining_mcNewValue_txtValue", Kind::Text},
          {hud + "_mcOutOfProposalAnimation", Kind::Clip},
          {hud + "_mcSpeedGameHudContent", Kind::Clip},
          {hud + "_mcSpeedGameHudContent_mcTimeRemaining_txtTimeRemainingValue", Kind::Text},
          {hud + "_mcSpeedGameHudContent_txtRoundNumber", Kind::Text},
          {"mc0_PlayHudTopLeftGroup_mcContent", Kind::Clip},
          {"mc0_PlayHudTopLeftGroup_mcContent_mcGameTypeIcon", Kind::Clip},
          {"mc0_PlayHudTopRightGroup_mcContent", Kind::Clip},
          {"mc0_PlayHudTopRightGroup_mcContent_btnMenu", Kind::Button}}},
        {"playui_GameResult",
         result,
         {{"", Kind::Clip},
          {"_btnClose", Kind::Button},
          {"_btnClose_txtLabel", Kind::Text},
          {"_btnShare", Kind::Button},
          {"_btnShare_txtLabel", Kind::Text},
          {"_mcShareTip", Kind::Sprite},
          {"_mcHearts", Kind::Clip},
          {"_mcResultTItle1", Kind::Clip},
          {"_mcResultTItle2", Kind::Clip},
          {"_mcGameRewards_txtPoints", Kind::Text},
          {"_mcGameRewards_txtXp", Kind::Text},
          {"_mcGameRewards_mcXpBar", Kind::Bar},
          {"_mcGameRewards_mcLevelUp", Kind::Clip},
          {"_mcGameRewards_mcLevelUp_mcLevelUpContent_txtXp", Kind::Text},
          {"_mcGiftBox", Kind::Clip},
          {"_mcGiftBox_btnGiftBox", Kind::Button}}},
        {"loadingScreen_GameLoading",
         "mc0_GameLoadingCenterGroup",
         {{"_mcLoading", Kind::Clip},
          {"_mcProgressBar_newBar", Kind::Bar},
          {"_mcText_txtPercentage", Kind::Text}}},
        {"playui_VendorProduct",
         "mc0_",
         {{"mcProductName", Kind::Sprite},
          {"mcProductName_txtProductName", Kind::Text},
          {"mcProductImage_mcImage", Kind::Image},
          {"mcLoading", Kind::Clip},
          {"mcLabel", Kind::Clip},
          {"btnVendor", Kind::Button},
          {"mcBorder", Kind::Sprite}}},
        {"playui_StoryCutScene",
         "",
         {{"mc0_BackgroundCenterGroup", Kind::Stage},
          {"mc0_BackgroundCenterGroup_mcBgTile", Kind::Tiled},
          {"mc0_NarrationCenterGroup", Kind::Stage},
          {"mc0_NarrationCenterGroup_mcContent", Kind::Clip},
          {"mc0_NarrationCenterGroup_mcContent_btnContinue", Kind::Button},
          {"mc0_NarrationCenterGroup_mcContent_btnContinue_up_mcTile", Kind::Tiled},
          {"mc0_NarrationCenterGroup_mcContent_mcNarrationText_txtContent", Kind::Text},
          {cut, Kind::Stage},
          {cut + "_mcContent", Kind::Clip},
          {cut + "_mcContent_mcBgImage", Kind::Image},
          {cut + "_mcContent_mcImage", Kind::Image},
          {cut + "_mcContent_mcTalkingBubble", Kind::Clip},
          {cut + "_mcContent_mcTalkingBubble_mcBubble", Kind::Sprite},
          {cut + "_mcContent_mcTalkingBubble_mcBubble_txtTalkContent", Kind::Text},
          {cut + "Top", Kind::Stage},
          {cut + "Top_mcContent", Kind::Clip},
          {cut + "Top_mcContent_btnBack", Kind::Button},
          {cut + "Top_mcContent_btnContinue", Kind::Button}}},
        {"playui_CountDown",
         "mc0_CountDownCenterGroup",
         {{"", Kind::Stage},
          {"_mcContent", Kind::Clip},
          {"_mcContent_mcTimeCorrect", Kind::Sprite},
          {"_mcContent_mcTimeCorrect_txtValue", Kind::Text},
          {"_mcContent_mcTimeWrong", Kind::Sprite},
          {"_mcContent_mcTimeWrong_txtValue", Kind::Text}}},
        {"playui_PlayMenuPopup",
         menu,
         {{"", Kind::Clip},
          {"_mcAnimationWrapper", Kind::Sprite},
          {"_mcAnimationWrapper_btnResume", Kind::Button},
          {"_mcAnimationWrapper_btnResume_up", Kind::Sprite},
          {"_mcAnimationWrapper_btnResume_up_mcTile", Kind::Tiled},
          {"_mcAnimationWrapper_btnResume_txtLabel", Kind::Text},
          {"_mcAnimationWrapper_btnQuit", Kind::Button},
          {"_mcAnimationWrapper_btnMusic", Kind::Button},
          {"_mcAnimationWrapper_btnMusic_disabled_mcTile", Kind::Tiled},
          {"_mcAnimationWrapper_btnMusic_mcContent", Kind::Sprite},
          {"_mcAnimationWrapper_btnMusic_mcContent_mcIcon", Kind::Sprite},
          {"_mcAnimationWrapper_btnMusic_mcContent_txtOnOff", Kind::Text},
          {"_mcAnimationWrapper_btnSounds", Kind::Button},
          {"_mcAnimationWrapper_btnSounds_mcContent_txtOnOff", Kind::Text},
          {"_mcAnimationWrapper_btnFullScreen", Kind::Button},
          {"_mcAnimationWrapper_btnFullScreen_up", Kind::Bitmap},
          {"_mcAnimationWrapper_mcPanelBg", Kind::Sprite},
          {"_mcAnimationWrapper_txtTitle", Kind::Text}}},
        {"playui_VendorDetail",
         vendor,
         {{"", Kind::Clip},
          {"_mcBgTile", Kind::Tiled},
          {"_mcAnimationWrapper", Kind::Sprite},
          {"_mcAnimationWrapper_btnClose", Kind::Button},
          {"_mcAnimationWrapper_btnClose_mcIcon", Kind::Sprite},
          {"_mcAnimationWrapper_mcPanelBg", Kind::Sprite},
          {"_mcAnimationWrapper_mcVendorImage_mcImage", Kind::Image},
          {"_mcAnimationWrapper_mcVendorImage_mcLoading", Kind::Clip},
          {"_mcAnimationWrapper_txtVendorName", Kind::Text},
          {"_mcAnimationWrapper_txtVendorAddress", Kind::Text},
          {"_mcAnimationWrapper_mcVendorDescription", Kind::Scroll},
          {"_mcAnimationWrapper_mcVendorDescription_mcBar", Kind::Scale9},
          {"_mcAnimationWrapper_mcVendorDescription_textProperties", Kind::Text},
          {"_mcAnimationWrapper_txtVendorWebsite", Kind::Text},
          {"_mcAnimationWrapper_txtVendorPhone", Kind::Text},
          {"_mcAnimationWrapper_txtVendorEmail", Kind::Text}}},
        {"playui_ProductList",
         "",
         {{"mc0_BottomHudTopLocatorGroup", Kind::Stage},
          {"mc0_BottomHudTopLocatorGroup_mcScrollListBottom", Kind::Sprite},
          {"mc0_BottomHudTopLocatorGroup_mcScrollListBgBottom", Kind::Sprite},
          {"mc0_BottomHudTopLocatorGroup_mcBottomArrow", Kind::Sprite},
          {"mc0_BottomHudTopLocatorGroup_mcSpeedGameScrollListBottom", Kind::Sprite},
          {"mc0_BottomHudTopLocatorGroup_mcSpeedGameScrollListBgBottom", Kind::Sprite},
          {"mc0_BottomHudTopLocatorGroup_mcSpeedGameBottomArrow", Kind::Sprite},
          {"mc0_ProductListTopCenterGroup", Kind::Stage},
          {"mc0_ProductListTopCenterGroup_mcContent", Kind::Clip},
          {list, Kind::Sprite},
          {list + "_mcScrollList", Kind::List},
          {list + "_mcListBg", Kind::Scale9},
          {list + "_mcArrowUp", Kind::Button},
          {list + "_mcArrowUp_dis", Kind::Bitmap},
          {list + "_mcArrowDown", Kind::Button},
          {list + "_mcArrowDown_dis", Kind::Bitmap}}},
        {"playui_SpeedGameHint",
         hint,
         {{"", Kind::Clip},
          {"_mcSpeedGameHint", Kind::Sprite},
          {"_mcSpeedGameHint_mcCategoryIcon", Kind::Clip},
          {"_mcSpeedGameHint_mcCategoryIcon_iconCake", Kind::Sprite},
          {"_mcSpeedGameHint_mcCategoryIcon_iconVenue", Kind::Sprite},
          {"_mcSpeedGameHint_mcTag", Kind::Clip},
          {"_mcSpeedGameHint_mcTag_mcContent", Kind::Sprite},
          {"_mcSpeedGameHint_mcTag_mcContent_txtLabel", Kind::Text},
          {"_mcSpeedGameHint_mcSlotTitle_txtSlotTitle", Kind::Text},
          {"_mcSpeedGameHint_txtWants", Kind::Text}}},
    };
}

// Puts the builders of both packages under one set of names, so a binding does not have to say
// which package its class comes from.
std::map<std::string, std::function<std::shared_ptr<orvex::MappedInstance>()>> Factories() {
    std::map<std::string, std::function<std::shared_ptr<orvex::MappedInstance>()>> all;
    for (const auto& [name, make] : playui_Layouts()) all[name] = make;
    // Written after the play package, so if a name were in both, the loading screen's builder
    // would be the one kept.
    for (const auto& [name, make] : loadingScreen_Layouts()) all[name] = make;
    return all;
}

// Every clip under the node, the node included.
void Clips(platform::gpu::GpuNode& node, std::vector<orvex::ConvertedClip*>& out) {
    // A clip can hold further clips, so the search goes on into its children after noting it. The
    // list is added to and never cleared, and it holds plain pointers, which are good only while
    // the layout keeps its nodes.
    if (auto* clip = dynamic_cast<orvex::ConvertedClip*>(&node)) out.push_back(clip);
    // Any group is entered, clip or not; otherwise clips that sit below a plain sprite would be
    // missed.
    if (auto* group = dynamic_cast<platform::gpu::GpuGroup*>(&node))
        for (const auto& child : group->children()) Clips(*child, out);
}

using PlayLayouts = ScreenVisitTest;

// Builds each layout through its factory and looks up every listed part by its full name.
// PlayLayouts is just another name for the shared visit fixture, used so that these tests report
// under a suite of their own.
TEST_F(PlayLayouts, EveryPartTheScreensTouchIsAFieldOfItsKind) {
    const auto factories = Factories();
    for (const Binding& binding : Bindings()) {
        SCOPED_TRACE(binding.layout);
        // Checked first because the lookup on the next line would throw for an unknown name.
        ASSERT_TRUE(factories.count(binding.layout));
        const auto layout = factories.at(binding.layout)();
        // A layout object exists even when its symbol could not be built; only its instance is
        // then null.
        ASSERT_NE(layout->instance(), nullptr);
        // A reference into the layout, so it is read before the layout is disposed of at the end
        // of the pass.
        const auto& map = layout->instanceMap();
        for (const Part& part : binding.parts) {
            const std::string name = binding.prefix + part.name;
            const auto found = map.find(name);
            // A missing name ends the test, since there is no node to look at. A wrong kind below
            // is only noted, so one run can list several of them.
            ASSERT_NE(found, map.end()) << name;
            EXPECT_TRUE(IsKind(found->second.get(), part.kind)) << name;
        }
        // Each layout is dropped before the next is built, so only one of them is up at a time.
        layout->dispose();
    }
    // The message is built only when the check fails, so the first error is never read from an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Runs a few frames with each layout on the stage and then looks at every clip in the tree. One
// nested clip left playing is enough to fail, and the message names both the layout and the clip.
TEST_F(PlayLayouts, BuiltWithAutoPlayOffEveryClipStandsOnItsFirstFrame) {
    const auto factories = Factories();
    // Each builder returns the common base type, which lets one loop handle classes that have only
    // their constructor argument in common.
    const std::vector<std::function<std::shared_ptr<orvex::MappedInstance>()>> offs = {
        [] { return std::make_shared<playui_ClientContainer>(false); },
        [] { return std::make_shared<playui_PlayHud>(false); },
        [] { return std::make_shared<playui_PlayMenuPopup>(false); },
        [] { return std::make_shared<loadingScreen_GameLoading>(false); },
        [] { return std::make_shared<playui_StoryCutScene>(false); },
        [] { return std::make_shared<playui_SpeedGameHint>(false); },
    };
    for (const auto& make : offs) {
        const auto layout = make();
        // Placed on the stage so that the frames that follow would move any clip left playing.
        display->root()->addChild(layout);
        // A few frames are needed, because right after the build even a playing clip could still
        // be on its first frame.
        frame(5);
        std::vector<orvex::ConvertedClip*> clips;
        Clips(*layout, clips);
        // Without this a layout in which no clip was found would pass, as the loop below would
        // have nothing to check.
        EXPECT_FALSE(clips.empty()) << layout->symbolName();
        for (const auto* clip : clips) {
            EXPECT_EQ(clip->currentFrame(), 1) << layout->symbolName() << " " << clip->name();
            // Needed beside the frame number: a clip with a single frame stays on frame 1 even if
            // it was never stopped.
            EXPECT_FALSE(clip->isPlaying()) << layout->symbolName() << " " << clip->name();
        }
        layout->dispose();
    }
}

// The second constructor argument frees the symbol once the layout is built, so the class can be
// built a single time. The product row is made without it, because a list needs many rows from one
// symbol.
TEST_F(PlayLayouts, AFreedSymbolBuildsOnceAndTheProductRowBuildsForEveryRow) {
    for (const auto& make : std::vector<std::function<std::shared_ptr<orvex::MappedInstance>()>>{
             [] { return std::make_shared<playui_PlayHud>(false, true); },
             [] { return std::make_shared<playui_CountDown>(false, true); },
             [] { return std::make_shared<playui_PlayMenuPopup>(false, true); }}) {
        // Still held while the second one is built, so the failure comes from the freed symbol and
        // not from the first layout having gone.
        const auto first = make();
        EXPECT_NE(first->instance(), nullptr);
        const auto again = make();
        // The second build must not throw or crash: it gives an object with a null instance and
        // logs the symbol's name, which the next line looks for.
        EXPECT_EQ(again->instance(), nullptr) << first->symbolName();
        EXPECT_TRUE(errorLogged("Symbol: " + first->symbolName() + " not found"));
    }
    // The loop above logged an error on purpose for each of its three classes. They are cleared so
    // that the last check sees only what the rows add.
    errors.clear();
    std::vector<std::shared_ptr<playui_VendorProduct>> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(std::make_shared<playui_VendorProduct>(false));
    // Looked at after all 30 rows are built, so a later row that took something away from an
    // earlier one would also show up here.
    for (const auto& row : rows) EXPECT_NE(row->mc0_mcProductImage_mcImage, nullptr);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace tulvane::testing
