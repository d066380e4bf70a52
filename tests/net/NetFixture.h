#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/fake/FakePlatform.h"
#include "platform/net/HttpClient.h"
#include "support/TempFolder.h"
#include "support/TurnLoop.h"
#include "support/loopback/ContentServer.h"

namespace tulvane::testing {

// The loopback content server over a temporary folder, a fake main loop and an HTTP
// client on it. Tests turn the loop until what they wait for has happened; between
// turns they wait for network or worker activity, never longer than a few
// milliseconds at a time, and give up after a bounded number of turns.
class NetFixture : public ::testing::Test {
protected:
    static constexpr int kMaxTurns = 2000;

    bool turnUntil(const std::function<bool()>& done, int maxTurns = kMaxTurns) {
        return loop().until(done, maxTurns);
    }
    // A few turns more, to show that something does not happen.
    void turns(int count) { loop().turns(count); }
    void idle() { loop().idle(); }
    TurnLoop loop() {
        return TurnLoop(platform).watching(http).waitingAtMost(std::chrono::milliseconds(5),
                                                               std::chrono::milliseconds(5));
    }

    platform::FakePlatform platform;
    TempFolder temp;
    // Serves temp/content; the rest of temp is for the test's own files.
    tulvane::loopback::ContentServer server{temp / "content"};
    platform::HttpClient http{platform.completions};
};

}  // namespace tulvane::testing
