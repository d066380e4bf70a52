// The built program against the built stand-in game server, through its screens: a
// first start asks on the entrance popup (the stand-in social sign-in), plays as the
// guest, opens the server session, loads, takes the location popup's skip and the
// getting-started tip, and saves; the next start of the same installation signs in
// silently and finds the player's records on the server: no question, no location
// popup and no tip again.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "framework/core/datatypes/Value.h"
#include "gameserver/ServerStore.h"
#include "program/ProgramAndServer.h"

namespace tulvane::testing {
namespace {

// What the server holds of the player's record that the first start made.
struct Player {
    std::string userId;
    double lat = 0, lng = 0;
    std::int64_t promoBits = 0;
    std::int32_t level = 0;
    bool operator==(const Player&) const = default;
};

class ServerBootProgram : public ProgramAndServer {
protected:
    std::optional<Player> stored() {
        Player player;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT user_id FROM users", -1, &row, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(row) == SQLITE_ROW)
                player.userId = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        if (player.userId.empty()) return std::nullopt;
        const Value user = gameserver::ServerStore(database).record(player.userId, "user");
        if (!user.isBag()) return std::nullopt;
        player.lat = user["locationLat"].asNumber();
        player.lng = user["locationLong"].asNumber();
        player.promoBits = static_cast<std::int64_t>(user["promoBits"].asNumber());
        player.level = static_cast<std::int32_t>(user["level"].asNumber());
        return player;
    }
};

// Every tap a first start asks for; a later start that asks for none taps nothing.
const char* const kFirstStart[] = {
    "mcAnimationWrapper/btnGuest",     "mcAnimationWrapper/btnSkip",
    "mcStorySoFarContent/btnContinue", "mcFameAndRewardsContent/btnContinue",
    "mcStoryContent/btnContinue",
};

TEST_F(ServerBootProgram, TheNextStartSignsInSilentlyAndFindsThePlayersRecords) {
    database = temp / "server.sqlite";
    const std::string gateway = startServer("boot");
    ASSERT_FALSE(gateway.empty()) << server->output();
    std::string options = "--social standin";
    for (const char* path : kFirstStart) options += std::string(" --tap ") + Quoted(path);

    // A save pass after the last tap (one leaves at most 8 s after the one before),
    // then an interrupt ends it as a player closing it would.
    auto first = startClient(gateway, options, "first");
    ASSERT_TRUE(first->waitFor("Tapped mcStoryContent/btnContinue", 180s)) << first->output();
    std::this_thread::sleep_for(10s);
    first->send(SIGINT);
    ASSERT_EQ(first->wait(60s), 0) << first->output();
    const std::string once = first->output();
    std::size_t at = 0;
    for (const char* step :
         {"Tapped mcAnimationWrapper/btnGuest", "Boot: server session", "Arbiter: start",
          "Arbiter: start-up load done", "Tapped mcAnimationWrapper/btnSkip", "Arbiter: main menu",
          "Tapped mcStoryContent/btnContinue"}) {
        const std::size_t found = once.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << once;
        at = found;
    }
    EXPECT_EQ(ReadAll(temp / "storage" / "platform.txt"), "mb");
    const std::optional<Player> made = stored();
    ASSERT_TRUE(made) << server->output();
    EXPECT_DOUBLE_EQ(made->lat, 1);
    EXPECT_DOUBLE_EQ(made->lng, 1);
    EXPECT_EQ(made->level, 1);
    EXPECT_TRUE(made->promoBits & (1 << 11)) << "the getting-started tip was seen";

    auto next = startClient(gateway, options, "next");
    ASSERT_TRUE(next->waitFor("Arbiter: main menu", 120s)) << next->output();
    // Time for the popups a first start would show.
    std::this_thread::sleep_for(4s);
    next->send(SIGINT);
    ASSERT_EQ(next->wait(60s), 0) << next->output();
    const std::string again = next->output();
    EXPECT_NE(again.find("Boot: server session"), std::string::npos) << again;
    EXPECT_NE(again.find("Arbiter: main menu"), std::string::npos) << again;
    EXPECT_EQ(again.find("Tapped "), std::string::npos) << "nothing asked again\n" << again;
    const std::optional<Player> kept = stored();
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, *made) << "one player, as the first start left them";
}

}  // namespace
}  // namespace tulvane::testing
