// The menu package as the build made it from its text source: every layout class
// builds from it without a warning, holds every part the menu screens reach, each of
// the kind they use, and every clip the screens play carries the labels they play.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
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
#include "platform/gpu/GpuTextLabel.h"
#include "support/ProcessState.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_Stage.h"

namespace {

using tulvane::orvex::ConvertedClip;
using tulvane::orvex::MappedInstance;
using NodePtr = MappedInstance::NodePtr;

template <class Layout>
std::shared_ptr<MappedInstance> Make() {
    return std::make_shared<Layout>(false);
}

const std::map<std::string, std::function<std::shared_ptr<MappedInstance>()>>& Layouts() {
    static const std::map<std::string, std::function<std::shared_ptr<MappedInstance>()>> all = {
        {"GameMap", Make<tulvane::ui_GameMap>},
        {"MenuHud", Make<tulvane::ui_MenuHud>},
        {"Stage", Make<tulvane::ui_Stage>},
    };
    return all;
}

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

bool IsOfKind(const NodePtr& node, Kind kind) {
    namespace orvex = tulvane::orvex;
    namespace gpu = tulvane::platform::gpu;
    namespace controls = tulvane::platform::controls;
    switch (kind) {
        case Kind::Group:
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
    return false;
}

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
};

enum class Played {
    // Through a labelled-animation controller: a segment runs to the next label.
    Controller,
    // By a plain seek: the segment must end on a "stop" label, or the clip loops.
    Seek,
};

struct Labels {
    const char* symbol;
    std::string clip;
    std::vector<std::string> labels;
    Played played;
};

std::vector<Labels> PlayedLabels() {
    const std::vector<std::string> lockStates = {"lock", "unlocked", "justUnlocked"};
    std::vector<Labels> all = {
        {"Stage",
         "mc0",
         {"lock", "unlocked", "highlight", "finished", "justFinished"},
         Played::Controller},
        {"Stage", "mc0_mcIcon", {"proposal", "speed"}, Played::Controller},
        {"Stage",
         "mc0_mcHearts",
         {"heart1InEnd", "heart2InEnd", "heart3InEnd", "heart4InEnd", "heart5InEnd"},
         Played::Controller},
        {"GameMap", "mc0_GameMapBottomLeftGroup_mcContent", {"shown", "in"}, Played::Controller},
    };
    const std::string content = "mc0_GameMapTopCenterGroup_mcContent_";
    for (int n = 1; n <= 11; ++n)
        all.push_back({"GameMap",
                       content + "mcPathStage" + std::to_string(n) + "to" + std::to_string(n + 1),
                       lockStates, Played::Controller});
    for (int n = 1; n <= 4; ++n)
        all.push_back(
            {"GameMap", content + "mcClient" + std::to_string(n), lockStates, Played::Seek});
    for (int n = 2; n <= 4; ++n)
        all.push_back(
            {"GameMap", content + "mcLockClient" + std::to_string(n), lockStates, Played::Seek});
    return all;
}

bool IsStopLabel(const std::string& name) {
    return name.rfind("stop", 0) == 0;
}

class MenuLayouts : public ::testing::Test {
protected:
    MenuLayouts() {
        tulvane::testing::ResetProcessState();
        tulvane::ErrorManager::Get().setDevMode(false);
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
        tulvane::StfImageDecoder::HoldForTests([](tulvane::StfImageDecoder::Job job) { job(); });
        tulvane::StfManager::Get().setBeforeFirstLoad(tulvane::orvex::FilterParser::Init);
        std::ifstream in(std::string(TULVANE_PACKAGE_DIR) + "/ui.stf", std::ios::binary);
        tulvane::StfManager::Get().loadEmbeddedStf(
            "ui_stf",
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    ~MenuLayouts() override {
        for (auto& [name, layout] : built) layout->dispose();
        tulvane::StfImageDecoder::HoldForTests(nullptr);
        tulvane::orvex::FilterParser::ResetForTests();
        tulvane::testing::ResetProcessState();
    }

    MappedInstance& layout(const std::string& symbol) {
        auto& slot = built[symbol];
        if (!slot) slot = Layouts().at(symbol)();
        return *slot;
    }
    std::shared_ptr<ConvertedClip> clip(const std::string& symbol, const std::string& name) {
        auto& map = layout(symbol).instanceMap();
        auto found = map.find(name);
        return found == map.end() ? nullptr
                                  : std::dynamic_pointer_cast<ConvertedClip>(found->second);
    }

    tulvane::platform::FakePlatform platform;
    std::vector<std::string> logged;
    std::map<std::string, std::shared_ptr<MappedInstance>> built;
};

TEST_F(MenuLayouts, EveryClassBuildsFromThePackageWithoutAWarning) {
    ASSERT_EQ(Layouts().size(), 3u);
    for (const auto& [symbol, make] : Layouts()) {
        SCOPED_TRACE(symbol);
        auto& built = layout(symbol);
        EXPECT_NE(built.instance(), nullptr);
        EXPECT_EQ(built.instanceMap().count("mc0"), 1u);
    }
    for (const auto& line : logged) ADD_FAILURE() << line;
}

TEST_F(MenuLayouts, EveryPartTheScreensReachIsThereOfItsKind) {
    for (const Part& part : PARTS) {
        SCOPED_TRACE(std::string(part.symbol) + ": " + part.name);
        auto& map = layout(part.symbol).instanceMap();
        auto found = map.find(part.name);
        ASSERT_NE(found, map.end());
        EXPECT_TRUE(IsOfKind(found->second, part.kind));
    }
}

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
            for (const auto& label : labels)
                if (label.frame > at->frame && !IsStopLabel(label.name))
                    end = std::min(end, label.frame - 1);
            EXPECT_GE(end, at->frame);
            if (want.played == Played::Seek && name == "justUnlocked") {
                const auto& stops = *played->stopFrames();
                EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](int frame) {
                    return frame > at->frame && frame <= end;
                })) << "the played segment would loop";
            }
        }
        if (want.played == Played::Controller) {
            for (const auto& label : labels) EXPECT_FALSE(IsStopLabel(label.name)) << label.name;
        }
    }
}

TEST_F(MenuLayouts, AStepLoopsItsHighlightAndShowsEveryBorderAndPicture) {
    auto root = clip("Stage", "mc0");
    ASSERT_NE(root, nullptr);
    root->seekAndStop("highlight");
    const int highlight = root->currentFrame();
    root->seekAndStop("finished");
    // A one-frame looping animation only raises a warning.
    EXPECT_GT(root->currentFrame() - highlight, 1);
    EXPECT_GE(clip("Stage", "mc0_mcContent_mcStageBorder")->totalFrames(), 4);
    EXPECT_GE(clip("Stage", "mc0_mcContent_mcStageImage")->totalFrames(), 12);
}

TEST_F(MenuLayouts, LoadingClipsAndTheWalkInFaceLoop) {
    const std::vector<std::pair<std::string, std::string>> looping = {
        {"GameMap",
         "mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient_mcContent"},
    };
    for (const auto& [symbol, name] : looping) {
        SCOPED_TRACE(symbol + ": " + name);
        auto face = clip(symbol, name);
        ASSERT_NE(face, nullptr);
        EXPECT_GT(face->totalFrames(), 1);
        EXPECT_TRUE(face->stopFrames() == nullptr || face->stopFrames()->empty());
    }
}

TEST_F(MenuLayouts, TheMenuTabsGoFromRewardsToGame) {
    auto& hud = static_cast<tulvane::ui_MenuHud&>(layout("MenuHud"));
    ASSERT_NE(hud.mc0_MenuHudBottomCenterGroup_mcTabs, nullptr);
    const std::vector<std::shared_ptr<tulvane::platform::controls::TapButton>> order = {
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnRewards,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnPlanner,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnDiamondShop,
        hud.mc0_MenuHudBottomCenterGroup_mcTabs_btnGame,
    };
    hud.mc0_MenuHudBottomCenterGroup_mcTabs->validate();
    const auto& tabs = hud.mc0_MenuHudBottomCenterGroup_mcTabs->tabs();
    ASSERT_EQ(tabs.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(tabs[i], order[i]) << "tab " << i;
}

}  // namespace
