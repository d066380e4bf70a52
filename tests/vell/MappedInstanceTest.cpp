/*
 * Builds layouts from packed stf packages and checks how their mapped objects reach the layout's
 * fields. The fixture loads the boot package into the process-wide StfManager, and each layout
 * then looks up its symbol there by package key and symbol name. Errors logged on the way collect
 * in the fixture, so a test can check the reports as well as the pointers. Managers are shared by
 * the whole process, hence the reset before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/vell/FilterParser.h"
#include "orvex/vell/MappedInstance.h"
#include "platform/fake/FakePlatform.h"
#include "support/ProcessState.h"
#include "ui/generated/loadingScreen_GameLoading.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/loadingScreen_Spinner.h"

using tulvane::StfManager;

namespace {

// Binary mode keeps the package bytes unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The boot package as the build packed it, read from its bytes with the decodes run
// at once.
class MappedInstanceTest : public ::testing::Test {
protected:
    MappedInstanceTest() {
        tulvane::testing::ResetProcessState();
        tulvane::ErrorManager::Get().setDevMode(false);
        // Registered before the load so that errors logged while loading are caught too. The
        // callback writes into this fixture and must not be called once it is gone.
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
        tulvane::StfImageDecoder::HoldForTests([](tulvane::StfImageDecoder::Job job) { job(); });
        // Has to come before the load below, which is the first one; the first test expects the
        // parser to be initialised by then.
        StfManager::Get().setBeforeFirstLoad(tulvane::orvex::FilterParser::Init);
        StfManager::Get().loadEmbeddedStf(
            "loadingScreen_stf", ReadFile(std::string(TULVANE_STF_DIR) + "/loadingScreen.stf"));
    }
    // The body runs before the members are destroyed, so `platform` and `logged` still exist
    // during the resets.
    ~MappedInstanceTest() override {
        tulvane::StfImageDecoder::HoldForTests(nullptr);
        tulvane::orvex::FilterParser::ResetForTests();
        tulvane::testing::ResetProcessState();
    }
    // Matches any part of a logged line, so callers can leave out the variable text around it.
    bool wasLogged(const std::string& text) const {
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    tulvane::platform::FakePlatform platform;
    std::vector<std::string> logged;
};

// A layout class written before the package grew: it knows only the root.
class RootOnly : public tulvane::orvex::MappedInstance {
public:
    RootOnly() : MappedInstance("loadingScreen_stf", "Spinner") {
        // Bound in the body because `mc0` is constructed only after the base class; a pointer
        // stored earlier would be overwritten with null.
        bindFields({{"mc0", Bind(mc0)}});
    }
    std::shared_ptr<tulvane::orvex::ConvertedSprite> mc0;
};

}  // namespace

TEST_F(MappedInstanceTest, GeneratedLayoutsBindEveryMappedObject) {
    EXPECT_TRUE(tulvane::orvex::FilterParser::Initialised());
    tulvane::loadingScreen_MessagePopup popup(false);
    EXPECT_NE(popup.mc0, nullptr);
    EXPECT_EQ(popup.instance(), popup.mc0);
    EXPECT_EQ(popup.numChildren(), 1);
    EXPECT_NE(popup.mc0_YesNoPopupCenterGroup, nullptr);
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(popup.mc0_YesNoPopupCenterGroup_mcContent, nullptr);
    EXPECT_FALSE(popup.mc0_YesNoPopupCenterGroup_mcContent->isPlaying());
    EXPECT_NE(popup.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose, nullptr);
    EXPECT_NE(popup.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose_txtLabel,
              nullptr);
    EXPECT_NE(popup.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle, nullptr);
    EXPECT_NE(popup.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent, nullptr);
    EXPECT_EQ(popup.clip(), nullptr);  // the root is a sprite

    tulvane::loadingScreen_Spinner spinner;
    EXPECT_NE(spinner.mc0_SpinnerCenterGroup_mcLoading, nullptr);
    EXPECT_NE(spinner.mc0_SpinnerCenterGroup_txtLoading, nullptr);

    tulvane::loadingScreen_GameLoading loading(false);
    EXPECT_NE(loading.mc0_GameLoadingCenterGroup, nullptr);
    EXPECT_NE(loading.mc0_GameLoadingCenterGroup_mcLoading, nullptr);
    EXPECT_NE(loading.mc0_GameLoadingCenterGroup_mcText_txtPercentage, nullptr);
    ASSERT_NE(loading.mc0_GameLoadingCenterGroup_mcProgressBar_newBar, nullptr);
    loading.mc0_GameLoadingCenterGroup_mcProgressBar_newBar->setValue(0.5);
    // 0.5 is exact in binary, so comparing for equality is sound here.
    EXPECT_EQ(loading.mc0_GameLoadingCenterGroup_mcProgressBar_newBar->value(), 0.5);
    // Covers all three layouts above, since `logged` gathers lines for the whole test.
    EXPECT_FALSE(wasLogged("need to update auto generated code"));
    popup.dispose();
    // Disposing the layout reaches nested clips, while the field still points at the clip and can
    // be asked.
    EXPECT_TRUE(popup.mc0_YesNoPopupCenterGroup_mcContent->disposed());
}

TEST_F(MappedInstanceTest, AMappedObjectWithoutAFieldIsReportedAndTheTreeStillShows) {
    RootOnly layout;
    EXPECT_NE(layout.mc0, nullptr);
    // The report names package key, symbol and the object's path, its nested names joined by
    // underscores.
    EXPECT_TRUE(
        wasLogged("Missing instance, need to update auto generated code for: "
                  "loadingScreen_stf:Spinner (mc0_SpinnerCenterGroup_txtLoading)"));
}

TEST_F(MappedInstanceTest, DisposeOnCreateLetsASymbolBeBuiltOnlyOnce) {
    // With false as the second argument the symbol stays in the package, so the same one can be
    // built again.
    tulvane::loadingScreen_Spinner again(true, false);
    tulvane::loadingScreen_Spinner twice(true, false);
    EXPECT_NE(twice.mc0, nullptr);
    // True as the second argument still lets this build succeed, but takes the symbol away from
    // later ones.
    tulvane::loadingScreen_Spinner once(true, true);
    EXPECT_NE(once.mc0, nullptr);
    // A missing symbol does not throw: the layout exists with a null root and no children, and the
    // error is logged.
    tulvane::loadingScreen_Spinner gone;
    EXPECT_EQ(gone.mc0, nullptr);
    EXPECT_EQ(gone.numChildren(), 0);
    EXPECT_TRUE(wasLogged("Symbol: Spinner not found in stf with key: loadingScreen_stf"));
}

TEST_F(MappedInstanceTest, ATimelineRootIsTheLayoutsClip) {
    // One symbol made in memory: a timeline root with two frames and one scene, and no atlases, so
    // no image is needed.
    tulvane::StfFileWriter::Package package;
    package.symbols.push_back(
        "<clipData frameRate=\"24\" name=\"Clip\"><objects><object useMap=\"true\" name=\"mc0\" "
        "mappedName=\"mc0\" type=\"timeline\"><frames><frame/><frame/></frames><scenes><scene "
        "name=\"s\" numFrames=\"2\" stops=\"\"/></scenes></object></objects><atlases/></clipData>");
    StfManager::Get().loadEmbeddedStf("clip_stf", tulvane::StfFileWriter::Write(package));
    // The base class is used directly with no fields bound, so `clip()` depends on the root's type
    // alone.
    tulvane::orvex::MappedInstance layout("clip_stf", "Clip");
    EXPECT_NE(layout.clip(), nullptr);
    EXPECT_EQ(layout.clip(), layout.instance());
}
