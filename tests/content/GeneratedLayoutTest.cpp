// The layout classes written from the packages the content tool built: loaded as the
// game loads packages, every field of a tip binds to its object, and the tip's content
// clip plays its authored labels.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/vell/FilterParser.h"
#include "platform/fake/FakePlatform.h"
#include "support/ProcessState.h"
#include "ui/generated/newUserFlow_GettingStarted.h"
#include "ui/generated/newUserFlow_WalkInsTip.h"

namespace {

// The fixture loads the newUserFlow package into the process-wide StfManager, and each test then
// constructs a generated layout class, reads its bound fields and moves its content clip by label.
// Errors logged on the way are collected and turned into failures. Process state is reset before
// and after, so the tests do not affect one another.
class GeneratedLayout : public ::testing::Test {
protected:
    GeneratedLayout() {
        tulvane::testing::ResetProcessState();
        tulvane::ErrorManager::Get().setDevMode(false);
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
        // Runs each decoding job at once on the calling thread, so no picture is still waiting
        // when a test looks at the layout.
        tulvane::StfImageDecoder::HoldForTests([](tulvane::StfImageDecoder::Job job) { job(); });
        tulvane::StfManager::Get().setBeforeFirstLoad(tulvane::orvex::FilterParser::Init);
        std::ifstream in(std::string(TULVANE_PACKAGE_DIR) + "/newUserFlow.stf", std::ios::binary);
        tulvane::StfManager::Get().loadEmbeddedStf(
            "newUserFlow_stf",
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    // The members outlive this body, so the fake platform is still there while the state is reset.
    ~GeneratedLayout() override {
        tulvane::StfImageDecoder::HoldForTests(nullptr);
        tulvane::orvex::FilterParser::ResetForTests();
        tulvane::testing::ResetProcessState();
    }
    tulvane::platform::FakePlatform platform;
    std::vector<std::string> logged;
};

TEST_F(GeneratedLayout, ATipBindsEveryFieldAndPlaysItsLabels) {
    tulvane::newUserFlow_WalkInsTip tip(false);
    ASSERT_NE(tip.mc0, nullptr);
    EXPECT_NE(tip.mc0_WalkInsTipPopupCenterGroup, nullptr);
    EXPECT_NE(tip.mc0_WalkInsTipPopupCenterGroup_mcContent_mcBgTile, nullptr);
    EXPECT_NE(tip.mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue, nullptr);
    EXPECT_NE(tip.mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription4,
              nullptr);
    for (const auto& line : logged) ADD_FAILURE() << line;
    auto& content = *tip.mc0_WalkInsTipPopupCenterGroup_mcContent;
    content.seekAndPlay("popupOut");
    // Seeking lands on the label's own frame: popupOut starts at 11 of 20 frames.
    EXPECT_EQ(content.currentFrame(), 11);
    EXPECT_EQ(content.currentLabel(), "popupOut");
    EXPECT_EQ(content.totalFrames(), 20);
    tip.dispose();
}

TEST_F(GeneratedLayout, ThePagesOfOnePopupStandOnTheirOwnSegments) {
    tulvane::newUserFlow_GettingStarted popup(false);
    auto& content = *popup.mc0_GettingStartedPopupCenterGroup_mcContent;
    // The pages share one timeline. On goto3 the story page is a child and the other page is not,
    // while the field inside the story page is bound.
    content.seekAndStop("goto3");
    EXPECT_NE(content.child("mcStoryContent"), nullptr);
    EXPECT_EQ(content.child("mcStorySoFarContent"), nullptr);
    EXPECT_NE(popup.mc0_GettingStartedPopupCenterGroup_mcContent_mcStoryContent_txtDescription3,
              nullptr);
    for (const auto& line : logged) ADD_FAILURE() << line;
    popup.dispose();
}

}  // namespace
