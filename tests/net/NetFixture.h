#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "platform/fake/FakePlatform.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/ContentServer.h"
#include "support/TempFolder.h"

namespace tulvane::testing {

// The loopback content server over a temporary folder, a fake main loop and an HTTP
// client on it. Tests turn the loop until what they wait for has happened; between
// turns they wait for network or worker activity, never longer than a few
// milliseconds at a time, and give up after a bounded number of turns.
class NetFixture : public ::testing::Test {
protected:
    static constexpr int kMaxTurns = 2000;

    template <class Done>
    bool turnUntil(Done done, int maxTurns = kMaxTurns) {
        for (int i = 0; i < maxTurns; ++i) {
            platform.frame();
            if (done()) return true;
            idle();
        }
        return false;
    }
    // A few turns more, to show that something does not happen.
    void turns(int count) {
        for (int i = 0; i < count; ++i) {
            platform.frame();
            idle();
        }
    }
    void idle() {
        using namespace std::chrono_literals;
        if (http.inFlight() != 0)
            http.waitForActivity(5ms);
        else
            platform.completions.waitFor(5ms);
    }

    platform::FakePlatform platform;
    TempFolder temp;
    // Serves temp/content; the rest of temp is for the test's own files.
    platform::ContentServer server{temp / "content"};
    platform::HttpClient http{platform.completions};
};

}  // namespace tulvane::testing
