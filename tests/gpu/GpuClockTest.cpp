/*
 * Checks the clock that advances its members in joining order, the easing functions looked up by
 * name, and the tweens that use both. Members write their names to a shared log when advanced, so
 * a tick can be compared as a string such as "abc". Their actions change the membership from
 * inside a tick, which is where the clock's rules matter most. The tween tests feed in chosen time
 * steps and watch the values and callbacks that come out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gpu/GpuClock.h"
#include "platform/gpu/GpuEasing.h"
#include "platform/gpu/GpuTween.h"

using namespace tulvane::platform::gpu;

namespace {

// A member that records its advances into a shared log and runs an action once.
class Member : public GpuAnimatable {
public:
    Member(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void advanceTime(double) override {
        log_.push_back(name_);
        // The exchange empties action before the call, so it runs in one tick only and may itself
        // set a new one. The function being run lives in a temporary until the call returns.
        if (action) std::exchange(action, nullptr)();
    }
    std::function<void()> action;

private:
    std::string name_;
    // A reference, so the log has to outlive the member.
    std::vector<std::string>& log_;
};

std::string Joined(const std::vector<std::string>& log) {
    std::string s;
    for (const auto& l : log) s += l;
    return s;
}

// The clock with members a, b and c joined in that order, and d waiting outside.
struct Ticking {
    // Declared before the members, which keep a reference to it: fields are built in this order
    // and destroyed in reverse.
    std::vector<std::string> log;
    GpuClock clock;
    std::shared_ptr<Member> a = std::make_shared<Member>("a", log);
    std::shared_ptr<Member> b = std::make_shared<Member>("b", log);
    std::shared_ptr<Member> c = std::make_shared<Member>("c", log);
    std::shared_ptr<Member> d = std::make_shared<Member>("d", log);
    Ticking() {
        clock.join(a);
        clock.join(b);
        clock.join(c);
    }
    std::string tick() {
        // Without this the string would also hold the names from earlier ticks.
        log.clear();
        clock.advanceTime(0.1);
        return Joined(log);
    }
};

// The setup runs once, before the first tick. As actions are used up in that tick, the second one
// shows the membership they left behind.
struct TickCase {
    const char* what;
    std::function<void(Ticking&)> setup;
    const char* firstTick;
    const char* secondTick;
};

class ClockTick : public testing::TestWithParam<TickCase> {};

TEST_P(ClockTick, JoinAndLeaveDuringATick) {
    Ticking t;
    GetParam().setup(t);
    EXPECT_EQ(t.tick(), GetParam().firstTick) << GetParam().what;
    EXPECT_EQ(t.tick(), GetParam().secondTick) << GetParam().what;
}

// A member taken off before its turn is skipped in the same tick: when a removes c, the result is
// "ab". Taking off one that has had its turn, such as a removing itself, must not make the clock
// skip its neighbour, so the first tick is still "abc". When b leaves and joins again it is not
// advanced twice, but stands behind c from the next tick: "acb".
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockTick,
    testing::Values(
        TickCase{"in joining order", [](Ticking&) {}, "abc", "abc"},
        TickCase{"joining twice has no effect, also during a tick",
                 [](Ticking& t) {
                     t.clock.join(t.a);
                     t.b->action = [&t] { t.clock.join(t.a); };
                 },
                 "abc", "abc"},
        TickCase{"a member leaves itself",
                 [](Ticking& t) { t.a->action = [&t] { t.clock.leave(t.a.get()); }; }, "abc", "bc"},
        TickCase{"a member takes a later one off",
                 [](Ticking& t) { t.a->action = [&t] { t.clock.leave(t.c.get()); }; }, "ab", "ab"},
        TickCase{"a member takes an earlier one off",
                 [](Ticking& t) { t.c->action = [&t] { t.clock.leave(t.a.get()); }; }, "abc", "bc"},
        TickCase{"leaving twice, or a stranger, changes nothing",
                 [](Ticking& t) {
                     t.a->action = [&t] {
                         t.clock.leave(t.d.get());
                         t.clock.leave(t.b.get());
                         t.clock.leave(t.b.get());
                     };
                 },
                 "ac", "ac"},
        TickCase{"a member that joins during a tick waits for the next",
                 [](Ticking& t) { t.a->action = [&t] { t.clock.join(t.d); }; }, "abc", "abcd"},
        TickCase{"leaving and joining again in one tick goes to the end",
                 [](Ticking& t) {
                     t.b->action = [&t] {
                         t.clock.leave(t.b.get());
                         t.clock.join(t.b);
                     };
                 },
                 "abc", "acb"},
        TickCase{"clearing during a tick stops the rest",
                 [](Ticking& t) { t.a->action = [&t] { t.clock.clear(); }; }, "a", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Clock, MembershipIsIdempotent) {
    std::vector<std::string> log;
    GpuClock clock;
    auto a = std::make_shared<Member>("a", log);
    clock.join(a);
    clock.join(a);
    EXPECT_EQ(clock.size(), 1u);
    clock.advanceTime(0.5);
    EXPECT_EQ(Joined(log), "a");
    clock.leave(a.get());
    clock.leave(a.get());
    EXPECT_FALSE(clock.contains(a.get()));
    clock.advanceTime(0.5);
    // The log is not cleared between the two advances, so an unchanged "a" means the second
    // reached no member.
    EXPECT_EQ(Joined(log), "a");
    // Time adds up even while the clock is empty: 0.5 with the member and 0.5 without.
    EXPECT_DOUBLE_EQ(clock.elapsed(), 1.0);
}

struct EaseCase {
    const char* name;
    double t;
    double expected;
};

class Easing : public testing::TestWithParam<EaseCase> {};

TEST_P(Easing, ByName) {
    const auto f = GpuEasing::Find(GetParam().name);
    ASSERT_NE(f, nullptr) << GetParam().name;
    EXPECT_NEAR(f(GetParam().t), GetParam().expected, 1e-12)
        << GetParam().name << " " << GetParam().t;
}

// The values follow cubic curves: easeOut at 0.5 is 1 - 0.5 * 0.5 * 0.5 = 0.875, and easeInOut at
// 0.25 is 4 * 0.25 * 0.25 * 0.25 = 0.0625. Its second half mirrors the first, so 0.75 gives 1 -
// 0.0625 = 0.9375.
INSTANTIATE_TEST_SUITE_P(Cases, Easing,
                         testing::Values(EaseCase{"linear", 0.3, 0.3}, EaseCase{"easeOut", 0, 0},
                                         EaseCase{"easeOut", 1, 1}, EaseCase{"easeOut", 0.5, 0.875},
                                         EaseCase{"easeInOut", 0, 0},
                                         EaseCase{"easeInOut", 0.25, 0.0625},
                                         EaseCase{"easeInOut", 0.5, 0.5},
                                         EaseCase{"easeInOut", 0.75, 0.9375},
                                         EaseCase{"easeInOut", 1, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Easing, UnknownNamesAreRefused) {
    EXPECT_EQ(GpuEasing::Find("bounce"), nullptr);
    // Names are case-sensitive, so "easeout" is unknown. Find answers that with null, while the
    // tween's constructor throws.
    EXPECT_THROW(GpuTween(1, "easeout"), std::invalid_argument);
}

TEST(Tween, MovesEasedValuesAndLeavesTheClockAtTheEnd) {
    GpuClock clock;
    auto tween = std::make_shared<GpuTween>(1.0, "easeOut");
    // -1 lies outside both ranges, 10 to 20 and 100 to 0, so it shows that no setter has been
    // called yet.
    double x = -1, y = -1;
    int started = 0, updates = 0, completed = 0;
    tween->animate(10, 20, [&](double v) { x = v; });
    tween->animate(100, 0, [&](double v) { y = v; });
    tween->setDelay(0.25);
    tween->onStart = [&] { ++started; };
    tween->onUpdate = [&] { ++updates; };
    tween->onComplete = [&] { ++completed; };
    clock.join(tween);

    clock.advanceTime(0.2);  // within the delay
    EXPECT_EQ(x, -1);
    EXPECT_EQ(started, 0);
    // Time left over from the delay counts towards the tween: 0.55 - 0.05 = 0.5 of its 1.0. Eased
    // to 0.875, that makes x 18.75 and y 12.5.
    clock.advanceTime(0.55);  // 0.05 delay left, then half the time
    EXPECT_NEAR(x, 10 + 10 * 0.875, 1e-9);
    EXPECT_NEAR(y, 100 - 100 * 0.875, 1e-9);
    EXPECT_EQ(started, 1);
    // Progress is the share of time passed, before easing: 0.5, not 0.875.
    EXPECT_NEAR(tween->progress(), 0.5, 1e-9);
    clock.advanceTime(0.7);  // past the end: exactly the end values
    // Compared exactly, as the end values must carry no rounding from the easing, and the 0.2
    // beyond the end must not overshoot.
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(completed, 1);
    // One update for each advance that moved the values. The step spent within the delay does not
    // count.
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(clock.contains(tween.get()));
    clock.advanceTime(1);
    // The clock has dropped the finished tween, so a further advance no longer reaches it.
    EXPECT_EQ(updates, 2);
}

TEST(Tween, ZeroTimeEndsAtTheFirstAdvance) {
    GpuTween tween(0);
    double v = 0;
    tween.animate(1, 5, [&](double x) { v = x; });
    // Neither the duration nor the step gives any time to divide by, yet the tween has to land on
    // its end value 5 rather than stay at 1.
    tween.advanceTime(0);
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(tween.finished());
}

}  // namespace
