#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "support/GameDriver.h"

namespace tulvane::testing {

// After half a second more, saves the stage as drawn under the test program's golden
// folder (TULVANE_GOLDEN_DIR) as NAME.png, for review; the picture must hold more than
// `fewestColours` colours in a 16-pixel sample: the screen's art is there, not one fill.
inline void SaveForReview(GameDriver& game, const std::string& name, std::size_t fewestColours) {
    game.frames(30);
    const auto picture = game.frame();
    ASSERT_GT(picture.width(), 0) << name;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture.height(); y += 16)
        for (int x = 0; x < picture.width(); x += 16) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), fewestColours) << name;
    std::filesystem::create_directories(TULVANE_GOLDEN_DIR);
    std::string error;
    EXPECT_TRUE(game.saveFrame(std::string(TULVANE_GOLDEN_DIR) + "/" + name + ".png", error))
        << error;
}

}  // namespace tulvane::testing
