#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/GameActionManager.h"
#include "data/manager/GameDataManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/DataHash.h"
#include "framework/data/DataObject.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

constexpr int kRecords = 500;
constexpr int kChanged = 5;

// A record as the game's client records look: texts, numbers, a flag and a list.
Value ClientBag(int i) {
    return Value::BagOf({{"type", "client_" + std::to_string(i % 40)},
                         {"isWalkIn", i % 2 == 0},
                         {"mapPosition", i},
                         {"playType", i % 3 == 0 ? "speed" : "proposal"},
                         {"playDifficulty", "medium"},
                         {"categories", Value::ListOf({"cakes", "dresses", "venues"})},
                         {"hearts", i % 6},
                         {"visits", 7}});
}

// A player with 500 collection records, saved once, and the store ready for passes.
class Player {
public:
    Player() {
        Singleton::ResetForTests();
        Config::Platform = Config::PLATFORM_DESKTOP;
        Singleton::Init<SessionData>();
        SessionData::Get().init(Value::BagOf(
            {{"userId", "u1"}, {"platform", "mb"}, {"sessionCode", "bench"}, {"new_user", "1"}}));
        Singleton::Init<GameActionManager>();
        Singleton::Init<GameDataManager>();
        ErrorManager::Get().setDevMode(false);
        auto& store = GameDataManager::Get();
        store.setUserDataClass(DataObject::Factory<DataObject>(), [](const Value& uid) {
            auto user = std::make_shared<DataObject>();
            user->setupNew(uid, "user", Value::Null());
            user->data().set("level", 12);
            return user;
        });
        store.addGameObjectClass("client", DataObject::Factory<DataObject>());
        store.load(Value("u1"), nullptr);
        clients_ = store.getHash(Value("u1"), "client");
        for (int i = 0; i < kRecords; ++i) {
            auto record = std::make_shared<DataObject>();
            record->setupFromData(Value("u1"), "client", Value(std::to_string(i + 1)),
                                  ClientBag(i));
            clients_->setField(std::to_string(i + 1), record);
        }
        // The server's copy, as the bare comparison sees it.
        for (int i = 0; i < kRecords; ++i) serverCopy_.push_back(ClientBag(i));
        acknowledgeEverything();
    }
    ~Player() { Singleton::ResetForTests(); }

    // Changes five records; each pass finds them different from the acknowledged copy.
    void change(int round) {
        for (int i = 0; i < kChanged; ++i) {
            clients_->getField(std::to_string(1 + i * (kRecords / kChanged)))
                ->data()
                .set("visits", 100 + round);
        }
    }
    void savePass() { GameDataManager::Get().save(); }
    // Nothing answers in the benchmark: the queue is emptied between passes.
    static void dropTheBatch() { GameActionManager::Get().reset(); }

    int bareComparison() const {
        int differing = 0;
        const auto& list = *clients_->objectList().asBag();
        for (int i = 0; i < kRecords; ++i) {
            const Value& live =
                list.memberAt(static_cast<std::size_t>(i)).second.as<DataObject>()->data();
            if (!ObjectUtil::Compare(live, serverCopy_[static_cast<std::size_t>(i)])) ++differing;
        }
        return differing;
    }

private:
    // The first pass sends every record; the answer is played back as the server's
    // acknowledgement of each write.
    static void acknowledgeEverything() {
        GameDataManager::Get().save();
        const auto batch = GameActionManager::Get().currentSendObject();
        for (const auto& [id, action] : *batch->actions()) action->setAnswered();
        for (const Callback& callback : batch->successCallbackList()) callback.invoke();
        GameActionManager::Get().reset();
    }

    std::shared_ptr<DataHash> clients_;
    std::vector<Value> serverCopy_;
};

// Mean seconds of `measured` over the rounds; `prepare` runs untimed before each.
double SecondsOf(const std::function<void()>& prepare, const std::function<void()>& measured,
                 int rounds) {
    std::chrono::steady_clock::duration total{};
    for (int i = 0; i < rounds; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        measured();
        total += std::chrono::steady_clock::now() - start;
    }
    return std::chrono::duration<double>(total).count() / rounds;
}

// The counters set the pass beside the bare deep comparison of the same records, both
// timed in the same run, and give their ratio.
void BM_SavePass(benchmark::State& state) {
    platform::FakePlatform platform;
    Player player;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        player.change(++round);
        state.ResumeTiming();
        player.savePass();
        state.PauseTiming();
        Player::dropTheBatch();
        state.ResumeTiming();
    }
    constexpr int kRounds = 20;
    // Each round drops the batch of the one before, as the loop above does.
    const double pass = SecondsOf(
        [&] {
            Player::dropTheBatch();
            player.change(++round);
        },
        [&] { player.savePass(); }, kRounds);
    Player::dropTheBatch();
    const double compare =
        SecondsOf([] {}, [&] { benchmark::DoNotOptimize(player.bareComparison()); }, kRounds);
    state.counters["pass_us"] = pass * 1e6;
    state.counters["compare_us"] = compare * 1e6;
    state.counters["ratio"] = pass / compare;
}
BENCHMARK(BM_SavePass)->Unit(benchmark::kMicrosecond);

void BM_PlainCompare(benchmark::State& state) {
    platform::FakePlatform platform;
    Player player;
    player.change(1);
    for (auto _ : state) benchmark::DoNotOptimize(player.bareComparison());
}
BENCHMARK(BM_PlainCompare)->Unit(benchmark::kMicrosecond);

}  // namespace
