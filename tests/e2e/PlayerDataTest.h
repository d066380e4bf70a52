#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/GameActionManager.h"
#include "controller/Arbiter.h"
#include "data/manager/GameDataManager.h"
#include "e2e/TestPlayerRecord.h"
#include "framework/comm/AMFManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/DataHash.h"
#include "framework/data/DataObject.h"
#include "gameserver/GameServer.h"
#include "platform/display/NativeAlert.h"
#include "platform/net/HttpClient.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "support/TurnLoop.h"

namespace tulvane::testing {

// The whole program in-process against the stand-in game server on loopback, with the
// player's records plugged into the data store: the test record for "user" and plain
// records in the collection "client", put in place while the program's start-up load
// is still at its static data; the start-up load then loads the records and starts
// saving.
//
// Frames move the virtual clock, which alone drives the save timer; the tests wait in
// real time only for network replies, and only for a bounded while.
class PlayerDataTest : public ::testing::Test {
public:
    static constexpr std::int64_t kFrameMs = 100;
    // Frames of kFrameMs from a send to the next save pass: 8000 ms counted down
    // below zero.
    static constexpr int kFramesPerCooldown = 81;
    // About ten seconds of waiting when nothing answers.
    static constexpr int kNetworkTurns = 2000;

    static GameDataManager& store() { return GameDataManager::Get(); }
    static GameActionManager& queue() { return GameActionManager::Get(); }
    static std::string me() { return Lang::ToText(SessionData::Get().myUserId()); }
    static std::string Json(const Value& value) { return CompatibilityUtil::JSONEncode(value); }

protected:
    PlayerDataTest() : server(ServerOptions()) { server.start(0); }

    // ---- The client process ----

    // What tells one installation from another.
    struct Install {
        std::string deviceId = platform::FakeApplication().deviceId;
        std::string credential = platform::FakeApplication().credential;
    };

    // Starts a client on the installation (by default that of every earlier one): it
    // boots, opens its server session, plugs the record classes in, loads or makes the
    // player's records and starts saving. Unless `loads`, the load is to fail: it waits
    // for the load's batch to end without the load calling back.
    void startClient(bool loads = true) { startClient(Install{}, loads); }
    void startClient(const Install& install, bool loads = true) {
        handled.clear();
        connectionFailures.clear();
        sent.clear();
        lastSerial_ = 0;
        GameDriver::Options options;
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", commPath()},
                                       {"reachabilityUrl", server.gatewayUrl()},
                                       {"asset_path", "bundle:asset/"}});
        game_ = std::make_unique<GameDriver>(options);
        game_->platform().application.deviceId = install.deviceId;
        game_->platform().application.credential = install.credential;
        game_->start();
        ASSERT_TRUE(game_->runUntilBooted());
        ASSERT_FALSE(ErrorManager::Get().errorOccured());
        ErrorManager::Get().addHandleErrorCallback(
            Callback([this](std::string text) { handled.push_back(std::move(text)); }));
        // The program's start-up load is still at its static data: the test's record
        // classes take the place of the game's before it comes to the player's records
        // (unless the test keeps the game's own).
        if (!gameRecords) {
            store().setUserDataClass(DataObject::Factory<TestPlayerRecord>(),
                                     &TestPlayerRecord::GenerateNew);
            store().clearGameObjectClasses();
            store().addGameObjectClass("client", DataObject::Factory<DataObject>());
        }
        ASSERT_FALSE(store().getIsUserLoaded(Value(me())));
        ASSERT_TRUE(game_->runUntil([] {
            return Arbiter::Get().loadController().currentStatus() == "Loading user data...";
        }));
        const auto programLoaded = [] { return store().autoSaveStarted(); };
        if (loads) {
            ASSERT_TRUE(networkUntil(programLoaded));
            // The start-up's lazy step asks for the friends and the pending buys with the
            // next save pass; the test begins once they are answered, so that frames,
            // which run ahead of the network here, do not leave a call of it unanswered.
            ASSERT_TRUE(game_->runUntil(
                [this] {
                    recordSent();
                    return Arbiter::Get().isLoaded() && !queue().isBusy() &&
                           !queue().hasPendingActions();
                },
                2000, 10));
        } else {
            ASSERT_TRUE(networkUntil([] { return !queue().isBusy(); }));
            ASSERT_FALSE(programLoaded());
        }
        loaded_ = programLoaded();
    }
    // Lost connections as the program takes them: the server-error alerts stop saving
    // and show "Connection Error"; the test also keeps each failure's error object.
    void takeLostConnectionsAsTheAlertsWill() {
        AMFManager::Get().addFailureCallback(
            Callback([this](Value error) { connectionFailures.push_back(Json(error)); }));
    }
    // The alert's Retry: it asks for the server's status, in the error state too, and
    // resumes saving when the server answers without an error.
    void retryAfterLostConnection() {
        auto* alert = platform::display::NativeAlert::Showing();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->title(), "Connection Error");
        const int before = serverStatusCalls();
        alert->press(0);
        ASSERT_TRUE(networkUntil([&] {
            return serverStatusCalls() > before && platform::HttpClient::Default().inFlight() == 0;
        }));
    }
    int serverStatusCalls() {
        std::lock_guard lock(serverLogMutex_);
        int count = 0;
        for (const std::string& line : serverLog_)
            if (line.rfind("Comm.checkServerStatus:", 0) == 0) ++count;
        return count;
    }
    // The game's own record classes in place of the test's.
    bool gameRecords = false;
    // Where clients send their calls: the server itself unless a test puts something
    // between.
    virtual std::string commPath() const { return server.gatewayUrl(); }
    // Ends the client at once, as a killed process ends: no stop, no last save.
    void killClient() { game_.reset(); }
    GameDriver& game() { return *game_; }

    // ---- Time ----

    void frame(std::int64_t ms = kFrameMs) {
        game_->platform().frame(ms);
        recordSent();
    }
    void frames(int count, std::int64_t ms = kFrameMs) {
        for (int i = 0; i < count; ++i) frame(ms);
    }
    // Main-loop turns without frames, waiting for network replies, until done() holds;
    // false when it did not within a bounded number of turns.
    bool networkUntil(const std::function<bool()>& done) {
        return tulvane::testing::TurnLoop(game_->platform())
            .completionsOnly()
            .watching(platform::HttpClient::Default())
            .waitingAtMost(std::chrono::milliseconds(5), std::chrono::milliseconds(5))
            .until(
                [&] {
                    recordSent();
                    return done();
                },
                kNetworkTurns);
    }
    // Until the server holds this many delayed replies at once.
    bool untilHeld(std::size_t count) {
        return networkUntil([this, count] {
            return server.waitForHeldReplies(count, std::chrono::milliseconds(0));
        });
    }
    // Until no batch is in flight.
    void settle() {
        ASSERT_TRUE(networkUntil([] { return !queue().isBusy(); }));
    }
    // The next save pass now, and the answer of what it sent.
    void passNow() {
        store().triggerSaveNow();
        frame();
        settle();
    }
    // Frames until the next save pass; how many it took, or -1.
    int framesToNextPass(int limit = 4 * kFramesPerCooldown) {
        const int before = TestPlayerRecord::validations;
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (TestPlayerRecord::validations != before) return i;
        }
        return -1;
    }

    // ---- What left the client ----

    // "type key/fieldKey" of each action of a batch, in the order sent.
    static std::vector<std::string> Writes(const Value& batch) {
        std::vector<std::string> out;
        for (const Value& action : ActionsOf(batch)) {
            std::string text = Lang::ToText(action["type"]);
            if (action.has("key")) text += " " + Lang::ToText(action["key"]);
            if (action.has("fieldKey")) text += "/" + Lang::ToText(action["fieldKey"]);
            out.push_back(text);
        }
        return out;
    }
    // The actions of a batch but those of friends, pending buys, interactions and the
    // start-up load's catalogue requests.
    static std::vector<Value> ActionsOf(const Value& batch) {
        std::vector<Value> out;
        if (const auto& bag = batch.asBag())
            for (const auto& [id, action] : *bag)
                if (!Social(action)) out.push_back(action);
        return out;
    }
    // Of every action of the batch.
    static std::vector<std::int32_t> IdsOf(const Value& batch) {
        std::vector<std::int32_t> out;
        const auto& bag = batch.asBag();
        if (!bag) return out;
        for (const auto& [id, action] : *bag)
            out.push_back(Lang::ToInt32(Lang::ToNumber(action["actionId"])));
        return out;
    }
    // Batches handled by the server so far, but those left out of `sent`.
    int serverBatches() {
        std::lock_guard lock(serverLogMutex_);
        int count = 0;
        for (const std::string& line : serverLog_)
            if (line.rfind("Comm.processActions:", 0) == 0) ++count;
        return count - socialBatches_;
    }

    // ---- The player ----

    std::shared_ptr<DataObject> user() const {
        return std::dynamic_pointer_cast<DataObject>(store().get(Value(me()), "user"));
    }
    std::shared_ptr<DataHash> clients() const { return store().getHash(Value(me()), "client"); }
    std::shared_ptr<DataObject> addClient(const std::string& fieldKey, const Value& bag) {
        auto record = std::make_shared<DataObject>();
        record->setupFromData(Value(me()), "client", Value(fieldKey), bag);
        store().addObjectToHash(record);
        return record;
    }
    // The client's record of the collection as JSON, "" when it holds none.
    std::string clientJson(const std::string& fieldKey) const {
        const auto record = clients() ? clients()->getField(fieldKey) : nullptr;
        return record ? Json(record->data()) : std::string();
    }
    Value storedUser() const { return server.storedRecord(me(), "user"); }
    Value storedClients() const { return server.storedFields(me(), "client"); }

    TempFolder folder;

private:
    // Before the server: its threads log until it has stopped.
    std::mutex serverLogMutex_;
    std::vector<std::string> serverLog_;

protected:
    // Seconds the server's clock runs ahead of the system's.
    std::atomic<std::int64_t> serverClockAhead{0};

protected:
    gameserver::GameServer server;
    // Batches as they left the client, copied when they left.
    std::vector<Value> sent;
    // Texts of the handled errors of the running client.
    std::vector<std::string> handled;
    // Error objects of the connection failures, once taken as the alerts will.
    std::vector<std::string> connectionFailures;

private:
    gameserver::GameServer::Options ServerOptions() {
        gameserver::GameServer::Options options;
        options.database = folder / "server.db";
        options.signingKey = GameDriver::Options().signingKey;
        options.catalogue = TULVANE_CONTENT_DATA_DIR "/xml";
        options.clock = [this] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count() +
                   serverClockAhead.load();
        };
        options.log = [this](const std::string& line) {
            std::lock_guard lock(serverLogMutex_);
            serverLog_.push_back(line);
        };
        return options;
    }
    // The batches as they left; one of nothing but the reads and removals of what other
    // players and purchases bring (friends, pending buys, interactions), which the
    // start-up load adds, is left out: these tests follow the player's own records.
    void recordSent() {
        const auto& current = queue().currentSendObject();
        if (!current || current->serial() == lastSerial_) return;
        lastSerial_ = current->serial();
        const Value batch = ObjectUtil::Copy(current->params());
        // The start-up load's early pass for its catalogue requests also sends again
        // the writes of the first pass, still unanswered then: it is the start-up's.
        if (ActionsOf(batch).empty() || StartUpPass(batch)) {
            ++socialBatches_;
        } else {
            sent.push_back(batch);
        }
    }
    static bool StartUpPass(const Value& batch) {
        if (const auto& bag = batch.asBag())
            for (const auto& [id, action] : *bag)
                if (action["type"] == Value("GetCategoryTree")) return true;
        return false;
    }
    static bool Social(const Value& action) {
        const Value type = action["type"];
        return type == Value("GetFriendsInfo") || type == Value("GetPendingBuyList") ||
               type == Value("ClearPendingBuyList") || type == Value("GetCategoryTree") ||
               type == Value("GetItems") || action["key"] == Value("interaction");
    }

    std::unique_ptr<GameDriver> game_;
    std::uint64_t lastSerial_ = 0;
    bool loaded_ = false;
    int socialBatches_ = 0;
};

}  // namespace tulvane::testing
