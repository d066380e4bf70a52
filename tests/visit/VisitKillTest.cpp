// A visit played against the stand-in game server by a client process that is killed
// (SIGKILL) once its result shows: before the save pass sent the visit, while the
// server holds the reply to it, and once the reply was handled. On the next start the
// visit's xp, reward points and story score are on the server and in the client
// exactly once (when the server had the batch) or not at all, never twice.
//
// The killed client is this test program run again as a child process on one test of
// its own, which talks to the parent's server and reports through files.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "data/persistent/UserDataObject.h"
#include "e2e/PlayerDataTest.h"
#include "play/PlayFakes.h"
#include "play/UserPlayPlayer.h"
#include "play/proposal/ProposalController.h"

extern char** environ;

namespace tulvane::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kGatewayVar = "TULVANE_VISIT_GATEWAY";
constexpr const char* kFolderVar = "TULVANE_VISIT_FOLDER";
constexpr const char* kDeviceVar = "TULVANE_VISIT_DEVICE";

// What a player's record holds of a visit.
struct Standing {
    std::int32_t level = 0, xp = 0, cash = 0, story = 0;
    bool operator==(const Standing&) const = default;
    std::string text() const {
        return std::to_string(level) + " " + std::to_string(xp) + " " + std::to_string(cash) + " " +
               std::to_string(story);
    }
    static Standing Parse(const std::string& text) {
        Standing s;
        std::istringstream in(text);
        in >> s.level >> s.xp >> s.cash >> s.story;
        return s;
    }
    static Standing Of(UserDataObject& me) {
        return {me.level(), me.xp(), me.cash(), me.getStoryScore(kStep)};
    }
    static constexpr std::int32_t kStep = 1;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteAll(const fs::path& path, const std::string& text) {
    const fs::path partial = path.string() + ".part";
    std::ofstream(partial) << text;
    fs::rename(partial, path);
}
bool WaitForFile(const fs::path& path, std::chrono::seconds most) {
    const auto end = std::chrono::steady_clock::now() + most;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// ---- The client that is killed ----

// Runs only as the child of the test below, which names the server and the folder.
class VisitKillChild : public ::testing::Test {
protected:
    void SetUp() override {
        const char* gateway = std::getenv(kGatewayVar);
        const char* folder = std::getenv(kFolderVar);
        const char* device = std::getenv(kDeviceVar);
        if (!gateway || !folder || !device) GTEST_SKIP() << "run by VisitKill as its killed client";
        folder_ = folder;
        GameDriver::Options options;
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", gateway},
                                       {"reachabilityUrl", gateway},
                                       {"asset_path", "bundle:asset/"}});
        game_ = std::make_unique<GameDriver>(options);
        game_->platform().application.deviceId = device;
        game_->start();
    }
    // Frames until the program stands still: loaded, saving, nothing in flight.
    bool untilIdle() {
        return game_->runUntil(
            [] {
                return GameDataManager::Get().autoSaveStarted() && Arbiter::Get().isLoaded() &&
                       !GameActionManager::Get().isBusy() &&
                       !GameActionManager::Get().hasPendingActions();
            },
            4000, 10);
    }
    [[noreturn]] static void WaitToBeKilled() {
        for (;;) std::this_thread::sleep_for(1s);
    }

    fs::path folder_;
    std::unique_ptr<GameDriver> game_;
};

TEST_F(VisitKillChild, PlaysOneVisitAndWaitsToBeKilled) {
    ASSERT_TRUE(game_->runUntilBooted());
    ASSERT_TRUE(untilIdle());
    auto me = UserDataObject::Me();
    ASSERT_TRUE(me);
    const Standing before = Standing::Of(*me);

    // A story visit of step 1, the proposal game with one category, its wished product
    // proposed first: a score of 5, paid into the player's own record.
    FakeCatalogue catalogue;
    catalogue.addCategory("cake");
    FakeLoader loader;
    RecordingViews views;
    UserPlayPlayer player;
    PlayArbiter::Get().setup({&views, &views, &views, &player, &catalogue, &loader});
    PlayClient client;
    client.id = "story";
    client.type = "emma";
    client.asset = "emmaChar";
    client.mapPosition = Standing::kStep;
    client.playType = "proposal";
    client.playDifficulty = "easy";
    client.categories = {"cake"};
    PlayPipe::Get().setClient(client);
    PlayArbiter::Get().start();
    ASSERT_TRUE(game_->runUntil(
        [] { return PlayArbiter::Get().phase() == PlayArbiter::Phase::Playing; }, 200, 16));
    auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    ASSERT_NE(game, nullptr);
    game->gotoCategory("cake");
    views.pick(catalogue.productWith("cake", game->getTagLikes("cake")));
    game->finish();
    ASSERT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Result);
    const Standing after = Standing::Of(*me);

    // The result shows: no frame has run since, so nothing of the visit has left yet.
    WriteAll(folder_ / "result", before.text() + "\n" + after.text() + "\n");
    ASSERT_TRUE(WaitForFile(folder_ / "go", 60s));
    const std::string how = ReadAll(folder_ / "go");
    if (how == "now") WaitToBeKilled();
    GameDataManager::Get().triggerSaveNow();
    if (how == "send") {
        // The parent kills once the server holds the reply to this batch.
        for (;;) game_->frames(1, 10);
    }
    ASSERT_TRUE(untilIdle());
    WriteAll(folder_ / "acknowledged", "");
    WaitToBeKilled();
}

// ---- The test ----

class VisitKill : public PlayerDataTest {
protected:
    VisitKill() { gameRecords = true; }

    // Runs the child client until it has shown its result, then kills it at the point
    // that `how` names; the standings before and after the visit.
    void playAndKill(const std::string& how, const Install& install, Standing& before,
                     Standing& after) {
        const fs::path dir = folder / ("child-" + how);
        fs::create_directories(dir);
        const std::string exe = fs::read_symlink("/proc/self/exe").string();
        const std::string filter = "--gtest_filter=VisitKillChild.*";
        // A killed child leaves its temporary folders behind: they go under the test's
        // own folder, which goes at the end.
        const fs::path temp = dir / "tmp";
        fs::create_directories(temp);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).substr(0, 7) != "TMPDIR=") env.emplace_back(*e);
        env.push_back("TMPDIR=" + temp.string());
        env.push_back(std::string(kGatewayVar) + "=" + server.gatewayUrl());
        env.push_back(std::string(kFolderVar) + "=" + dir.string());
        env.push_back(std::string(kDeviceVar) + "=" + install.deviceId);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string arg0 = exe, arg1 = filter;
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        const auto kill = [pid] {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        };
        if (!WaitForFile(dir / "result", 120s)) {
            kill();
            FAIL() << "the child client did not reach its result";
        }
        std::istringstream lines(ReadAll(dir / "result"));
        std::string line;
        std::getline(lines, line);
        before = Standing::Parse(line);
        std::getline(lines, line);
        after = Standing::Parse(line);
        if (how == "send")
            server.addReplyFault("Comm.processActions", gameserver::ReplyFault::Delayed(30s));
        WriteAll(dir / "go", how);
        if (how == "send") {
            EXPECT_TRUE(server.waitForHeldReplies(1, 60s));
        } else if (how == "acknowledge") {
            EXPECT_TRUE(WaitForFile(dir / "acknowledged", 60s));
        }
        EXPECT_TRUE(kill());
        server.clearReplyFaults();
        server.releaseHeldReplies();
    }
};

TEST_F(VisitKill, TheVisitIsOnTheServerOnceOrNotAtAll) {
    struct Case {
        const char* how;
        bool sent;
    };
    for (const Case c : {Case{"now", false}, Case{"send", true}, Case{"acknowledge", true}}) {
        SCOPED_TRACE(c.how);
        // A new player each time, on an installation of its own.
        Install install;
        install.deviceId = std::string("visit-kill-") + c.how;
        Standing before, after;
        ASSERT_NO_FATAL_FAILURE(playAndKill(c.how, install, before, after));
        ASSERT_NE(before, after);
        EXPECT_EQ(after.story, 5);

        // The next start: the records as the server has them.
        ASSERT_NO_FATAL_FAILURE(startClient(install));
        auto me = UserDataObject::Me();
        ASSERT_TRUE(me);
        EXPECT_EQ(Standing::Of(*me), c.sent ? after : before);
        // Saving on from there sends nothing of the visit again.
        passNow();
        frames(2 * kFramesPerCooldown);
        settle();
        killClient();
        ASSERT_NO_FATAL_FAILURE(startClient(install));
        me = UserDataObject::Me();
        ASSERT_TRUE(me);
        EXPECT_EQ(Standing::Of(*me), c.sent ? after : before);
        killClient();
    }
}

}  // namespace
}  // namespace tulvane::testing
