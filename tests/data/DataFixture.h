#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/GameActionManager.h"
#include "data/manager/GameDataManager.h"
#include "framework/comm/AMFManager.h"
#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/data/DataHash.h"
#include "framework/data/DataObject.h"
#include "platform/fake/FakePlatform.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Md5.h"
#include "support/ProcessState.h"
#include "support/TurnLoop.h"
#include "support/loopback/LoopbackGateway.h"

namespace tulvane::testing {

// A record class for tests. It counts the save passes that validate it and can be told
// to fail validation or to refuse its data.
class TestRecord : public DataObject {
public:
    static inline int validations = 0;
    static inline bool failValidation = false;
    static inline int readied = 0;
    static inline int destroyed = 0;
    static void ResetCounts() {
        validations = 0;
        failValidation = false;
        readied = 0;
        destroyed = 0;
    }

    std::shared_ptr<DataContainer> newInstance() const override {
        return std::make_shared<TestRecord>();
    }
    bool setupFromData(const Value& uid, const std::string& key, const Value& fieldKey,
                       const Value& data) override {
        // A record marked so refuses its data, as a record without its static row does.
        if (data["refuse"].isFlag() && data["refuse"].asFlag()) return false;
        return DataObject::setupFromData(uid, key, fieldKey, data);
    }
    bool validate() const override {
        ++validations;
        return !failValidation;
    }
    void onReady() override {
        ++readied;
        DataObject::onReady();
    }
    void destroy() override {
        ++destroyed;
        DataObject::destroy();
    }

    // The protected accessors, for the tests.
    using DataObject::createIfNull;
    using DataObject::finishedCountdown;
    using DataObject::getOrCreate;
    using DataObject::getOrCreateBoolean;
    using DataObject::getOrCreateNumber;
    using DataObject::getOrCreateObject;
    using DataObject::getOrCreateString;
    using DataObject::getValue;
    using DataObject::onChangeByBits;
    using DataObject::setValue;

    std::vector<std::string> completed;

protected:
    void countdownComplete(const Value& context) override {
        completed.push_back(Lang::ToText(context));
    }
};

// The player's record of the tests: guarded on the wire like the game's.
class TestUserRecord : public TestRecord {
public:
    std::shared_ptr<DataContainer> newInstance() const override {
        return std::make_shared<TestUserRecord>();
    }
    bool hashable() const override { return true; }

    static std::shared_ptr<DataObject> GenerateNew(const Value& uid) {
        auto record = std::make_shared<TestUserRecord>();
        record->setupNew(uid, "user", Value::Null());
        record->data().set("level", 1);
        record->data().set("cash", 0);
        return record;
    }
};

inline const std::string kSigningKey = "data-test-key-0123456789abcdefghijklmnopqrstu";
inline const std::vector<std::string> kCollections = {"client", "gifts", "discountCode"};

// The data store and the action queue of the game on the fake platform, talking to a
// loopback gateway whose answers the test scripts. Network replies are awaited without
// frames, so the save timer moves only when a test runs frames.
class DataTest : public ::testing::Test {
public:
    using Reply = tulvane::loopback::LoopbackGateway::Reply;
    // Runs on the gateway's thread with the batch as sent; the answer of the call.
    using Script = std::function<Reply(const Value& batch)>;

    // ---- Answers (pure: they run on the gateway's thread) ----

    static Reply Answer(const Value& reply) { return Reply::Result(ValueAmf::ToAmf(reply)); }
    // An empty entry for every action of the batch.
    static Value Entries(const Value& batch) {
        const Value list = Value::NewBag();
        if (const auto& bag = batch.asBag())
            for (const auto& [id, action] : *bag) list.set(id, Value::NewBag());
        return list;
    }
    static Reply AcknowledgeAll(const Value& batch) {
        return Answer(Value::BagOf({{"actionReturnList", Entries(batch)}}));
    }
    // A guarded answer to a read with that nonce.
    static Value GuardedEntry(const std::string& nonce, const Value& data) {
        const std::string text = CompatibilityUtil::JSONEncode(data);
        return Value::BagOf({{"hashedData", text}, {"hash", platform::Md5::Hex(nonce + text)}});
    }

    static GameDataManager& store() { return GameDataManager::Get(); }
    static GameActionManager& queue() { return GameActionManager::Get(); }
    static Value me() { return Value("u1"); }

protected:
    void SetUp() override {
        ResetProcessState();
        platform::HttpClient::Install(&http);
        TestRecord::ResetCounts();
        Config::Platform = Config::PLATFORM_DESKTOP;
        CommUtil::SetHMACKey(kSigningKey);
        Singleton::Init<SessionData>();
        SessionData::Get().init(Value::BagOf({{"userId", "u1"},
                                              {"platform", "mb"},
                                              {"sessionCode", "code-1"},
                                              {"comm_path", gateway.url()},
                                              {"dev_mode", "0"}}));
        Singleton::Init<GameActionManager>();
        Singleton::Init<GameDataManager>();
        GameLoop::Get().setupAutoUpdate(platform.loop.frame);
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](std::string text) { logged.push_back(std::move(text)); }));
        ErrorManager::Get().addHandleErrorCallback(
            Callback([this](std::string text) { handled.push_back(std::move(text)); }));
        store().setUserDataClass(DataObject::Factory<TestUserRecord>(),
                                 &TestUserRecord::GenerateNew);
        for (const auto& key : kCollections) {
            store().addGameObjectClass(key, DataObject::Factory<TestRecord>());
        }
        script(&AcknowledgeAll);
        gateway.setHandler([this](const tulvane::loopback::LoopbackGateway::Call& call) {
            Script answer;
            {
                std::lock_guard lock(scriptMutex_);
                answer = script_;
            }
            if (call.method != "Comm.processActions" || call.arguments.size() < 2)
                return Reply::Result(platform::amf::AmfValue::Null());
            return answer(ValueAmf::FromAmf(call.arguments[1]));
        });
    }
    void TearDown() override {
        gateway.stop();
        ResetProcessState();
        platform::HttpClient::Install(nullptr);
    }

    void script(Script answer) {
        std::lock_guard lock(scriptMutex_);
        script_ = std::move(answer);
    }
    void connect() { AMFManager::Get().connect(); }

    // ---- The main loop ----

    // Network turns without frames until done() holds; false when it never did.
    bool networkUntil(const std::function<bool()>& done, int maxTurns = 4000) {
        return TurnLoop(platform)
            .completionsOnly()
            .watching(AMFManager::Get().http())
            .waitingAtMost(std::chrono::milliseconds(5), std::chrono::milliseconds(1))
            .until(done, maxTurns);
    }
    // Waits until the queue has no batch in flight.
    void settle() {
        ASSERT_TRUE(networkUntil([] { return !queue().isBusy(); }));
    }
    // Frames of `ms` each; the frame loop clamps each tick to 10..100 ms.
    void frames(int count, std::int64_t ms = 100) { platform.frames(count, ms); }

    // ---- What reached the gateway ----

    std::vector<Value> batches() const {
        std::vector<Value> out;
        for (const auto& call : gateway.calls())
            if (call.method == "Comm.processActions")
                out.push_back(ValueAmf::FromAmf(call.arguments[1]));
        return out;
    }
    // The actions of a batch in the order sent.
    static std::vector<Value> ActionsOf(const Value& batch) {
        std::vector<Value> out;
        if (const auto& bag = batch.asBag())
            for (const auto& [id, action] : *bag) out.push_back(action);
        return out;
    }
    static std::vector<std::string> TypesOf(const Value& batch) {
        std::vector<std::string> out;
        for (const Value& action : ActionsOf(batch)) out.push_back(action["type"].asText());
        return out;
    }
    static std::string Json(const Value& value) { return CompatibilityUtil::JSONEncode(value); }

    // ---- The player ----

    // A new player made on the device, with the save loop started.
    void newPlayer() {
        SessionData::Get().setParam("new_user", "1");
        store().load(me(), nullptr);
        store().startAutoSave();
    }
    std::shared_ptr<DataObject> user() const {
        return std::dynamic_pointer_cast<DataObject>(store().get(me(), "user"));
    }
    std::shared_ptr<DataHash> collection(const std::string& key) const {
        return store().getHash(me(), key);
    }
    // A record added to one of the player's collections.
    std::shared_ptr<TestRecord> addRecord(const std::string& key, const std::string& fieldKey,
                                          const Value& bag) {
        auto record = std::make_shared<TestRecord>();
        record->setupFromData(me(), key, Value(fieldKey), bag);
        store().addObjectToHash(record);
        return record;
    }

    platform::FakePlatform platform;
    // The program's HTTP client for this test, on the fake main loop's queue.
    platform::HttpClient http{platform.completions};
    tulvane::loopback::LoopbackGateway gateway;
    std::vector<std::string> logged;
    std::vector<std::string> handled;

private:
    std::mutex scriptMutex_;
    Script script_;
};

}  // namespace tulvane::testing
