/*
 * Checks a list of callbacks that can carry a context value, a category and a label. Entries are
 * added, found or removed by tag or by identity, and then called all together or by category, with
 * the context passed as the argument. Each test reads the outcome from one log, which shows which
 * entries ran, in what order and with what argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/CallbackDirectory.h"

using namespace tulvane;

namespace {

// Entries that write "name:argument" (argument "-" when none arrived) to a log.
class CallbackDirectoryTest : public ::testing::Test {
protected:
    // Each call makes a new callback, and two made with the same name are not equal. The name is
    // held as a pointer, so it must outlive the callback, as a string literal does.
    Callback entry(const char* name) {
        return Callback([this, name](const Value& v) {
            log.push_back(std::string(name) + ":" + (v.isUnset() ? "-" : v.asText()));
        });
    }

    CallbackDirectory directory;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(CallbackDirectoryTest, ContainsFunctionMatchesGivenTagsOnly) {
    EXPECT_FALSE(directory.containsFunction());
    directory.add(entry("a"), Value(), std::string("menu"), std::string("open"));
    struct Case {
        CallbackDirectory::Tag label;
        CallbackDirectory::Tag category;
        bool found;
    };
    // Here the label comes before the category, whereas add takes the category first. A tag left
    // out matches anything, and when both are given both must match, so "open" with "hud" fails.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {"open", std::nullopt, true},
        {std::nullopt, "menu", true},
        {"open", "menu", true},
        {"close", std::nullopt, false},
        {std::nullopt, "hud", false},
        {"open", "hud", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directory.containsFunction(c.label, c.category), c.found)
            << c.label.value_or("none") << " / " << c.category.value_or("none");
    }
}

TEST_F(CallbackDirectoryTest, RemoveByLabelTakesTheFirstMatch) {
    directory.add(entry("a"), Value(), std::string("menu"), std::string("open"));
    directory.add(entry("b"), Value(), std::string("hud"), std::string("open"));
    directory.add(entry("c"), Value(), std::string("hud"), std::string("open"));
    EXPECT_FALSE(directory.removeByLabel("close"));
    EXPECT_FALSE(directory.removeByLabel("open", std::string("shop")));
    // This skips a, which is in another category, and takes b, the first match in hud. The next
    // removal names no category and takes a, leaving c.
    EXPECT_TRUE(directory.removeByLabel("open", std::string("hud")));
    EXPECT_TRUE(directory.removeByLabel("open"));
    directory.call();
    EXPECT_EQ(log, std::vector<std::string>{"c:-"});
}

TEST_F(CallbackDirectoryTest, RemoveMatchesTheFunction) {
    const Callback a = entry("a");
    directory.add(entry("b"));
    directory.add(a, "first");
    directory.add(a, "second");
    // The same name is not enough, since this is a different callback. Removing a itself takes the
    // earlier of its two entries and leaves the one with "second".
    EXPECT_FALSE(directory.remove(entry("a")));
    EXPECT_TRUE(directory.remove(a));
    directory.call();
    EXPECT_EQ(log, (std::vector<std::string>{"b:-", "a:second"}));
}

TEST_F(CallbackDirectoryTest, CallByCategoryUsesTheContextWhenThereIsOne) {
    directory.add(entry("a"), "ctx", std::string("menu"));
    directory.add(entry("b"), Value(), std::string("menu"));
    directory.add(entry("c"), "ctx", std::string("hud"));
    directory.add(entry("d"), "ctx");
    directory.callByCategory(std::string("menu"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:ctx", "b:-"}));
    log.clear();
    // Unlike in a search, no category here does not mean any category: the three tagged entries
    // are left out and just d runs.
    directory.callByCategory(std::nullopt);
    EXPECT_EQ(log, std::vector<std::string>{"d:ctx"}) << "none is the category of untagged entries";
}

TEST_F(CallbackDirectoryTest, CallWithContextGivesTheValueToTheCategory) {
    directory.add(entry("a"), "own", std::string("menu"));
    directory.add(entry("b"), "own", std::string("hud"));
    directory.callWithContext(std::string("menu"), "given");
    EXPECT_EQ(log, std::vector<std::string>{"a:given"});
}

TEST_F(CallbackDirectoryTest, CallCanLeaveContextsOut) {
    directory.add(entry("a"), "ctx", std::string("menu"));
    directory.add(entry("b"));
    directory.call();
    directory.call(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a:ctx", "b:-", "a:-", "b:-"}));
}

TEST_F(CallbackDirectoryTest, EntryRemovingItselfDoesNotStopTheNext) {
    // This entry removes itself while the category is being called. The entry after it moves up in
    // the list and must still get its turn.
    directory.add(Callback([this]() { directory.removeByLabel("self"); }), Value(),
                  std::string("menu"), std::string("self"));
    directory.add(entry("b"), Value(), std::string("menu"));
    directory.callByCategory(std::string("menu"));
    EXPECT_EQ(log, std::vector<std::string>{"b:-"});
    EXPECT_FALSE(directory.containsFunction(std::string("self")));
}

TEST_F(CallbackDirectoryTest, ClearRemovesEverything) {
    directory.add(entry("a"));
    directory.clear();
    EXPECT_FALSE(directory.containsFunction());
    directory.call();
    EXPECT_TRUE(log.empty());
}
