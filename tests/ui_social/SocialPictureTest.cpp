// The social screen's pages drawn headless, as pictures for review under
// build/golden/ui_social.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "data/persistent/GiftDataObject.h"
#include "ui_social/SocialWorld.h"

namespace tulvane::testing {
namespace {

class SocialPictureTest : public SocialWorld {
protected:
    SocialPictureTest() { graphics = true; }

    // Saves the stage as drawn now; not all one colour: the screen's art is there.
    void picture(const std::string& name) {
        game->frames(30);
        const auto frame = game->frame();
        ASSERT_GT(frame.width(), 0);
        std::set<std::uint32_t> colours;
        for (int y = 0; y < frame.height(); y += 16)
            for (int x = 0; x < frame.width(); x += 16) colours.insert(frame.pixel(x, y));
        EXPECT_GT(colours.size(), 3u) << name;
        std::filesystem::create_directories(TULVANE_GOLDEN_DIR);
        std::string error;
        EXPECT_TRUE(game->saveFrame(std::string(TULVANE_GOLDEN_DIR) + "/" + name + ".png", error))
            << error;
    }
};

TEST_F(SocialPictureTest, TheGuestPageTheFriendsPageAndTheInboxAreDrawn) {
    const auto friendOf = NewPlayer("bride");
    StoreChoice(*friendOf, "fb");
    ASSERT_NO_FATAL_FAILURE(start(*friendOf));
    if (!game->surface()) GTEST_SKIP() << "no headless OpenGL ES 2: " << game->graphicsError();
    const std::string bride = me();
    ASSERT_NO_FATAL_FAILURE(picture("social-friends-own-entry"));
    game.reset();

    const auto guest = NewPlayer("guest");
    ASSERT_NO_FATAL_FAILURE(start(*guest));
    ASSERT_NO_FATAL_FAILURE(picture("social-guest"));
    game.reset();

    const auto player = NewPlayer("groom");
    StoreChoice(*player, "fb");
    ASSERT_NO_FATAL_FAILURE(start(*player));
    ASSERT_NO_FATAL_FAILURE(picture("social-friends"));
    GiftDataObject::CreateOrUpdateIncoming(
        Value(bride),
        Value::BagOf({{"type", GiftDataObject::TYPE_REWARD_POINTS},
                      {"timeStamp", static_cast<double>(SessionData::Get().currentTimeStamp())}}));
    tap(*layout().mc0_SocialTopCenterGroup_mcContent_mcTabs_btnInbox);
    ASSERT_NO_FATAL_FAILURE(picture("social-inbox"));
}

}  // namespace
}  // namespace tulvane::testing
