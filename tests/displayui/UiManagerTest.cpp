/*
 * Drives the UI manager through components that record the calls made on them, then reads back
 * those records and the place of their clips in the layer tree. The manager keeps one instance for
 * each component type: show makes or reuses it, hide takes it off its layer but keeps it, and kill
 * drops it. Resizing therefore still reaches hidden components. The last two fixtures' worth of
 * behaviour concerns fetching the manager when none was registered, with developer mode off and
 * on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/debug/GameError.h"
#include "framework/graphics/ui/UiComponent.h"
#include "support/DisplayUiFixture.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

// A component that notes what the manager calls on it.
class Noting : public UiComponent {
public:
    Noting() : UiComponent(FramedClip({{"", {0, 0, 10, 10, 0xFF0000}}})) {}
    void onShow() override { calls.push_back("show"); }
    void onHide() override { calls.push_back("hide"); }
    void updateLayout(double w, double h) override {
        // The casts drop the decimals, so 640.0 by 960.0 is noted as "layout 640x960".
        calls.push_back("layout " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
    }
    std::vector<std::string> calls;
};
// A type of its own gives it a cache entry of its own, so two components can be on show at once.
class OtherNoting : public Noting {};
class Failing : public UiComponent {
public:
    void destroy() override { throw std::runtime_error("cannot let go"); }
};

using UiManagerTest = DisplayUiTest;

TEST_F(UiManagerTest, ShowPutsTheOneInstanceOnTopOfItsLayerAndLaysItOut) {
    Noting& a = ui().show<Noting>();
    EXPECT_EQ(&ui().getComponent<Noting>(), &a);
    EXPECT_EQ(a.uiLayer(), 1) << "the default layer";
    ASSERT_TRUE(a.uiManagerKey());
    EXPECT_EQ(a.uiManagerKey()->type, typeid(Noting));
    EXPECT_EQ(a.clip()->parent(), ui().getLayer(1));
    // onShow comes before the first layout, and the layout gets the stage's size.
    EXPECT_EQ(a.calls, (std::vector<std::string>{"show", "layout 640x960"}));
    OtherNoting& b = ui().show<OtherNoting>(1);
    // Children count from the bottom: a's clip holds index 0, so the later one lands at 1.
    EXPECT_EQ(ui().getLayer(1)->childAt(1), b.clip()) << "on top";
    // Showing a cached type on another layer moves the same instance, which is why the reference a
    // still serves.
    ui().show<Noting>(3);
    EXPECT_TRUE(ui().isOnLayer(3, a));
    EXPECT_EQ(a.clip()->parent(), ui().getLayer(3));
    EXPECT_EQ(ui().topLayer(), 4);
    EXPECT_EQ(ui().stage(), &stage());
}

TEST_F(UiManagerTest, HideCallsOnHideEveryTimeAndHideAllNever) {
    EXPECT_EQ(ui().hide<Noting>(), nullptr) << "never shown";
    Noting& a = ui().show<Noting>(2);
    OtherNoting& b = ui().show<OtherNoting>(3);
    a.calls.clear();
    EXPECT_EQ(ui().hide<Noting>(), &a);
    // The instance is already hidden here, yet its onHide runs again, giving the second "hide".
    ui().hide<Noting>();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"hide", "hide"}));
    EXPECT_FALSE(a.visible());
    EXPECT_EQ(a.clip()->parent(), nullptr);

    b.calls.clear();
    // Back on layer 2, so that hideAll(3) has a visible component it must leave alone.
    ui().show<Noting>(2);
    ui().hideAll(3);
    EXPECT_FALSE(b.visible());
    EXPECT_TRUE(a.visible()) << "another layer";
    ui().hideAll();
    EXPECT_FALSE(a.visible());
    EXPECT_EQ(b.calls, std::vector<std::string>{}) << "no onHide from hideAll";
}

TEST_F(UiManagerTest, KillForgetsTheInstanceAndIgnoresWhatItsDestroyThrows) {
    Noting* first = &ui().show<Noting>();
    // Taken before the kill, so that the checks after it need not go through first.
    auto firstClip = first->clip();
    ui().kill<Noting>();
    EXPECT_EQ(firstClip->parent(), nullptr);
    Noting& second = ui().show<Noting>();
    EXPECT_NE(second.clip(), firstClip) << "built anew";
    ui().show<Failing>();
    EXPECT_NO_THROW(ui().kill<Failing>());
    ui().kill<Failing>();  // nothing cached: nothing happens
}

TEST_F(UiManagerTest, LayersOutOfRangeWarnAndTakeNothing) {
    auto shape = Shape({0, 0, 5, 5, 0});
    // The nearest values outside the valid layers, 0 to 4.
    for (int layer : {-1, 5}) {
        errors.clear();
        EXPECT_EQ(ui().getLayer(layer), nullptr);
        ui().addToLayer(layer, shape);
        ui().removeFromLayer(layer, shape.get());
        EXPECT_EQ(errors.size(), 2u) << layer << ": get and add warn, remove is silent";
        EXPECT_TRUE(reported("Layer request is out of range: " + std::to_string(layer)));
    }
    EXPECT_EQ(shape->parent(), nullptr);
    // A bad layer number only warns; it does not put the game in the error state.
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
    ui().addToLayer(4, shape);
    ui().removeFromLayer(3, shape.get());
    EXPECT_EQ(shape->parent(), ui().getLayer(4)) << "only its own layer takes it off";
    ui().removeFromLayer(4, shape.get());
    EXPECT_EQ(shape->parent(), nullptr);
}

TEST_F(UiManagerTest, ResizeLaysOutEveryCachedComponentOrScalesTheLayers) {
    Noting& a = ui().show<Noting>();
    ui().hide<Noting>();
    a.calls.clear();
    // The component is hidden but still cached, so it is laid out for the new size.
    platform.stage.resize(800, 600);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"layout 800x600"})) << "hidden ones too";
    ui().setResizeMode(UiManager::UPDATE_SCALE);
    // Each axis scales by stage size over default size: 800 / 400 = 2 across and 900 / 300 = 3
    // down.
    StageManager::Get().setDefaultDimensions(400, 300);
    platform.stage.resize(800, 900);
    EXPECT_DOUBLE_EQ(ui().getLayer(0)->scaleX(), 2);
    EXPECT_DOUBLE_EQ(ui().getLayer(4)->scaleY(), 3);
    ui().setResizeMode(7);
    a.calls.clear();
    platform.stage.resize(100, 100);
    EXPECT_TRUE(a.calls.empty());
}

TEST_F(UiManagerTest, NativeMessagesAreOnlyTraced) {
    bool called = false;
    ui().showNativeMessage("Title", "Text", "OK", Callback([&] { called = true; }));
    EXPECT_FALSE(called);
    const auto& lines = platform.diagnostics.lines;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Native Alert!! \"Title - Text\"");
}

TEST_F(UiManagerTest, ACursorNeedsAMovieSymbolWhichNoAssetHolds) {
    // The asset exists but is plain text, so looking for a movie symbol in it fails.
    AssetManager::Get().loadEmbeddedAsset("cursor.png", AssetContent::Text("not a movie"));
    EXPECT_THROW(ui().showCursor("Cursor", "cursor.png"), GameError);
    EXPECT_NO_THROW(ui().removeCursor());
}

class UnregisteredUiManagerTest : public DisplayUiTest {
protected:
    // Set in the constructor because that runs before SetUp.
    UnregisteredUiManagerTest() { registerUi = false; }
};

TEST_F(UnregisteredUiManagerTest, TheFirstGetAssertsThenMakesTheManager) {
    UiManager& first = UiManager::Get();
    EXPECT_TRUE(reported("Getting uninitialized Singleton: UiManager"));
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    errors.clear();
    // Only the first fetch complains; later ones return the same instance silently.
    EXPECT_EQ(&UiManager::Get(), &first);
    EXPECT_TRUE(errors.empty());
    first.showErrorPopup("hash mismatch");
    EXPECT_EQ(first.getLayer(0), nullptr) << "never set up: every layer is out of range";
}

TEST_F(UnregisteredUiManagerTest, InDeveloperModeTheAssertionThrowsAndNothingIsMade) {
    ErrorManager::Get().setDevMode(true);
    // The throw comes before an instance is stored, so the second fetch below throws as well.
    EXPECT_ANY_THROW(UiManager::Get());
    EXPECT_FALSE(Singleton::Exists<UiManager>());
    EXPECT_ANY_THROW(UiManager::Get());
}

}  // namespace
