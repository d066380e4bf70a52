// The built program against the built stand-in game server, both as their own
// processes: a first start plays story step 1 by taps alone (`--tap`) up to its result
// popup and is killed (SIGKILL) there; the next start of the same installation loads
// the player from the server and saves on. The visit's xp, reward points and story
// score are on the server once or not at all, never twice.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "gameserver/ServerStore.h"
#include "program/ProgramAndServer.h"

namespace tulvane::testing {
namespace {

// What the server holds of the player's record.
struct Standing {
    std::int32_t level = 1, xp = 0, cash = 0, story = 0;
    bool operator==(const Standing&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Standing& s) {
    return out << "level " << s.level << ", xp " << s.xp << ", cash " << s.cash << ", step 1 "
               << s.story;
}

std::int32_t Units(std::int32_t score) {
    static const std::int32_t units[] = {0, 1, 2, 4, 6, 10};
    return score >= 0 && score <= 5 ? units[score] : 0;
}

// A new player's standing after one first play of story step 1 with this score, paid
// once: 6 xp and 20 reward points per unit of the score, the xp levelled up.
Standing PaidOnce(std::int32_t score) {
    Standing s;
    s.story = score;
    s.cash = 20 * Units(score);
    s.xp = 6 * Units(score);
    for (;;) {
        const std::int32_t next = static_cast<std::int32_t>(
            std::floor(25 * (0.75 * s.level + 0.25 * s.level * s.level) + 0.5));
        if (s.xp < next) break;
        s.xp -= next;
        ++s.level;
    }
    return s;
}

std::int32_t Number(const tulvane::Value& v) {
    return v.isNumber() ? static_cast<std::int32_t>(v.asNumber()) : 0;
}

class VisitKillProgram : public ProgramAndServer {
protected:
    // The one player the server knows, as it stands in the server's file.
    std::optional<Standing> stored() {
        std::string userId;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT user_id FROM users", -1, &row, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(row) == SQLITE_ROW)
                userId = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        if (userId.empty()) return std::nullopt;
        tulvane::gameserver::ServerStore store(database);
        const tulvane::Value user = store.record(userId, "user");
        if (!user.isBag()) return std::nullopt;
        Standing s;
        s.level = Number(user["level"]);
        s.xp = Number(user["xp"]);
        // The reward points are the bought part and the earned part ("freeCash").
        s.cash = Number(user["cash"]) + Number(user["freeCash"]);
        s.story = Number(user["storyProgress"]["1"]);
        return s;
    }
};

// The taps of a first start up to the result of story step 1: the location popup's
// skip, the getting-started tip, the step, its narration and scene, the proposal
// game's tip, one cake proposed, "I'm Done" and its question, and last a look at the
// result's title, which the program reports (a result without hearts has no gift to
// tap).
const char* const kFirstVisit[] = {
    "mcAnimationWrapper/btnSkip",
    "mcStorySoFarContent/btnContinue",
    "mcFameAndRewardsContent/btnContinue",
    "mcStoryContent/btnContinue",
    "GameMapTopCenterGroup/mcContent/mcStage1",
    "NarrationCenterGroup/mcContent/btnContinue",
    "StoryCutSceneBottomCenterGroupTop/mcContent/btnContinue",
    "ProposalGameTipPopupCenterGroup/mcContent/mcAnimationWrapper/btnContinue",
    "mcAllQuests/btnQuest1",
    "mcProducts/mcScrollList",
    "ProductDetailCenterGroup/mcContent/mcAnimationWrapper/btnConfirm",
    "mcProposalResult/btnContinueShopping",
    "mcProposalBack/btnProposalBack",
    "ProposalListBottomCenterGroup/mcContent/btnSubmitProposal",
    "YesNoPopupCenterGroup/mcContent/mcAnimationWrapper/btnYes",
    "?GameResultCenterGroup/mcContent/mcResultTItle1",
};

TEST_F(VisitKillProgram, AVisitKilledAtItsResultIsOnTheServerOnceOrNotAtAll) {
    struct Case {
        const char* name;
        // How long the killed client runs on after its result showed.
        std::chrono::milliseconds after;
    };
    for (const Case c : {Case{"at the result", 0ms}, Case{"after a save", 4000ms}}) {
        SCOPED_TRACE(c.name);
        // A new installation and a new server file each time.
        fs::remove_all(temp / "storage");
        database = temp / (std::string(c.name) + ".sqlite");
        const std::string gateway = startServer(c.name);
        ASSERT_FALSE(gateway.empty()) << server->output();

        std::string taps;
        for (const char* path : kFirstVisit) taps += std::string(" --tap ") + Quoted(path);
        auto first = startClient(gateway, taps, std::string(c.name) + "-first");
        ASSERT_TRUE(
            first->waitFor("Looked at GameResultCenterGroup/mcContent/mcResultTItle1", 180s))
            << first->output();
        std::this_thread::sleep_for(c.after);
        ASSERT_TRUE(first->stop(SIGKILL));
        const std::optional<Standing> killed = stored();
        ASSERT_TRUE(killed) << "the player was made on the server at the first start\n"
                            << server->output();

        // The next start loads the player and saves on for some seconds, then ends.
        auto next = startClient(gateway, "--frames 420", std::string(c.name) + "-next");
        ASSERT_EQ(next->wait(120s), 0) << next->output();
        EXPECT_NE(next->output().find("Arbiter: start-up load done"), std::string::npos)
            << next->output();
        const std::optional<Standing> after = stored();
        ASSERT_TRUE(after);
        EXPECT_EQ(*after, *killed) << "the next start sent nothing of the visit again";
        // Paid once (the score it had) or not at all (nothing of the visit).
        EXPECT_EQ(*after, PaidOnce(after->story)) << first->output();
        server->stop(SIGTERM);
    }
}

}  // namespace
}  // namespace tulvane::testing
