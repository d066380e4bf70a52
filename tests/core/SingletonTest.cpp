/*
 * Exercises the singleton registry with a three-level class chain: which instance a lookup returns
 * when bases and variants are registered in different orders, when nothing is registered, and when
 * a constructor is called directly. Registry, configuration and debug state are reset around each
 * test, so the calls inside a test are all the history the registry has. A shared construction
 * counter tells a reused instance from a new one, and kind() tells which class answered. A failed
 * assertion shows up as a log entry or as a thrown GameError, depending on developer mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

// Counts runs of Planner's constructor, which its variants also pass through, so making one
// TabletPlanner adds 1 and not 3.
int gConstructed = 0;

// A manager, its device variant and a variant of that variant.
class Planner : public Singleton {
    TULVANE_SINGLETON(Planner, Singleton)

public:
    explicit Planner(Token token) : Singleton(token) { ++gConstructed; }
    static Planner& Get() { return Singleton::Get<Planner>(); }
    static Planner& GetIfExists() { return Singleton::GetIfExists<Planner>(); }
    virtual std::string kind() const { return "base"; }
};

class DevicePlanner : public Planner {
    TULVANE_SINGLETON(DevicePlanner, Planner)

public:
    explicit DevicePlanner(Token token) : Planner(token) {}
    static DevicePlanner& Get() { return Singleton::Get<DevicePlanner>(); }
    std::string kind() const override { return "device"; }
};

class TabletPlanner : public DevicePlanner {
    TULVANE_SINGLETON(TabletPlanner, DevicePlanner)

public:
    explicit TabletPlanner(Token token) : DevicePlanner(token) {}
    static TabletPlanner& Get() { return Singleton::Get<TabletPlanner>(); }
    std::string kind() const override { return "tablet"; }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    // Clears static state that outlives a fixture object, before a test and again after it. The
    // counter is zeroed last, so nothing the other resets do can show in a test's count.
    static void ResetAll() {
        Singleton::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
        gConstructed = 0;
    }

    // Outside developer mode, with the log callbacks' texts kept.
    void recordErrors() {
        // With developer mode off, a failed assertion goes to the log callbacks and the failing
        // call carries on. The callback writes through this, so it is valid only while the fixture
        // lives.
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback([this](std::string text, bool handled) {
            logged.push_back({text, handled});
        });
    }

    struct Logged {
        std::string text;
        bool handled;
    };
    platform::FakePlatform platform;
    std::vector<Logged> logged;
};

TEST_F(SingletonTest, GetMakesOneInstanceOnFirstUse) {
    EXPECT_FALSE(Singleton::Exists<Planner>());
    Planner& first = Planner::Get();
    EXPECT_EQ(&Planner::Get(), &first);
    EXPECT_TRUE(Singleton::Exists<Planner>());
    EXPECT_EQ(gConstructed, 1);
}

// The first Init also lists the device instance under Planner, so the second Init finds an entry
// and constructs nothing: the count stays at 1.
TEST_F(SingletonTest, VariantRegisteredBeforeItsBaseStandsInForIt) {
    Singleton::Init<DevicePlanner>();
    Singleton::Init<Planner>();
    EXPECT_EQ(gConstructed, 1);
    EXPECT_EQ(&Planner::Get(), &DevicePlanner::Get());
    EXPECT_EQ(Planner::Get().kind(), "device");
}

// In this order DevicePlanner has no entry yet, so a second object is built and takes over
// Planner's entry. A pointer fetched earlier keeps naming the first object, which is why code must
// not hold one across a later Init of a variant.
TEST_F(SingletonTest, BaseRegisteredBeforeItsVariantLeavesTwoInstances) {
    Singleton::Init<Planner>();
    Planner* base = &Planner::Get();
    Singleton::Init<DevicePlanner>();
    EXPECT_EQ(gConstructed, 2);
    EXPECT_NE(&Planner::Get(), base);
    EXPECT_EQ(&Planner::Get(), &DevicePlanner::Get());
    EXPECT_EQ(base->kind(), "base") << "the first instance stays alive";
}

// Registration climbs the chain to the top, not just one step: a single Init of the lowest class
// answers for all three.
TEST_F(SingletonTest, InstanceIsListedUnderEveryBaseOfItsChain) {
    Singleton::Init<TabletPlanner>();
    EXPECT_EQ(&DevicePlanner::Get(), &TabletPlanner::Get());
    EXPECT_EQ(&Planner::Get(), &TabletPlanner::Get());
    EXPECT_EQ(Planner::Get().kind(), "tablet");
    EXPECT_EQ(gConstructed, 1);
}

TEST_F(SingletonTest, GetIfExistsOnAListedClassReportsNothing) {
    recordErrors();
    Singleton::Init<DevicePlanner>();
    EXPECT_EQ(Planner::GetIfExists().kind(), "device");
    EXPECT_TRUE(logged.empty());
}

TEST_F(SingletonTest, GetIfExistsOnNothingAssertsThenCreatesOutsideDeveloperMode) {
    // The stack text must be set before the failing call, because it is copied into the message
    // ahead of the end marker.
    platform.diagnostics.stack = "\n\tat Planner::GetIfExists";
    recordErrors();
    Planner& made = Planner::GetIfExists();
    // ASSERT leaves the test here on a mismatch, before logged[0] could index an empty vector.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].text,
              "Assert Failed: Getting uninitialized Singleton: Planner\n\tat "
              "Planner::GetIfExists\n<END STACK>\n");
    EXPECT_TRUE(logged[0].handled);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_EQ(&made, &Planner::Get());
    EXPECT_EQ(gConstructed, 1);
}

TEST_F(SingletonTest, GetIfExistsOnNothingThrowsInDeveloperMode) {
    // The throw comes before anything is constructed or listed, hence no entry and a count of 0
    // afterwards. The fake stack was not set here, so the end marker directly follows the message.
    try {
        Planner::GetIfExists();
        FAIL() << "expected the assertion to throw";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Assert Failed: Getting uninitialized Singleton: Planner\n<END STACK>\n");
    }
    EXPECT_FALSE(Singleton::Exists<Planner>());
    EXPECT_EQ(gConstructed, 0);
}

TEST_F(SingletonTest, DirectConstructionFailsExceptOnIos) {
    struct Case {
        std::string platform;
        bool fails;
    };
    const std::vector<Case> cases = {{"", true},
                                     {Config::PLATFORM_ANDROID, true},
                                     {Config::PLATFORM_DESKTOP, true},
                                     {Config::PLATFORM_IPHONE, false}};
    for (const auto& c : cases) {
        Config::Platform = c.platform;
        try {
            // Having a Token is not enough: the base constructor throws unless the platform is
            // PLATFORM_IPHONE. Where it succeeds, the object is a plain local that dies at the end
            // of the try block.
            Planner direct{Singleton::Token()};
            EXPECT_FALSE(c.fails) << "platform '" << c.platform << "'";
        } catch (const GameError& e) {
            EXPECT_TRUE(c.fails) << "platform '" << c.platform << "'";
            EXPECT_EQ(std::string(e.what()),
                      "Invalid singleton construction - constructor must not be called "
                      "directly.");
        }
    }
    EXPECT_FALSE(Singleton::Exists<Planner>()) << "a direct instance is not registered";
}

}  // namespace
