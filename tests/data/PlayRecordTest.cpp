/*
 * Checks that play results reach the player's record and PlayPipe once. Every test starts from a
 * new player, with the record's hand-over callbacks wired to the pipe; story steps and client
 * deletions then go through UserPlayPlayer, and the outcome is read back from the record and the
 * pipe.
 */
#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "play/PlayClient.h"
#include "play/PlayPipe.h"
#include "play/PlayRewardData.h"
#include "play/UserPlayPlayer.h"

namespace tulvane::testing {
namespace {

// What a visit pays and records, on the player's own records of a new player.
class PlayRecordTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        store().registerGameClasses();
        // Noon of 1 January 2026 UTC, set before newPlayer() so that the player is made at a known
        // time.
        SessionData::Get().setCurrentTimeStamp(1767268800);
        newPlayer();
        UserDataObject::SetPlayHandOver(
            {[](std::int32_t order) { PlayPipe::Get().setJustUnlockedLocation(order); },
             [](std::int32_t position) { PlayPipe::Get().setJustFinishedStep(position); },
             [](std::int32_t order) { PlayPipe::Get().setJustFinishedLocation(order); }});
    }
    void TearDown() override {
        // The callbacks are held statically and would outlast this test.
        UserDataObject::SetPlayHandOver({});
        DataTest::TearDown();
    }
    static std::shared_ptr<UserDataObject> player() { return UserDataObject::Me(); }

    UserPlayPlayer play;
};

TEST_F(PlayRecordTest, AStoryStepPaysItsRaiseOnce) {
    ASSERT_EQ(player()->level(), 1);
    PlayRewardData{5, 60, 200}.giveRewards(play);
    play.completeStoryStep(1, 5);
    EXPECT_EQ(player()->level(), 2);
    EXPECT_EQ(player()->xp(), 35);
    EXPECT_EQ(play.storyScore(1), 5);
    EXPECT_EQ(Lang::ToNumber(player()->data()["storyProgress"]["1"]), 5);
    EXPECT_EQ(PlayPipe::Get().justFinishedStep(), 1);

    // With the pipe cleared, the -1 below means that the repeated step handed nothing over.
    PlayPipe::Get().clearUnlocks();
    play.completeStoryStep(1, 5);
    EXPECT_EQ(PlayPipe::Get().justFinishedStep(), -1);
    EXPECT_EQ(play.storyScore(1), 5);
}

TEST_F(PlayRecordTest, AWalkInLeavesTheClientsAndUsesUpOneWalkIn) {
    const auto record = ClientDataObject::CreateNewWalkIn();
    ASSERT_TRUE(record);
    const PlayClient client = PlayClient::Of(record);
    EXPECT_TRUE(client.isWalkIn);
    // Making the walk-in leaves the count at 10; deleting its client takes one.
    EXPECT_EQ(player()->numWalkIns(), 10);
    play.deleteClient(client);
    EXPECT_EQ(player()->numWalkIns(), 9);
    EXPECT_EQ(ClientDataObject::GetAllWalkIns().size(), 0u);
}

}  // namespace
}  // namespace tulvane::testing
