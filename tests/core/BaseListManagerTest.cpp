/*
 * Exercises BaseListManager: elements wait in a pending list until update() moves them into the
 * live list and runs them, and dead ones drop out on the way. NamedElement writes its name and
 * time step into the fixture's log, so the contents and order of the log show who was updated and
 * when. Except in the game loop test, nothing moves until a test calls update() itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/list/BaseListManager.h"
#include "framework/core/list/ListElement.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class NamedElement : public ListElement {
public:
    NamedElement(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    void update(double dt) override {
        log_.push_back(name_ + " " + std::to_string(dt));
        if (onUpdate) onUpdate();
    }
    // Runs after the log entry, so a test can change other elements in the middle of a pass.
    std::function<void()> onUpdate;

private:
    std::string name_;
    // A reference to the log of the fixture, which must outlive the element.
    std::vector<std::string>& log_;
};

// Records the overridable steps around the element updates.
class RecordingListManager : public BaseListManager {
    TULVANE_SINGLETON(RecordingListManager, BaseListManager)

public:
    explicit RecordingListManager(Token token) : BaseListManager(token) {}
    static RecordingListManager& Get() { return Singleton::Get<RecordingListManager>(); }
    std::vector<std::string>* log = nullptr;

protected:
    void customUpdate(double dt) override { log->push_back("custom " + std::to_string(dt)); }
};

class BaseListManagerTest : public tulvane::testing::CoreTest {
protected:
    BaseListManager& manager() { return BaseListManager::Get(); }
    std::shared_ptr<NamedElement> element(const std::string& name) {
        auto e = std::make_shared<NamedElement>(name, log);
        manager().registerElement(e);
        return e;
    }
    // Asks each live element to update with step 0 and cuts the entry at its first space, so "b
    // 0.000000" gives "b". Names must therefore hold no space, and entries logged earlier are
    // lost.
    std::vector<std::string> liveNames() {
        log.clear();
        for (const auto& e : manager().list()) e->update(0);
        std::vector<std::string> names;
        for (const auto& line : log) names.push_back(line.substr(0, line.find(' ')));
        log.clear();
        return names;
    }

    std::vector<std::string> log;
};

TEST_F(BaseListManagerTest, PendingElementsJoinTheEndTakenFromTheEndOfThePendingList) {
    element("a");
    element("b");
    EXPECT_EQ(manager().length(), 2u);
    EXPECT_TRUE(manager().list().empty());
    manager().update(0.5);
    EXPECT_THAT(log, ElementsAre("b 0.500000", "a 0.500000"));

    element("c");
    element("d");
    manager().update(0.5);
    // The live list keeps b, a; the pending c, d are then taken from the end, which adds d before
    // c.
    EXPECT_THAT(liveNames(), ElementsAre("b", "a", "d", "c"));
}

TEST_F(BaseListManagerTest, DeadElementsLeaveAtTheNextUpdate) {
    auto a = element("a");
    auto b = element("b");
    auto c = element("c");
    manager().update(0.1);  // live: c, b, a
    // The live order is c, b, a, so c has already had its turn when b marks it.
    b->onUpdate = [&] { c->markForDeath(); };
    a->markForDeath();
    log.clear();
    manager().update(0.1);
    // "a" left before the updates; "c", marked during them, is still there.
    EXPECT_THAT(log, ElementsAre("c 0.100000", "b 0.100000"));
    // The marked c still counts here; the next update drops it and leaves 1.
    EXPECT_EQ(manager().length(), 2u);

    b->onUpdate = nullptr;
    log.clear();
    manager().update(0.1);
    EXPECT_THAT(log, ElementsAre("b 0.100000"));
    EXPECT_EQ(manager().length(), 1u);
}

TEST_F(BaseListManagerTest, DeadPendingElementNeverUpdates) {
    auto a = element("a");
    a->markForDeath();
    manager().update(0.1);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(manager().length(), 0u);
}

TEST_F(BaseListManagerTest, ClearKillsPendingAndLiveElements) {
    auto live = element("live");
    manager().update(0.1);
    auto pending = element("pending");
    manager().clear();
    EXPECT_EQ(manager().length(), 0u);
    EXPECT_TRUE(live->isDead());
    EXPECT_TRUE(pending->isDead());
    // Death is only a flag on the element, and it can be taken back after the manager has let go.
    pending->markForLife();
    EXPECT_FALSE(pending->isDead());
}

TEST_F(BaseListManagerTest, CustomUpdateRunsAfterTheElements) {
    auto& custom = RecordingListManager::Get();
    custom.log = &log;
    auto e = std::make_shared<NamedElement>("e", log);
    custom.registerElement(e);
    custom.update(0.25);
    EXPECT_THAT(log, ElementsAre("e 0.250000", "custom 0.250000"));
    // The derived manager is fetched first, and the base accessor then yields the same object.
    EXPECT_EQ(&BaseListManager::Get(), &custom);
}

TEST_F(BaseListManagerTest, AddToGameLoopUpdatesEveryFrame) {
    Singleton::Init<SessionData>();
    GameLoop::Get().setupAutoUpdate(platform::Runtime::loop().frame);
    manager().addToGameLoop("list");
    element("e");
    // The element was registered after the loop hookup and is still pending; this one frame both
    // moves it in and updates it, with 20 ms as 0.02 s.
    platform.frame(20);
    EXPECT_THAT(log, ElementsAre("e 0.020000"));
}

}  // namespace
