/*
 * Pins down what a Callback does with the values it is offered, when two callbacks count as the
 * same function, and how long one stays usable. Arity and parameter types decide what reaches the
 * function. Identity comes from the function, from the object with its member, or from a key, and
 * holders rely on it to find entries again. Callbacks tied to a LifeToken object go dead when that
 * object is destroyed, after which invoking them does nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"

using namespace tulvane;

namespace {

// Shared by the whole program run, so a test that reads it sets it to 0 first.
int gFreeCalls = 0;
void FreeA() {
    ++gFreeCalls;
}
void FreeB() {}

class Counter : public LifeToken {
public:
    void bump() { ++count; }
    // The cast drops the fraction, so count stays whole.
    void add(double n) { count += static_cast<int>(n); }
    // Const, so that callbacks made from const member functions are covered too.
    int read() const { return count; }
    int count = 0;
};

// An Instance can travel inside a Value as a shared pointer and be read back by a parameter of
// type Thing*.
class Thing : public Instance {
public:
    std::string name;
};

}  // namespace

TEST(Callback, DeclaredArityDecidesHowManyValuesArrive) {
    auto text = [](const Value& v) { return v.isUnset() ? std::string("-") : v.asText(); };
    struct Case {
        const char* name;
        Callback cb;
        int arity;
        std::string received;
    };
    // The closures in the table all write to this one string, so it is cleared before each case.
    std::string got;
    // The last row gives Declared a closure with three slots but an arity of 1: "b" and "c" are
    // offered yet arrive unset, which gives "a--".
    const Case cases[] = {
        {"none", Callback([&]() { got = "called"; }), 0, "called"},
        {"one", Callback([&](const Value& a) { got = text(a); }), 1, "a"},
        {"two", Callback([&](const Value& a, Value b) { got = text(a) + text(b); }), 2, "ab"},
        {"three",
         Callback([&](Value a, Value b, const Value& c) { got = text(a) + text(b) + text(c); }), 3,
         "abc"},
        {"declared one",
         Callback::Declared(1,
                            [&](const Value& a, const Value& b, const Value& c) {
                                got = text(a) + text(b) + text(c);
                                return Value();
                            }),
         1, "a--"},
    };
    for (const auto& c : cases) {
        got.clear();
        EXPECT_EQ(c.cb.arity(), c.arity) << c.name;
        c.cb.invoke("a", "b", "c");
        EXPECT_EQ(got, c.received) << c.name;
    }
}

// The parameter type picks the conversion, not the type of the value offered.
TEST(Callback, ParametersReadTheOfferedValuesByTheirType) {
    double number = 0;
    bool flag = false;
    std::string text;
    int whole = 0;
    Thing* thing = nullptr;
    Callback mixed([&](double n, bool f, std::string t) {
        number = n;
        flag = f;
        text = t;
    });
    // The text "2.5" is read as a number, 1 as true, and 7 as the text "7".
    mixed.invoke("2.5", 1, 7);
    EXPECT_EQ(number, 2.5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "7");

    Callback absent([&](std::string t, int w) {
        text = t;
        whole = w;
    });
    absent.invoke();
    EXPECT_EQ(text, "") << "an absent text is empty, not \"undefined\"";
    EXPECT_EQ(whole, 0);

    auto made = std::make_shared<Thing>();
    made->name = "ring";
    Callback object([&](Thing* t) { thing = t; });
    object.invoke(Value(made));
    EXPECT_EQ(thing, made.get());
    // A value of the wrong kind arrives as null. The pointer was set by the call before, so this
    // also shows that the function did run.
    object.invoke("not a thing");
    EXPECT_EQ(thing, nullptr);
}

// Only 32-bit signed parameters wrap; wider and unsigned ones keep their value or stop
// at the edge of their range.
TEST(Callback, WholeNumberParametersFitTheirType) {
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    std::uint32_t u32 = 0;
    // Starts at 7 so that the 0 expected below can only come from the call.
    std::size_t size = 7;
    Callback take([&](std::int32_t a, std::int64_t b, std::uint32_t c) {
        i32 = a;
        i64 = b;
        u32 = c;
    });
    // 4294967301 is 2^32 + 5, so the signed 32-bit parameter wraps to 5. The second value fits in
    // 64 bits, and the third is the largest unsigned 32-bit number.
    take.invoke(4294967301.0, 1766745600123.0, 4294967295.0);
    EXPECT_EQ(i32, 5);
    EXPECT_EQ(i64, 1766745600123);
    EXPECT_EQ(u32, 4294967295u);
    // The fraction is cut toward zero, so -2.7 gives -2 and not -3. Text that is not a number
    // gives 0, and 1e30 stops at the unsigned maximum.
    take.invoke(-2.7, "NaN", 1e30);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(i64, 0);
    EXPECT_EQ(u32, 4294967295u);

    Callback sized([&](std::size_t n) { size = n; });
    // A negative number stops at 0 instead of wrapping round to a huge size.
    sized.invoke(-1);
    EXPECT_EQ(size, 0u);
    sized.invoke(3.9);
    EXPECT_EQ(size, 3u);
}

TEST(Callback, ResultIsReturnedAsAValue) {
    Callback twice([](double n) { return n * 2; });
    EXPECT_EQ(twice.invoke(21).asNumber(), 42);
    Callback nothing([]() {});
    // A function that returns nothing yields an unset value.
    EXPECT_TRUE(nothing.invoke().isUnset());
}

TEST(Callback, IdentityFollowsTheFunctionNotTheCopy) {
    Counter first, second;
    // One Callback that the table copies twice, in contrast to the row where two lambdas with the
    // same text are made separately.
    auto lambda = Callback([]() {});
    const void* key = &first;
    struct Case {
        const char* name;
        Callback a;
        Callback b;
        bool same;
    };
    // With a key, the code and signature of the lambda do not matter. The way a callback was made
    // does: a declared one and a keyed one differ even with the same key, and a lambda keyed by an
    // object differs from a member callback on that object.
    const Case cases[] = {
        {"free function with itself", Callback(&FreeA), Callback(&FreeA), true},
        {"two free functions", Callback(&FreeA), Callback(&FreeB), false},
        {"member made twice", Callback::Member(&first, &Counter::bump),
         Callback::Member(&first, &Counter::bump), true},
        {"member of another object", Callback::Member(&first, &Counter::bump),
         Callback::Member(&second, &Counter::bump), false},
        {"another member of the object", Callback::Member(&first, &Counter::bump),
         Callback::Member(&first, &Counter::add), false},
        {"const member made twice", Callback::Member(&first, &Counter::read),
         Callback::Member(&first, &Counter::read), true},
        {"copies of one lambda", lambda, lambda, true},
        {"two identical lambdas", Callback([]() {}), Callback([]() {}), false},
        {"lambdas with one key", Callback::Keyed(key, []() {}), Callback::Keyed(key, [](double) {}),
         true},
        {"lambdas with two keys", Callback::Keyed(&first, []() {}),
         Callback::Keyed(&second, []() {}), false},
        {"declared with one key",
         Callback::Declared(
             0, [](auto&, auto&, auto&) { return Value(); }, key),
         Callback::Declared(
             0, [](auto&, auto&, auto&) { return Value(); }, key),
         true},
        {"declared key is not a keyed lambda",
         Callback::Declared(
             0, [](auto&, auto&, auto&) { return Value(); }, key),
         Callback::Keyed(key, []() {}), false},
        {"keyed by an object is not its member", Callback::Keyed(&first, []() {}),
         Callback::Member(&first, &Counter::bump), false},
        {"none with none", Callback(), Callback(nullptr), true},
        {"none with a function", Callback(), Callback(&FreeA), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.sameFunction(c.b), c.same) << c.name;
        // Asked both ways round, since a holder may compare from either side.
        EXPECT_EQ(c.b.sameFunction(c.a), c.same) << c.name << " (reversed)";
    }
}

TEST(Callback, MemberCallbackCallsTheObject) {
    Counter counter;
    Callback::Member(&counter, &Counter::add).invoke(3);
    // bump takes no parameter, so the 100 is dropped and the count goes from 3 to 4.
    Callback::Member(&counter, &Counter::bump).invoke(100);
    EXPECT_EQ(counter.count, 4);
    EXPECT_EQ(Callback::Member(&counter, &Counter::read).invoke().asNumber(), 4);
}

TEST(Callback, NoneIsEmptyAndCallsNothing) {
    gFreeCalls = 0;
    // A null function pointer has to become none when the Callback is built, since a later call
    // through it would crash.
    void (*missing)() = nullptr;
    Callback fromNull(missing);
    EXPECT_TRUE(fromNull.isNone());
    EXPECT_FALSE(fromNull);
    EXPECT_TRUE(fromNull.invoke(1).isUnset());
    // A declared arity does not turn a missing function into a callback.
    EXPECT_TRUE(Callback::Declared(1, nullptr).isNone());
    Callback(&FreeA).invoke();
    EXPECT_EQ(gFreeCalls, 1);
}

namespace {

// These are globals because the test's closure destroys itself while running, after which its
// captures could not be read.
Callback gHolder;
std::weak_ptr<int> gCapture;
bool gCaptureAliveDuringCall = false;

}  // namespace

TEST(Callback, OutlivesItsCallWhenItDropsItsOwnHolder) {
    auto captured = std::make_shared<int>(7);
    gCapture = captured;
    // The first statement in the closure drops the last outside reference to it, so invoke has to
    // keep the closure alive until it returns.
    gHolder = Callback([captured]() {
        gHolder = Callback();
        // Only statics from here: the closure is gone if the call did not keep it.
        gCaptureAliveDuringCall = !gCapture.expired();
    });
    // Leaves the closure as the only owner of the int; otherwise gCapture would never expire and
    // the test would prove nothing.
    captured.reset();
    gHolder.invoke();
    EXPECT_TRUE(gCaptureAliveDuringCall);
    EXPECT_TRUE(gCapture.expired()) << "released once the call returned";
}

TEST(Callback, DiesWithItsObject) {
    auto counter = std::make_unique<Counter>();
    const Callback member = Callback::Member(counter.get(), &Counter::bump);
    const Callback constMember = Callback::Member(counter.get(), &Counter::read);
    int keyedCalls = 0;
    // The key is a LifeToken object, so this callback watches it just as a member callback does.
    const Callback keyed = Callback::Keyed(counter.get(), [&keyedCalls] { ++keyedCalls; });
    const Callback plain([&keyedCalls] { ++keyedCalls; });
    member.invoke();
    keyed.invoke();
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(keyedCalls, 1);
    EXPECT_FALSE(member.isDead());

    // From here on the three callbacks tied to the counter are dead. Invoking them returns an
    // unset value, and keyedCalls stays at 1.
    counter.reset();
    for (const Callback* cb : {&member, &constMember, &keyed}) {
        EXPECT_TRUE(cb->isDead());
        EXPECT_TRUE(cb->invoke().isUnset());
        EXPECT_TRUE(cb->sameFunction(*cb)) << "a dead callback is still itself";
    }
    EXPECT_EQ(keyedCalls, 1);
    EXPECT_FALSE(plain.isDead()) << "a plain lambda watches nothing";
}

TEST(Callback, CopyOfAnObjectHasALifeOfItsOwn) {
    auto original = std::make_unique<Counter>();
    const Callback onOriginal = Callback::Member(original.get(), &Counter::bump);
    // The copy takes over the count but not the life of the original, so callbacks made for one
    // neither match nor die with the other.
    Counter copy = *original;
    EXPECT_FALSE(onOriginal.sameFunction(Callback::Member(&copy, &Counter::bump)));
    original.reset();
    EXPECT_TRUE(onOriginal.isDead());
    EXPECT_FALSE(Callback::Member(&copy, &Counter::bump).isDead());
}

// Both objects occupy the same address, so comparing pointers alone would take the second for the
// first and call it through the old callback.
TEST(Callback, ObjectMadeWhereADeadOneWasIsAnotherObject) {
    alignas(Counter) unsigned char place[sizeof(Counter)];
    auto* first = new (place) Counter;
    const Callback onFirst = Callback::Member(first, &Counter::bump);
    const Callback keyedFirst = Callback::Keyed(first, [] {});
    // Placement new has no matching delete, so the destructor is called by hand; this is what
    // makes the first two callbacks dead.
    first->~Counter();
    auto* second = new (place) Counter;
    const Callback onSecond = Callback::Member(second, &Counter::bump);
    EXPECT_FALSE(onFirst.sameFunction(onSecond));
    EXPECT_FALSE(keyedFirst.sameFunction(Callback::Keyed(second, [] {})));
    // A dead callback does nothing, so the new object in the same place keeps its count of 0.
    onFirst.invoke();
    EXPECT_EQ(second->count, 0);
    onSecond.invoke();
    EXPECT_EQ(second->count, 1);
    second->~Counter();
}

// Without an object there is nothing to call, so the result is none and not a callback holding a
// null pointer.
TEST(Callback, MemberOfNoObjectIsNone) {
    Counter* missing = nullptr;
    EXPECT_TRUE(Callback::Member(missing, &Counter::bump).isNone());
}
