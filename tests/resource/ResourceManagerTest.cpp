/*
 * Checks which resource table answers a request, that a key it does not declare gives empty bytes
 * and one logged error, and that callers get copies of their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/CoreTest.h"
#include "resource/GameResourceManager.h"
#include "resource/GameResourceManagerMobile.h"
#include "resource/ResourceManager.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class ResourceManagerTest : public tulvane::testing::CoreTest {};

// Only the registered table answers, and only for what it declares: the launch
// parameters are the device table's.
TEST_F(ResourceManagerTest, TheRegisteredTableAnswersWhatItDeclares) {
    struct Case {
        bool device;
        const char* key;
        const char* starts;  // what a found resource begins with; null: not found
    };
    const Case cases[] = {{true, "loadParams", "<datalist>"},
                          {false, "loadParams", nullptr},
                          {true, "nothing", nullptr},
                          {true, "logo_splash_mobile", "\x89PNG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case needs fresh singletons, so the fixture is taken down and set up again by hand;
        // the last SetUp is matched by the framework's own TearDown.
        TearDown();
        errors.clear();
        SetUp();
        // The device table has to be set up first: its cases find loadParams although
        // GameResourceManager is initialised after it.
        if (c.device) Singleton::Init<GameResourceManagerMobile>();
        Singleton::Init<GameResourceManager>();
        const std::string bytes = ResourceManager::Get().getResource(c.key);
        EXPECT_EQ(!bytes.empty(), c.starts != nullptr);
        if (c.starts) {
            EXPECT_THAT(bytes, HasSubstr(c.starts));
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_THAT(errors, ElementsAre(HasSubstr(std::string("Invalid resource requested from "
                                                                  "ResourceManager: ") +
                                                      c.key)));
        }
    }
}

TEST_F(ResourceManagerTest, EveryRequestGetsItsOwnCopy) {
    Singleton::Init<GameResourceManagerMobile>();
    std::string first = ResourceManager::Get().getResource("loadParams");
    // Changes the returned bytes in place. If they shared storage with the table, the next request
    // would begin with '#' too.
    first[0] = '#';
    EXPECT_NE(ResourceManager::Get().getResource("loadParams")[0], '#');
}

}  // namespace
