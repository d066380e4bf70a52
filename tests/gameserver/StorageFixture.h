#pragma once

#include <string>

#include "GameServerFixture.h"
#include "TestBatch.h"
#include "framework/core/utils/CompatibilityUtil.h"

namespace tulvane::testing {

// A stand-in server with one player in session, and batches sent as that player.
class StorageFixture : public GameServerFixture {
protected:
    static constexpr const char* kPlayer = "player-1";
    static constexpr const char* kOther = "player-2";

    void SetUp() override {
        GameServerFixture::SetUp();
        code = client->openSession(kPlayer);
    }

    // The whole answer to the batch.
    Value process(const Value& batch) {
        return client->call("Comm.processActions", GatewayTestClient::Block(kPlayer, code, batch))
            .body;
    }
    // The reply entry of one action sent alone.
    Value run(const std::string& type, const Value& members) {
        const std::string id = actions.add(type, members);
        return process(actions.take())["actionReturnList"][id];
    }

    static std::string Json(const Value& value) { return CompatibilityUtil::JSONEncode(value); }
    static int CodeOf(const Value& entry) {
        const Value& c = entry["error"]["errorCode"];
        return c.isNumber() ? static_cast<int>(c.asNumber()) : 0;
    }
    static bool IsDone(const Value& entry) { return entry.isBag() && entry.size() == 0; }

    std::string code;
    TestBatch actions;
};

}  // namespace tulvane::testing
