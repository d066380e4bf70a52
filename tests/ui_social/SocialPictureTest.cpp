// The social screen's pages drawn headless, as pictures for review under
// build/golden/ui_social.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/persistent/GiftDataObject.h"
#include "support/ReviewPicture.h"
#include "ui_social/SocialWorld.h"

namespace tulvane::testing {
namespace {

class SocialPictureTest : public SocialWorld {
protected:
    // Set in the constructor because start() copies the flag into the driver's options; a change
    // after start() would not reach the running game.
    SocialPictureTest() { graphics = true; }

    void picture(const std::string& name) { SaveForReview(*game, name, 3); }
};

TEST_F(SocialPictureTest, TheGuestPageTheFriendsPageAndTheInboxAreDrawn) {
    const auto friendOf = NewPlayer("bride");
    StoreChoice(*friendOf, "fb");
    ASSERT_NO_FATAL_FAILURE(start(*friendOf));
    // Asked only after start(), since the driver exists from then on. Without a surface the whole
    // test is skipped rather than failed.
    if (!game->surface()) GTEST_SKIP() << "no headless OpenGL ES 2: " << game->graphicsError();
    // Read while this player's game runs, as me() asks the current session; the id is needed below
    // as the gift's sender.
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
    // The gift is put straight into the running game's data, so no sender has to play first. The
    // tap on the inbox tab comes after it, so that the page is built with the gift in it.
    GiftDataObject::CreateOrUpdateIncoming(
        Value(bride),
        Value::BagOf({{"type", GiftDataObject::TYPE_REWARD_POINTS},
                      {"timeStamp", static_cast<double>(SessionData::Get().currentTimeStamp())}}));
    tap(*layout().mc0_SocialTopCenterGroup_mcContent_mcTabs_btnInbox);
    ASSERT_NO_FATAL_FAILURE(picture("social-inbox"));
}

}  // namespace
}  // namespace tulvane::testing
