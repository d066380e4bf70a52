/*
 * Checks which context an entry of CallbackList receives, which entry remove takes, and how a
 * running pass copes with changes to its list. The plain tests record calls in local variables.
 * The CallbackListPass tests use named steps that write to a shared log, so the order of calls can
 * be compared as a whole. Those steps are keyed by name, which lets a step remove itself or
 * another one by making an equal callback anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/CallbackList.h"

using namespace tulvane;

namespace {

// Unset values become "-", so an unfilled slot still shows up in the expected text.
std::string Show(const Value& v) {
    return v.isUnset() ? "-" : Lang::ToText(v);
}

class Listener : public LifeToken {
public:
    void onEvent() { ++calls; }
    int calls = 0;
};

// A list of named steps whose calls are written to a log, for the pass tests.
class CallbackListPass : public ::testing::Test {
protected:
    // The closure keeps the pointer and not a copy of the text, so the name must live as long as
    // the list; the tests pass literals.
    Callback step(const char* name) {
        return Callback::Keyed(key(name), [this, name]() { log.push_back(name); });
    }
    // The name is logged before then runs, so a step that throws or clears the list still appears
    // in the log.
    Callback stepThen(const char* name, std::function<void()> then) {
        return Callback::Keyed(key(name), [this, name, then]() {
            log.push_back(name);
            then();
        });
    }
    // The step made anew, as a listener removing itself would.
    Callback same(const char* name) {
        return Callback::Keyed(key(name), [] {});
    }
    // The address of the map's value serves as the key. Elements of a std::map do not move when
    // others are inserted, so a name keeps its key for the whole test, and the first use of a name
    // creates it.
    const void* key(const std::string& name) { return &keys[name]; }

    std::map<std::string, int> keys;
    CallbackList list;
    std::vector<std::string> log;
};

}  // namespace

TEST(CallbackList, EntryGetsAsMuchOfItsContextAsItDeclares) {
    std::string none = "not called", one = "not called", two = "not called";
    CallbackList list;
    list.add(Callback([&]() { none = "called"; }), "ctx");
    list.add(Callback([&](Value a) { one = Show(a); }), "ctx");
    list.add(Callback([&](Value a, Value b) { two = Show(a) + Show(b); }), "ctx");
    list.call();
    EXPECT_EQ(none, "called");
    EXPECT_EQ(one, "ctx");
    // The context fills the first slot only; a second declared parameter arrives unset, hence
    // "ctx-".
    EXPECT_EQ(two, "ctx-");
}

TEST(CallbackList, CallWithContextGivesTheValueInsteadOfTheOwnContext) {
    std::string none = "not called", one = "not called";
    CallbackList list;
    list.add(Callback([&]() { none = "called"; }), "own");
    list.add(Callback([&](Value a) { one = Show(a); }), "own");
    list.callWithContext("given");
    EXPECT_EQ(none, "called");
    EXPECT_EQ(one, "given");
}

// Adding does not merge duplicates, and one remove takes out one entry: two calls in the first
// pass and one in the second make 3.
TEST(CallbackList, SameFunctionTwiceIsCalledTwiceUntilOneIsRemoved) {
    int calls = 0;
    const Callback fn([&]() { ++calls; });
    CallbackList list;
    list.add(fn);
    list.add(fn);
    list.call();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(list.remove(fn));
    list.call();
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(list.isEmpty());
}

TEST(CallbackList, RemoveMatchesFunctionAndContext) {
    const Callback fn([]() {});
    // The bag is shared by several rows because bags match by identity: the same bag is found,
    // another with equal members is not.
    const Value bag = Value::BagOf({{"a", 1}});
    struct Case {
        const char* name;
        Value listed;
        Callback removing;
        Value given;
        bool removed;
    };
    // Contexts are compared loosely, so 1 matches "1" and null matches unset. Leaving the context
    // out is no wildcard: an unset value does not match an entry listed with "ctx".
    const Case cases[] = {
        {"same function, same text", "ctx", fn, "ctx", true},
        {"same function, other text", "ctx", fn, "other", false},
        {"same function, same bag", bag, fn, bag, true},
        {"same function, a bag of equal members", bag, fn, Value::BagOf({{"a", 1}}), false},
        {"none given, context listed", "ctx", fn, Value(), false},
        {"context given, none listed", Value(), fn, "ctx", false},
        {"null given, unset listed", Value(), fn, Value::Null(), true},
        {"a number and its text", 1, fn, "1", true},
        {"a number and another text", 1, fn, "2", false},
        {"other function", "ctx", Callback([]() {}), "ctx", false},
    };
    for (const auto& c : cases) {
        CallbackList list;
        list.add(fn, c.listed);
        EXPECT_EQ(list.remove(c.removing, c.given), c.removed) << c.name;
        // The list held a single entry, so it is empty exactly when the removal succeeded.
        EXPECT_EQ(list.isEmpty(), c.removed) << c.name;
    }
}

// The entries are x, y, x. Two removals with "x" succeed, the third finds none, and the y entry
// that is left accounts for the single call.
TEST(CallbackList, RemoveTakesTheFirstMatchingEntryOnly) {
    std::vector<std::string> log;
    Listener listener;
    CallbackList list;
    list.add(Callback::Member(&listener, &Listener::onEvent), "x");
    list.add(Callback::Member(&listener, &Listener::onEvent), "y");
    list.add(Callback::Member(&listener, &Listener::onEvent), "x");
    EXPECT_TRUE(list.remove(Callback::Member(&listener, &Listener::onEvent), "x"));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.remove(Callback::Member(&listener, &Listener::onEvent), "x"));
    EXPECT_FALSE(list.remove(Callback::Member(&listener, &Listener::onEvent), "x"));
    list.call();
    EXPECT_EQ(listener.calls, 1);
}

TEST(CallbackList, ClearEmptiesTheList) {
    CallbackList list(false);
    EXPECT_TRUE(list.isEmpty());
    list.add(Callback([]() {}));
    EXPECT_FALSE(list.isEmpty());
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

// If removing "a" shifted the pass by one, "b" would be missing from the first pass. The log holds
// a and b from the first call and b alone from the second.
TEST_F(CallbackListPass, EntryRemovingItselfDoesNotStopTheNext) {
    list.add(stepThen("a", [this] { list.remove(same("a")); }));
    list.add(step("b"));
    list.call();
    list.call();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
}

// The pass has to notice a removal ahead of its own position, not just of the entry it is running.
TEST_F(CallbackListPass, EntryRemovedByAnEarlierOneIsNotCalled) {
    list.add(stepThen("a", [this] { list.remove(same("b")); }));
    list.add(step("b"));
    list.add(step("c"));
    list.call();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(CallbackListPass, EntriesAddedDuringThePassRunInIt) {
    // Each added while the last entry runs.
    list.add(stepThen("a", [this] { list.add(stepThen("b", [this] { list.add(step("c")); })); }));
    list.callWithContext("ignored");
    // A pass that fixed its end at the start would log only "a".
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

// The exception is not swallowed: "c" is never reached, and the throwing entry stays listed along
// with the others.
TEST_F(CallbackListPass, ThrowingEntryEndsThePassAndReachesTheCaller) {
    list.add(step("a"));
    list.add(stepThen("b", [] { throw std::runtime_error("b failed"); }));
    list.add(step("c"));
    EXPECT_THROW(list.call(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.size(), 3u) << "the list is left as it was";
}

// "b" was still to come when "a" cleared the list, so it must not be called from any copy the pass
// might hold.
TEST_F(CallbackListPass, ClearedListCallsNoMore) {
    list.add(stepThen("a", [this] { list.clear(); }));
    list.add(step("b"));
    list.call();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_TRUE(list.isEmpty());
}

// The first entry frees the list whose call() is still running, so call() must not touch its
// members or go on to the next entry once that callback returns.
TEST(CallbackList, ListDestroyedDuringItsPassCallsNoMore) {
    auto list = std::make_unique<CallbackList>();
    int later = 0;
    list->add(Callback([&]() { list.reset(); }));
    list->add(Callback([&]() { ++later; }));
    list->call();
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(later, 0);
}
