/*
 * Runs the same removal and lifetime checks against a table of places that keep callbacks.
 * holders() wraps the fixture's own list and directory, and several managers reached through
 * Get(), in closures that add, fire and remove. Each test walks that table: it adds callbacks,
 * fires one pass, and compares call counts with what remove returns. Some rows share a container,
 * so a test has to take out what it added before it goes on to the next row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/StageManager.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/functionUtil/CallbackDirectory.h"
#include "framework/core/utils/functionUtil/CallbackList.h"

using namespace tulvane;

namespace {

// Deriving from LifeToken is what lets a member callback made for this object notice that the
// object has been destroyed.
class Listener : public LifeToken {
public:
    void onCall() { ++calls; }
    int calls = 0;
};

// Everything that holds callbacks for later, seen the same way: adding, one pass
// that calls what it holds, and removing.
struct Holder {
    std::string name;
    std::function<Callback(Callback)> add;
    std::function<void()> fire;
    // Returns true only if an entry was found and taken out.
    std::function<bool(const Callback&)> remove;
    // Whether an entry stays listed once it has been called.
    bool keepsWhatItCalled = true;
};

class CallbackHoldersTest : public tulvane::testing::CoreTest {
protected:
    void SetUp() override {
        tulvane::testing::CoreTest::SetUp();
        // The stage manager is handed the address of a fixture member, which is why TearDown
        // replaces it with null before the base class tears down.
        StageManager::Get().setStage(&platform.stage);
    }
    void TearDown() override {
        StageManager::Get().setStage(nullptr);
        tulvane::testing::CoreTest::TearDown();
    }

    // The [&] closures are called after this method has returned. That works because loop, async,
    // errors and stage are themselves references, so the closures refer to the managers and not to
    // locals of this call.
    std::vector<Holder> holders() {
        auto& loop = GameLoop::Get();
        auto& async = AsyncManager::Get();
        auto& errors = ErrorManager::Get();
        auto& stage = StageManager::Get();
        // Each remove repeats the extra arguments of its add, such as the true that picks the
        // per-second list. The delayed row registers with a delay of 0, so one update of 0.1 is
        // enough to call it. It is also the row that passes false for keepsWhatItCalled, since a
        // delayed call is gone after it has run.
        return {
            {"callback list", [this](Callback c) { return list.add(c); }, [this] { list.call(); },
             [this](const Callback& c) { return list.remove(c); }},
            {"callback list with a given context", [this](Callback c) { return list.add(c); },
             [this] { list.callWithContext("v"); },
             [this](const Callback& c) { return list.remove(c); }},
            {"callback directory", [this](Callback c) { return directory.add(c); },
             [this] { directory.call(); },
             [this](const Callback& c) { return directory.remove(c); }},
            {"callback directory by category",
             [this](Callback c) { return directory.add(c, Value(), "k"); },
             [this] { directory.callByCategory("k"); },
             [this](const Callback& c) { return directory.remove(c); }},
            {"tick callbacks", [&](Callback c) { return loop.registerUpdate(c); },
             [&] { loop.update(0.016); },
             [&](const Callback& c) { return loop.unregisterUpdate(c); }},
            {"per-second callbacks",
             [&](Callback c) { return loop.registerUpdate(c, Value(), true); },
             [&] { loop.updateSecond(); },
             [&](const Callback& c) { return loop.unregisterUpdate(c, Value(), true); }},
            {"delayed calls",
             [&](Callback c) { return async.registerDelayedFunction(c, Value(), 0); },
             [&] { async.update(0.1); },
             [&](const Callback& c) { return async.unregisterDelayedFunction(c, Value()); }, false},
            {"log error callbacks", [&](Callback c) { return errors.addLogErrorCallback(c); },
             [&] { errors.triggerError("warned", true, false); },
             [&](const Callback& c) { return errors.removeLogErrorCallback(c); }},
            {"handle error callbacks", [&](Callback c) { return errors.addHandleErrorCallback(c); },
             [&] { errors.triggerError("handled", false, true); },
             [&](const Callback& c) { return errors.removeHandleErrorCallback(c); }},
            {"resize functions", [&](Callback c) { return stage.addResizeFunction(c); },
             [&] { stage.forceResize(); },
             [&](const Callback& c) { return stage.removeResizeFunction(c); }},
        };
    }

    // Two rows work on this list and two on the directory, so an entry left by one row would be
    // called by the next.
    CallbackList list;
    CallbackDirectory directory;
};

// A dead listener must neither be called nor stop the live one listed after it, and the pass
// itself must drop its entry.
TEST_F(CallbackHoldersTest, ListenerDestroyedWhileListedIsSkippedAndDropped) {
    for (const Holder& h : holders()) {
        SCOPED_TRACE(h.name);
        auto doomed = std::make_unique<Listener>();
        Listener kept;
        const Callback dead = Callback::Member(doomed.get(), &Listener::onCall);
        const Callback alive = Callback::Member(&kept, &Listener::onCall);
        h.add(dead);
        h.add(alive);
        // Destroys the listener while its callback is still listed; nothing unregisters it.
        doomed.reset();
        EXPECT_TRUE(dead.isDead());
        h.fire();
        EXPECT_EQ(kept.calls, 1);
        // The pass has already dropped the dead entry, so there is nothing left to remove.
        EXPECT_FALSE(h.remove(dead)) << "still listed";
        // Removing the live entry also empties the holder for the next row. For delayed calls it
        // returns false, because the call used the entry up.
        EXPECT_EQ(h.remove(alive), h.keepsWhatItCalled);
    }
}

// A plain lambda has no identity beyond the Callback object first made from it. A caller therefore
// has to keep what add returned, and in developer mode a miss with a fresh lambda is reported.
TEST_F(CallbackHoldersTest, LambdaGoesByWhatAddingReturnedAndALambdaMadeAgainSaysItRemovedNothing) {
    for (const bool devMode : {false, true}) {
        Debug::SetDevMode(devMode);
        for (const Holder& h : holders()) {
            SCOPED_TRACE(h.name + (devMode ? " in developer mode" : ""));
            // Lines pile up across rows, and the counts below are per row.
            platform.diagnostics.clear();
            int calls = 0;
            // Each call builds a new Callback, so two results are different functions although
            // their code is the same.
            const auto make = [&calls] { return Callback([&calls] { ++calls; }); };
            const Callback listed = h.add(make());
            EXPECT_FALSE(h.remove(make()));
            EXPECT_EQ(platform.diagnostics.lines.size(), devMode ? 1u : 0u);
            EXPECT_TRUE(h.remove(listed));
            h.fire();
            EXPECT_EQ(calls, 0);
            // Still one line in developer mode: the successful removal and the empty pass added
            // none.
            EXPECT_EQ(platform.diagnostics.lines.size(), devMode ? 1u : 0u);
        }
    }
}

TEST_F(CallbackHoldersTest, KeyedLambdaIsRemovedByItsKeyAndAMissSaysNothing) {
    // Developer mode is on because that is where a missed removal of a plain lambda writes a line;
    // a keyed miss must not.
    Debug::SetDevMode(true);
    for (const Holder& h : holders()) {
        SCOPED_TRACE(h.name);
        platform.diagnostics.clear();
        int key = 0, calls = 0;
        h.add(Callback::Keyed(&key, [&calls] { ++calls; }));
        // The body given here is empty and differs from the listed one, so the match can only come
        // from the key.
        EXPECT_TRUE(h.remove(Callback::Keyed(&key, [] {})));
        // A key stands for a function that may or may not be listed: not a fault.
        EXPECT_FALSE(h.remove(Callback::Keyed(&key, [] {})));
        h.fire();
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(platform.diagnostics.lines.empty());
    }
}

}  // namespace
