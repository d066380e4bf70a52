// The end of the program against the stand-in game server: the player's records live
// there alone, so what changed since the last save pass must leave before the process
// goes, also when a batch is still in flight then.
#include <gtest/gtest.h>

#include <chrono>

#include "e2e/PlayerDataTest.h"
#include "framework/core/device/DeviceManager.h"
#include "platform/runtime/Dispatch.h"

namespace tulvane::testing {
namespace {

using namespace std::chrono_literals;

class SaveAtExitTest : public PlayerDataTest {
protected:
    // As the program ends: the exit event, then short frames with network waits until
    // the exit's save pass has been answered (bounded), then the process is gone.
    void exitClient() {
        platform::Dispatch::Run([] { DeviceManager::Get().onExiting(); });
        for (int i = 0; i < kNetworkTurns && store().savingBeforeExit(); ++i) {
            frame(10);
            platform::HttpClient::Default().waitForActivity(5ms);
        }
        EXPECT_FALSE(store().savingBeforeExit());
        killClient();
    }
    std::int32_t storedCash(const std::string& uid) const {
        return Lang::ToInt32(Lang::ToNumber(server.storedRecord(uid, "user")["cash"]));
    }
};

TEST_F(SaveAtExitTest, WhatChangedSinceTheLastPassIsOnTheServerAtTheNextStart) {
    struct Case {
        const char* name;
        // A batch is still unanswered when the program ends.
        bool inFlight;
    };
    for (const Case c : {Case{"nothing in flight", false}, Case{"a batch in flight", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startClient());
        passNow();  // the new player's record is on the server; the next pass is 8 s off
        user()->data().set("cash", 10);
        if (c.inFlight) {
            server.addReplyFault("Comm.processActions", gameserver::ReplyFault::Delayed(300ms));
            store().triggerSaveNow();
            frame();
            ASSERT_TRUE(queue().isBusy());
        }
        user()->data().set("cash", 40);
        const std::string uid = me();
        exitClient();
        EXPECT_EQ(storedCash(uid), 40);

        ASSERT_NO_FATAL_FAILURE(startClient());
        EXPECT_EQ(Lang::ToInt32(Lang::ToNumber(user()->data()["cash"])), 40);
        killClient();
    }
}

TEST_F(SaveAtExitTest, AnExitWithNothingChangedSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(startClient());
    passNow();
    const int before = serverBatches();
    exitClient();
    EXPECT_EQ(serverBatches(), before);
}

}  // namespace
}  // namespace tulvane::testing
