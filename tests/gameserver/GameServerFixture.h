#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GatewayTestClient.h"
#include "framework/core/utils/CommUtil.h"
#include "gameserver/GameServer.h"
#include "support/TempFolder.h"

namespace tulvane::testing {

// A stand-in server on an ephemeral port over a fresh database, with a fixed clock, a
// captured log and a client that signs with the same key.
class GameServerFixture : public ::testing::Test {
protected:
    static constexpr const char* kKey = "gateway-test-key-0123456789abcdefghijklmnopqr";
    static constexpr std::int64_t kNow = 1700000123;
    static constexpr std::size_t kMaxRequestBytes = 64 * 1024;

    void SetUp() override {
        CommUtil::SetHMACKey(kKey);
        server = makeServer();
        server->start(0);
        client = std::make_unique<GatewayTestClient>(server->port(), "/gateway");
    }
    void TearDown() override {
        server.reset();
        CommUtil::ResetForTests();
    }

    std::unique_ptr<gameserver::GameServer> makeServer() {
        gameserver::GameServer::Options options;
        options.database = folder / "server.db";
        options.signingKey = kKey;
        options.catalogue = catalogue;
        options.content = content;
        options.maxRequestBytes = kMaxRequestBytes;
        options.logsWithoutSession = logsWithoutSession;
        options.clock = [this] { return now.load(); };
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        };
        return std::make_unique<gameserver::GameServer>(std::move(options));
    }

    // The folder of the catalogue's data files; none unless a test sets one first.
    std::filesystem::path catalogue;
    // The folder of the served content; none unless a test sets one and restarts.
    std::filesystem::path content;

    std::vector<std::string> log() {
        std::lock_guard lock(logMutex);
        return logLines;
    }

    // The error code of a refusal, 0 for any other answer.
    static int ErrorCode(const GatewayTestClient::Answer& answer) {
        const Value& code = answer.body["error"]["errorCode"];
        return code.isNumber() ? static_cast<int>(code.asNumber()) : 0;
    }

    TempFolder folder;
    gameserver::ClientLogBounds logsWithoutSession;
    std::atomic<std::int64_t> now{kNow};
    std::mutex logMutex;
    std::vector<std::string> logLines;
    std::unique_ptr<gameserver::GameServer> server;
    std::unique_ptr<GatewayTestClient> client;
};

}  // namespace tulvane::testing
