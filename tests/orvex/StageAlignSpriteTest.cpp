#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ImportWorld.h"
#include "framework/core/StageManager.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "orvex/controls/StageAlignSprite.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;

namespace {

struct Placement {
    const char* hAlign;
    const char* vAlign;
    const char* stageScale;
    int stageWidth, stageHeight;
    double x, y, scale;
};

// A group authored at (300, 10) on the 640 x 960 design stage. On the design stage
// every alignment keeps it there; on 920 x 1380 (both sides 1.4375 times as long, a UI
// scale of 1) each anchor moves it by its share of the growth.
const Placement kPlacements[] = {
    {"left", "top", "", 640, 960, 300, 10, 1},
    {"center", "center", "", 640, 960, 300, 10, 1},
    {"right", "bottom", "fit", 640, 960, 300, 10, 1},
    {"", "", "fill", 640, 960, 300, 10, 1},
    {"left", "top", "", 920, 1380, 300, 10, 1},
    {"center", "center", "", 920, 1380, 440, 220, 1},
    {"right", "bottom", "", 920, 1380, 580, 430, 1},
    {"Center", "TOP", "none", 920, 1380, 440, 10, 1},
    {"", "", "", 920, 1380, 300, 10, 1},
    {"middle", "centre", "", 920, 1380, 300, 10, 1},  // not in the vocabulary: stays
    {"center", "top", "fit", 920, 1380, 460 - 1.4375 * 20, 1.4375 * 10, 1.4375},
    {"left", "bottom", "width", 920, 1380, 1.4375 * 300, 1380 - 1.4375 * 950, 1.4375},
    {"right", "center", "height", 920, 1380, 920 - 1.4375 * 340, 690 - 1.4375 * 470, 1.4375},
    {"", "", "Fill", 920, 1380, 300, 10, 1.4375},
};

}  // namespace

TEST_F(ImportTest, AStageAlignedGroupKeepsItsPlaceToTheEdgeOrCentreItNames) {
    for (const Placement& p : kPlacements) {
        auto group = std::make_shared<StageAlignSprite>();
        group->setTransformationMatrix(GpuMatrix::Translation(300, 10));
        group->setHAlign(p.hAlign);
        group->setVAlign(p.vAlign);
        group->setStageScale(p.stageScale);
        group->forceResize(p.stageWidth, p.stageHeight);
        const auto at = [&] {
            return ::testing::Message() << p.hAlign << "/" << p.vAlign << "/" << p.stageScale
                                        << " on " << p.stageWidth << "x" << p.stageHeight;
        };
        EXPECT_DOUBLE_EQ(group->x(), p.x) << at();
        EXPECT_DOUBLE_EQ(group->y(), p.y) << at();
        EXPECT_DOUBLE_EQ(group->scaleX(), p.scale) << at();
        EXPECT_DOUBLE_EQ(group->scaleY(), p.scale) << at();
        group->dispose();
    }
}

TEST_F(ImportTest, AStageAlignedGroupFollowsTheStageAndTheMatrixItIsGiven) {
    auto group = std::make_shared<StageAlignSprite>();
    group->setTransformationMatrix(GpuMatrix::Translation(300, 10));
    group->setHAlign("right");
    group->setVAlign("bottom");
    group->forceResize(640, 960);
    EXPECT_EQ(group->x(), 300);
    stage()->resize(920, 1380);
    EXPECT_EQ(group->x(), 580);
    EXPECT_EQ(group->y(), 430);
    // A frame of the clip that holds it gives it its authored place anew.
    group->setTransformationMatrix(GpuMatrix::Translation(600, 900));
    EXPECT_EQ(group->x(), 880);
    EXPECT_EQ(group->y(), 1320);
    EXPECT_EQ(group->authoredMatrix(), GpuMatrix::Translation(600, 900));
    group->dispose();
    stage()->resize(640, 960);
    EXPECT_EQ(group->x(), 880) << "a disposed group follows no more";
}

namespace {

// The whole stack: the GPU manager's display, its UI scale, and the stage manager's
// resize functions.
class StageAlignWithManagerTest : public ImportTest {
protected:
    StageAlignWithManagerTest() {
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        GpuManager::Get();
        platform.frame();  // the manager's root arrives
    }
};

}  // namespace

// The resize reaches the groups before the screens, which measure them in their own
// resize functions (added to the stage manager after the GPU manager's).
TEST_F(StageAlignWithManagerTest, GroupsArePlacedBeforeTheScreensHearOfAResize) {
    ASSERT_TRUE(GpuManager::Get().isReady());
    auto group = std::make_shared<StageAlignSprite>();
    group->setHAlign("center");
    group->setVAlign("bottom");
    auto marker = std::make_shared<GpuQuad>(10, 10);
    group->addChild(marker)->setPosition(-5, -10);
    group->setTransformationMatrix(GpuMatrix::Translation(320, 960));
    GpuManager::Get().addChildToLayer(GpuManager::LAYER_GAME_HUD, group);
    group->forceResize(640, 960);

    GpuPoint seen;
    const Callback screen = StageManager::Get().addResizeFunction(Callback([&](double, double) {
        seen = marker->localToGlobal({0, 0});
    }));
    // 1280 x 960: wider than the widest layout, so the UI is scaled by 1280 / 920, and the
    // stage measures 920 x 690 in layout units.
    GpuManager::Get().setScaleFactor(1280.0 / 920);
    platform.stage.resize(1280, 960);
    EXPECT_NEAR(group->x(), 460, 1e-9);
    EXPECT_NEAR(group->y(), 690, 1e-9);
    EXPECT_NEAR(seen.x, 460 - 5, 1e-9) << "in a GPU layer, which the UI scale does not scale";
    EXPECT_NEAR(seen.y, 690 - 10, 1e-9);
    StageManager::Get().removeResizeFunction(screen);
}
