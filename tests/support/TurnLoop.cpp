/*
 * Splits a turn into a step, which delivers work, and an idle, which waits for more; until(),
 * turns() and turn() are built from these two halves.
 */
#include "support/TurnLoop.h"

#include "platform/fake/FakePlatform.h"
#include "platform/net/HttpClient.h"

namespace tulvane::testing {

bool TurnLoop::until(const std::function<bool()>& done, int maxTurns) const {
    for (int i = 0; i < maxTurns; ++i) {
        step();
        // Checked before idle(), so the turn that meets the condition ends without a wait.
        if (done()) return true;
        idle();
    }
    return false;
}

void TurnLoop::turns(int count) const {
    for (int i = 0; i < count; ++i) turn();
}

void TurnLoop::turn() const {
    step();
    idle();
}

void TurnLoop::step() const {
    if (framed_) {
        platform_.frame(frameMs_);
    } else {
        platform_.completions.drain();
    }
}

void TurnLoop::idle() const {
    if (http_ && http_->inFlight() != 0) {
        http_->waitForActivity(networkWait_);
    } else {
        platform_.completions.waitFor(completionWait_);
    }
}

}  // namespace tulvane::testing
