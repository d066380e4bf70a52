#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "GameServerFixture.h"
#include "RawConnection.h"

using namespace tulvane;
using namespace tulvane::testing;
using namespace std::chrono_literals;

namespace {

using GameServerConnections = GameServerFixture;

// Connections that send their request a byte at a time, for as long as they live: each
// keeps whatever serves it busy, whatever its time-outs.
class TricklingConnections {
public:
    TricklingConnections(int port, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            mConnections.push_back(std::make_unique<RawConnection>(port));
        mThread = std::thread([this] {
            const std::string request = "POST /gateway HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
            for (std::size_t at = 0; !mStop; ++at) {
                const char byte = at < request.size() ? request[at] : 'a';
                for (auto& connection : mConnections) connection->send(std::string(1, byte));
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    ~TricklingConnections() { release(); }
    void release() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        mConnections.clear();
    }

private:
    std::vector<std::unique_ptr<RawConnection>> mConnections;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// More slow and idle connections than a machine has threads, opened before the call, must
// not keep it waiting: it is answered while every one of them is still open.
TEST_F(GameServerConnections, SlowAndIdleConnectionsDoNotHoldBackASignedCall) {
    const unsigned count = std::max(8u, std::thread::hardware_concurrency()) + 4;
    TricklingConnections slow(server->port(), count);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (unsigned i = 0; i < count; ++i)
        idle.push_back(std::make_unique<RawConnection>(server->port()));

    auto answer = std::async(std::launch::async, [this] {
        return client->call("Comm.createMobileSession", GatewayTestClient::Block("player-1"));
    });
    const bool answeredWhileHeld = answer.wait_for(60s) == std::future_status::ready;
    slow.release();
    idle.clear();
    EXPECT_TRUE(answeredWhileHeld);
    EXPECT_TRUE(answer.get().body["session"]["sessionCode"].isText());
}

}  // namespace
