#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "comm/GameActionManager.h"
#include "data/manager/GameDataManager.h"
#include "framework/comm/AMFManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/DataHash.h"
#include "framework/data/DataObject.h"
#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfObject.h"
#include "platform/fake/FakePlatform.h"
#include "platform/net/HttpClient.h"
#include "support/loopback/LoopbackGateway.h"

using namespace tulvane;
using platform::amf::AmfMember;
using platform::amf::AmfObject;
using platform::amf::AmfValue;
using tulvane::bench::InTurn;

namespace {

const std::string kSigningKey = "bench-signing-key-0123456789abcdefghijklmnopq";

// The game's record classes are classes of their own over the record base.
class ClientRecord : public DataObject {
public:
    std::shared_ptr<DataContainer> newInstance() const override {
        return std::make_shared<ClientRecord>();
    }
};

// The player's record, whose additions and changes travel as guarded values.
class PlayerRecord : public DataObject {
public:
    std::shared_ptr<DataContainer> newInstance() const override {
        return std::make_shared<PlayerRecord>();
    }
    bool hashable() const override { return true; }
};

// A walk-in client as the game stores one: its character, the mini-game, the
// difficulty and the categories to plan.
Value ClientBag(int i) {
    static const char* const kCategories[] = {"cakes", "dresses", "venues", "flowers",
                                              "stationery"};
    const Value categories = Value::NewList();
    for (int k = 0; k < 2 + i % 3; ++k) categories.push(kCategories[(i + k) % 5]);
    return Value::BagOf({{"type", "client_" + std::to_string(i % 40)},
                         {"isWalkIn", true},
                         {"playType", i % 2 == 0 ? "speed" : "proposal"},
                         {"playDifficulty", i % 3 == 0 ? "easy" : "medium"},
                         {"categories", categories}});
}

// The player's record with the fields the game keeps in it.
Value PlayerBag() {
    const Value story = Value::NewBag();
    for (int step = 1; step <= 20; ++step) story.set(std::to_string(step), 1 + step % 5);
    return Value::BagOf({{"level", 12},
                         {"xp", 340},
                         {"cash", 1500},
                         {"freeCash", 250},
                         {"premium", 40},
                         {"freePremium", 5},
                         {"musicOn", true},
                         {"soundOn", true},
                         {"dateCreated", 1700000000},
                         {"dateLastVisited", 1700860000},
                         {"promoBits", 63489},
                         {"lastDailyBonus", 1700800000},
                         {"walkIns", 9},
                         {"walkInsTime", 1700859400},
                         {"storyProgress", story},
                         {"locationLat", 52.520008},
                         {"locationLong", 13.404954}});
}

// The gateway's answer to a batch: every action acknowledged.
loopback::LoopbackGateway::Reply AcknowledgeAll(
    const tulvane::loopback::LoopbackGateway::Call& call) {
    std::vector<AmfMember> entries;
    if (call.arguments.size() >= 2) {
        if (const AmfObject* batch = call.arguments[1].object()) {
            for (const AmfMember& action : batch->dynamicMembers)
                entries.push_back({action.name, AmfValue::Object(AmfObject::Anonymous({}))});
        }
    }
    return tulvane::loopback::LoopbackGateway::Reply::Result(AmfValue::Object(AmfObject::Anonymous(
        {{"actionReturnList", AmfValue::Object(AmfObject::Anonymous(std::move(entries)))}})));
}

// A player with `records` walk-in client records and the guarded player record, all
// acknowledged by the server, on a loopback gateway; each round changes `changed`
// records, the player record among them.
class Player {
public:
    Player(int records, int changed) : changed_(changed) {
        Singleton::ResetForTests();
        Config::Platform = Config::PLATFORM_DESKTOP;
        platform::HttpClient::Install(&http_);
        gateway_.setHandler(&AcknowledgeAll);
        CommUtil::SetHMACKey(kSigningKey);
        Singleton::Init<SessionData>();
        SessionData::Get().init(Value::BagOf({{"userId", "u1"},
                                              {"platform", "mb"},
                                              {"sessionCode", "bench"},
                                              {"new_user", "1"},
                                              {"comm_path", gateway_.url()},
                                              {"dev_mode", "0"}}));
        Singleton::Init<GameActionManager>();
        Singleton::Init<GameDataManager>();
        ErrorManager::Get().setDevMode(false);
        auto& store = GameDataManager::Get();
        store.setUserDataClass(DataObject::Factory<PlayerRecord>(), [](const Value& uid) {
            auto user = std::make_shared<PlayerRecord>();
            user->setupFromData(uid, "user", Value::Null(), PlayerBag());
            return user;
        });
        store.addGameObjectClass("client", DataObject::Factory<ClientRecord>());
        store.load(Value("u1"), nullptr);
        AMFManager::Get().connect();
        user_ = std::dynamic_pointer_cast<DataObject>(store.get(Value("u1"), "user"));
        const auto clients = store.getHash(Value("u1"), "client");
        for (int i = 0; i < records; ++i) {
            auto record = std::make_shared<ClientRecord>();
            record->setupFromData(Value("u1"), "client", Value(std::to_string(i + 1)),
                                  ClientBag(i));
            clients->setField(std::to_string(i + 1), record);
            records_.push_back(record);
        }
        records_.push_back(user_);
        for (const auto& record : records_) copies_.push_back(ObjectUtil::Copy(record->data()));
        // The first pass sends every record as an addition.
        savePass();
        settle();
    }
    ~Player() {
        gateway_.stop();
        Singleton::ResetForTests();
        platform::HttpClient::Install(nullptr);
    }

    // Waits for the last batch's answer and lets it be handled, then changes the next
    // round's records; the bare comparison's copies follow what the server holds.
    void prepareRound() {
        settle();
        for (int k : lastChanged_) copies_[k] = ObjectUtil::Copy(records_[k]->data());
        lastChanged_.clear();
        ++round_;
        const int collection = static_cast<int>(records_.size()) - 1;
        const int stride = changed_ > 1 ? collection / (changed_ - 1) : collection;
        for (int n = 0; n + 1 < changed_; ++n) {
            // Spread over the collection, moving on each round.
            const int k = (n * stride + round_) % collection;
            const Value& record = records_[k]->data();
            record.set("playDifficulty",
                       record["playDifficulty"] == Value("hard") ? "easy" : "hard");
            lastChanged_.push_back(k);
        }
        user_->data().set("cash", 1500 + round_);
        lastChanged_.push_back(collection);
    }

    void savePass() { GameDataManager::Get().save(); }

    // The least a pass must do to find the changes: each record deeply compared with
    // its copy as the server holds it.
    int bareComparison() const {
        int differing = 0;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (!ObjectUtil::Compare(records_[i]->data(), copies_[i])) ++differing;
        }
        return differing;
    }

private:
    void settle() {
        auto& queue = GameActionManager::Get();
        for (int turn = 0; queue.isBusy() || queue.hasPendingActions(); ++turn) {
            if (turn > 100000) throw std::runtime_error("the gateway did not answer");
            platform_.completions.drain();
            if (http_.inFlight() != 0)
                http_.waitForActivity(std::chrono::milliseconds(5));
            else
                platform_.completions.waitFor(std::chrono::milliseconds(1));
        }
        if (ErrorManager::Get().errorOccured()) throw std::runtime_error("a save pass failed");
    }

    platform::FakePlatform platform_;
    platform::HttpClient http_{platform_.completions};
    tulvane::loopback::LoopbackGateway gateway_;
    int changed_;
    int round_ = 0;
    std::shared_ptr<DataObject> user_;
    std::vector<std::shared_ptr<DataObject>> records_;  // the collection's, then the player's
    std::vector<Value> copies_;
    std::vector<int> lastChanged_;
};

// One save pass (comparison, actions, signing, AMF encoding, the call handed to the
// HTTP client) against the bare deep comparison of the same records, timed in turn.
// Arguments: the number of client records and the percentage changed each round.
void BM_SavePass(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const int changed = std::max(1, records * static_cast<int>(state.range(1)) / 100);
    Player player(records, changed);
    InTurn(state).run([&] { player.prepareRound(); }, [&] { player.savePass(); },
                      [&] { benchmark::DoNotOptimize(player.bareComparison()); });
    state.counters["changed"] = changed;
}
BENCHMARK(BM_SavePass)
    ->ArgNames({"records", "changed%"})
    ->Args({500, 1})
    ->Args({500, 10})
    ->Args({10000, 1})
    ->Args({10000, 10})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
