#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/Arbiter.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/string/StringManager.h"
#include "framework/data/StaticDataManager.h"
#include "support/GameDriver.h"

using namespace tulvane;
using tulvane::testing::GameDriver;

namespace {

// The program's own start: in local mode the top-level controller loads the static data
// of the bundle through the asset manager, behind its load controller.
TEST(StaticDataStartupTest, LocalModeLoadsEveryDataFileBeforeTheStartUpLoadIsDone) {
    GameDriver game;
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    auto& controller = Arbiter::Get().loadController();
    EXPECT_EQ(controller.currentStatus(), "Loading xml...");
    std::vector<double> shown;
    ASSERT_TRUE(game.runUntil([&] {
        shown.push_back(controller.progress());
        return Arbiter::Get().isLoaded();
    }));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(controller.progress(), 0.99);
    EXPECT_DOUBLE_EQ(StaticDataManager::Get().progress(), 1);
    EXPECT_TRUE(game.traced("Arbiter: start-up load done"));
    EXPECT_TRUE(game.traceIndex("Loading xml... done") <
                game.traceIndex("Arbiter: start-up load done"));
    // The rows came from the bundle's files, through the asset manager.
    EXPECT_TRUE(AssetManager::Get().hasAsset("xml_story"));
    EXPECT_EQ(StoryStaticDataObject::LastOrder(), 12);
    EXPECT_EQ(CategoryStaticDataObject::GetAllInGame("proposal").size(), 4u);
    EXPECT_EQ(ItemStaticDataObject::GetAll().size(), 48u);
    EXPECT_EQ(StringManager::getString("shared.no"), Value("No"));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

}  // namespace
