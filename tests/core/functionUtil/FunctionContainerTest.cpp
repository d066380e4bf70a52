/*
 * Checks how FunctionContainer chooses between a default function and a temporary one that takes
 * its place. Steps write their names to a log, which shows which of the two ran. The tests cover
 * missing functions, a default that is changed while a temporary one is set, and a clearing call
 * that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/FunctionContainer.h"

using namespace tulvane;

namespace {

class FunctionContainerTest : public ::testing::Test {
protected:
    Callback step(const char* name) {
        return Callback([this, name]() { log.push_back(name); });
    }

    std::vector<std::string> log;
};

}  // namespace

TEST_F(FunctionContainerTest, MissingFunctionsAreEmptyAndClear) {
    FunctionContainer container;
    EXPECT_TRUE(container.isClear());
    EXPECT_NO_THROW(container.callFunction());
    EXPECT_NO_THROW(container.callFunctionThenClear());
    container.setTemporaryFunction(Callback());
    EXPECT_TRUE(container.isClear());

    // A missing temporary function is the empty one, not the default.
    FunctionContainer defaultOnly(step("default"));
    // Leaving out the second argument gives an empty temporary function that hides the default, so
    // the container is not clear and the call logs nothing.
    EXPECT_FALSE(defaultOnly.isClear());
    defaultOnly.callFunction();
    EXPECT_TRUE(log.empty());
}

// Clearing puts the default back in force, so the second call logs "default".
TEST_F(FunctionContainerTest, TemporaryFunctionReplacesTheDefaultUntilCleared) {
    FunctionContainer container(step("default"), step("temporary"));
    EXPECT_FALSE(container.isClear());
    container.callFunction();
    container.clearTemporaryFunction();
    EXPECT_TRUE(container.isClear());
    container.callFunction();
    EXPECT_EQ(log, (std::vector<std::string>{"temporary", "default"}));
}

// On a clear container a new default takes effect at once. With a temporary function set, it waits
// underneath: clearing brings up "new" and not "old".
TEST_F(FunctionContainerTest, NewDefaultReplacesTheTemporaryOnlyWhenClear) {
    FunctionContainer clear;
    clear.setDefaultFunction(step("new"));
    clear.callFunction();

    FunctionContainer busy(step("old"), step("temporary"));
    busy.setDefaultFunction(step("new"));
    busy.callFunction();
    busy.clearTemporaryFunction();
    busy.callFunction();
    EXPECT_EQ(log, (std::vector<std::string>{"new", "temporary", "new"}));
}

// Clearing comes after the call, so a function that throws stays in place and can be tried again.
// The first attempt throws, the second succeeds and clears, and the third call runs the default.
TEST_F(FunctionContainerTest, ClearsOnlyAfterTheCallReturns) {
    int attempts = 0;
    FunctionContainer container(step("default"), Callback([&]() {
                                    if (++attempts == 1) throw std::runtime_error("not yet");
                                }));
    EXPECT_THROW(container.callFunctionThenClear(), std::runtime_error);
    EXPECT_FALSE(container.isClear());
    container.callFunctionThenClear();
    container.callFunctionThenClear();
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(log, std::vector<std::string>{"default"});
}
