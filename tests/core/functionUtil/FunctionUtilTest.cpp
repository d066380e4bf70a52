/*
 * Checks the helpers that call callbacks with optional values, bind contexts to them, or chain
 * them into once, pair and list functions. Recorder shows which values arrive in which slot, and
 * Step shows the order of calls. The TooManyArgs tests cover the limit of three parameters: a
 * function that declares more is not called, and one error goes through ErrorManager, which logs
 * it and in developer mode also throws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/functionUtil/ContextedFunction.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/core/utils/functionUtil/HybridContextFunction.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

// Reports are recognised by searching for this text, so it has to match the reported wording
// exactly.
const std::string kTooManyArgs =
    "only support for up to 3 args. Dynamic causes slow function.execute functionality and 3 "
    "seems like enough.";

std::string Show(const Value& v) {
    return v.isUnset() ? "-" : Lang::ToText(v);
}

// A function declaring `arity` parameters that writes what it received into `out`,
// one character or "-" per slot.
Callback Recorder(int arity, std::string& out) {
    // The closure has three slots whatever the arity; those beyond the arity, or beyond the values
    // offered, arrive unset and are written as "-".
    return Callback::Declared(arity, [&out](const Value& a, const Value& b, const Value& c) {
        out = Show(a) + Show(b) + Show(c);
        return Value();
    });
}

// Appends its name to the log at each call.
Callback Step(const char* name, std::vector<std::string>& log) {
    // Keeps a reference to the log, so the log must outlive the callback.
    return Callback([name, &log]() { log.push_back(name); });
}

}  // namespace

TEST(FunctionUtil, CallsWithAsManyOfTheOfferedValuesAsDeclared) {
    struct Case {
        int arity;
        int offered;
        std::string received;
    };
    // The smaller of the two numbers decides: arity 1 with three values offered gives "1--", and
    // so does arity 3 with one value offered.
    const Case cases[] = {
        {0, 3, "---"}, {1, 3, "1--"}, {2, 3, "12-"}, {3, 3, "123"},
        {1, 0, "---"}, {3, 1, "1--"}, {3, 2, "12-"},
    };
    for (const auto& c : cases) {
        std::string got;
        const Callback fn = Recorder(c.arity, got);
        // The number of arguments is fixed where a call is written, so each count needs a call of
        // its own.
        switch (c.offered) {
            case 0:
                FunctionUtil::CallWithOptionalArgs(fn);
                break;
            case 1:
                FunctionUtil::CallWithOptionalArgs(fn, 1);
                break;
            case 2:
                FunctionUtil::CallWithOptionalArgs(fn, 1, 2);
                break;
            default:
                FunctionUtil::CallWithOptionalArgs(fn, 1, 2, 3);
                break;
        }
        EXPECT_EQ(got, c.received) << "arity " << c.arity << ", offered " << c.offered;
    }
}

TEST(FunctionUtil, EmptyFunctionStandsInForNone) {
    // The empty function is a real callback that does nothing, unlike a none callback, which tests
    // as false.
    EXPECT_TRUE(FunctionUtil::EMPTY_FUNCTION);
    EXPECT_TRUE(
        FunctionUtil::CallWithOptionalArgs(FunctionUtil::EMPTY_FUNCTION, 1, 2, 3).isUnset());
    EXPECT_TRUE(
        FunctionUtil::NonNullFunction(Callback()).sameFunction(FunctionUtil::EMPTY_FUNCTION));
    const Callback fn([]() {});
    // A function that exists comes back with its identity intact, so it can still be matched
    // against one registered elsewhere.
    EXPECT_TRUE(FunctionUtil::NonNullFunction(fn).sameFunction(fn));
}

TEST(FunctionUtil, NullSafeCallsPassTheirValuesAndSkipNone) {
    struct Case {
        const char* name;
        std::function<void(const Callback&)> call;
        std::string received;
    };
    const Case cases[] = {
        {"no argument", [](const Callback& f) { FunctionUtil::NullSafeFunctionCall(f); }, "---"},
        {"context", [](const Callback& f) { FunctionUtil::NullSafeContextFunctionCall(f, "c"); },
         "c--"},
        {"two contexts",
         [](const Callback& f) { FunctionUtil::NullSafeContext2FunctionCall(f, "c", "d"); }, "cd-"},
        {"event", [](const Callback& f) { FunctionUtil::NullSafeEventHandlerCall(f, "e"); }, "e--"},
    };
    for (const auto& c : cases) {
        // The starting text tells a function that was never called from one called without values,
        // which writes "---".
        std::string got = "not called";
        c.call(Recorder(3, got));
        EXPECT_EQ(got, c.received) << c.name;
        EXPECT_NO_THROW(c.call(Callback())) << c.name;
    }
}

TEST(FunctionUtil, ContextBindersCallWithTheContextOnly) {
    struct Case {
        const char* name;
        std::function<Callback(const Callback&, const Value&)> bind;
        int arity;
    };
    const Case cases[] = {
        {"function", &FunctionUtil::AddContextToFunction, 0},
        {"event handler", &FunctionUtil::AddContextToEventHandler, 1},
        {"ignored parameters", &FunctionUtil::AddContextToIgnoredParameterFunction, 0},
    };
    for (const auto& c : cases) {
        std::string got;
        // The bound function declares two parameters, so "ctx--" shows that the caller's "x" does
        // not slip into the second slot.
        const Callback bound = c.bind(Recorder(2, got), "ctx");
        // An event handler keeps an arity of 1 although the event itself is dropped.
        EXPECT_EQ(bound.arity(), c.arity) << c.name;
        FunctionUtil::CallWithOptionalArgs(bound, "x", "y", "z");
        EXPECT_EQ(got, "ctx--") << c.name;
        // Binding a context to none gives the shared empty function itself, not a wrapper around
        // nothing.
        EXPECT_TRUE(c.bind(Callback(), "ctx").sameFunction(FunctionUtil::EMPTY_FUNCTION)) << c.name;
    }
}

TEST(FunctionUtil, ImmediateContextComesBeforeTheDelayedOne) {
    std::string got;
    const Callback bound =
        FunctionUtil::AddImmediateContextToHybridContextFunction(Recorder(3, got), "i");
    // Only the delayed context is still open, so the bound function declares one parameter and
    // "extra" never reaches the recorder's third slot.
    EXPECT_EQ(bound.arity(), 1);
    FunctionUtil::CallWithOptionalArgs(bound, "d", "extra");
    EXPECT_EQ(got, "id-");
}

TEST(FunctionUtil, OnceBuildersCallInTheirOrder) {
    using Builder = std::function<Callback(const Callback&, const Callback&)>;
    struct Case {
        const char* name;
        Builder build;
        int calls;
        std::vector<std::string> expected;
    };
    // Each row gives the number of calls and the whole log they should leave. For "adding", the
    // first call runs a and then b, and the second runs b alone. Passing false moves the once
    // function behind the lasting one, so the first call logs b, a. The list runs completely in
    // one call and keeps its order and its repeated entry.
    const Case cases[] = {
        {"once",
         [](const Callback& a, const Callback&) { return FunctionUtil::CreateOnceFunction(a); },
         3,
         {"a"}},
        {"replacing", &FunctionUtil::CreateReplacingOnceFunction, 3, {"a", "b", "b"}},
        {"adding",
         [](const Callback& a, const Callback& b) {
             return FunctionUtil::CreateAddingOnceFunction(a, b);
         },
         2,
         {"a", "b", "b"}},
        {"adding, once last",
         [](const Callback& a, const Callback& b) {
             return FunctionUtil::CreateAddingOnceFunction(a, b, false);
         },
         2,
         {"b", "a", "b"}},
        {"pair", &FunctionUtil::CreateFunctionPair, 2, {"a", "b", "a", "b"}},
        {"list",
         [](const Callback& a, const Callback& b) {
             return FunctionUtil::CreateFunctionListFromAray({b, a, b});
         },
         1,
         {"b", "a", "b"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log;
        const Callback fn = c.build(Step("a", log), Step("b", log));
        EXPECT_EQ(fn.arity(), 0) << c.name;
        for (int i = 0; i < c.calls; ++i) FunctionUtil::CallWithOptionalArgs(fn);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// A once function counts as used only after it has returned. The first call throws, the second
// runs it again, and the third does nothing, which makes 2.
TEST(FunctionUtil, OnceFunctionThatThrowsRunsAgainNextTime) {
    int calls = 0;
    const Callback once = FunctionUtil::CreateOnceFunction(Callback([&]() {
        if (++calls == 1) throw std::runtime_error("first try");
    }));
    EXPECT_THROW(FunctionUtil::CallWithOptionalArgs(once), std::runtime_error);
    FunctionUtil::CallWithOptionalArgs(once);
    FunctionUtil::CallWithOptionalArgs(once);
    EXPECT_EQ(calls, 2);
}

// The missing half is passed over and does not keep the other from running.
TEST(FunctionUtil, PairSkipsAMissingFunction) {
    std::vector<std::string> log;
    FunctionUtil::CallWithOptionalArgs(
        FunctionUtil::CreateFunctionPair(Callback(), Step("b", log)));
    EXPECT_EQ(log, std::vector<std::string>{"b"});
}

// A function declaring more than three parameters is refused and reported.
class TooManyArgs : public ::testing::Test {
protected:
    // The singletons are reset first so that callbacks and error state from earlier tests do not
    // leak in. Developer mode is off, so a report is logged and not thrown.
    void SetUp() override {
        Singleton::ResetForTests();
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](std::string text) { logged.push_back(text); }));
    }
    void TearDown() override {
        // The log callback captures this fixture, so it has to be gone from the error manager
        // before the fixture is destroyed.
        Singleton::ResetForTests();
        Debug::ResetForTests();
    }

    // Counts its calls so that the tests can show the function never ran; despite the name, an
    // arity of 3 or less is accepted.
    static Callback Refused(int arity, int& calls) {
        return Callback::Declared(arity, [&calls](const Value&, const Value&, const Value&) {
            ++calls;
            return Value();
        });
    }

    int reportsOfTooManyArgs() const {
        int n = 0;
        // Other logged lines are ignored; only those that contain the limit's text count.
        for (const auto& line : logged) n += line.find(kTooManyArgs) != std::string::npos ? 1 : 0;
        return n;
    }

    platform::FakePlatform platform;
    std::vector<std::string> logged;
};

TEST_F(TooManyArgs, EveryCallingHelperRefusesAndReports) {
    struct Case {
        const char* name;
        std::function<void(const Callback&)> call;
    };
    // Some rows reach the function through a wrapper. The wrapper itself declares few enough
    // parameters, so the refusal has to happen at the inner call.
    const Case cases[] = {
        {"optional args",
         [](const Callback& f) { FunctionUtil::CallWithOptionalArgs(f, 1, 2, 3); }},
        {"null safe", [](const Callback& f) { FunctionUtil::NullSafeFunctionCall(f); }},
        {"null safe event",
         [](const Callback& f) { FunctionUtil::NullSafeEventHandlerCall(f, 1); }},
        {"bound context",
         [](const Callback& f) {
             FunctionUtil::CallWithOptionalArgs(FunctionUtil::AddContextToFunction(f, 1));
         }},
        {"once",
         [](const Callback& f) {
             FunctionUtil::CallWithOptionalArgs(FunctionUtil::CreateOnceFunction(f));
         }},
        {"contexted", [](const Callback& f) { ContextedFunction(f, Value(1)).callFunction(); }},
        {"hybrid", [](const Callback& f) { HybridContextFunction(f, 1).call(2); }},
    };
    for (const auto& c : cases) {
        logged.clear();
        int calls = 0;
        // Four is the smallest arity over the limit.
        c.call(Refused(4, calls));
        EXPECT_EQ(calls, 0) << c.name;
        // Exactly one report: a wrapper must not add a second one for the same refusal.
        EXPECT_EQ(reportsOfTooManyArgs(), 1) << c.name;
    }
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
}

// Here the arity comes from the lambda's own signature instead of a declared number, and it must
// be counted past three for the limit to apply.
TEST_F(TooManyArgs, TypedFunctionWithFourParametersIsRefused) {
    int calls = 0;
    const Callback four([&](Value, Value, Value, Value) { ++calls; });
    EXPECT_EQ(four.arity(), 4);
    FunctionUtil::CallWithOptionalArgs(four, 1, 2, 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(reportsOfTooManyArgs(), 1);
}

// The limit looks at declared parameters and not at values offered: with none offered, the
// function is still called.
TEST_F(TooManyArgs, ThreeParametersAreNotReported) {
    int calls = 0;
    FunctionUtil::CallWithOptionalArgs(Refused(3, calls));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logged.empty());
}

TEST_F(TooManyArgs, ReportReachesTheCallerAsAnExceptionInDeveloperMode) {
    ErrorManager::Get().setDevMode(true);
    int calls = 0;
    // The exception leaves from inside the report, so whatever marks a report as running has to be
    // undone on this path as well.
    EXPECT_THROW(FunctionUtil::CallWithOptionalArgs(Refused(4, calls)), GameError);
    // The failed report must not silence the next one.
    EXPECT_THROW(FunctionUtil::CallWithOptionalArgs(Refused(4, calls)), GameError);
    EXPECT_EQ(calls, 0);
    // Developer mode throws in addition to logging, so both refusals are in the log.
    EXPECT_EQ(reportsOfTooManyArgs(), 2);
}

// Passing the report to this callback is refused as well, and reporting that refusal would come
// back to the same callback without end.
TEST_F(TooManyArgs, ErrorCallbackWithTooManyParametersDoesNotReportForever) {
    int refusedLogCalls = 0;
    ErrorManager::Get().addLogErrorCallback(Refused(4, refusedLogCalls));
    int calls = 0;
    FunctionUtil::CallWithOptionalArgs(Refused(5, calls));
    // Both counters only go up, so a sum of 0 means that neither function ran.
    EXPECT_EQ(calls + refusedLogCalls, 0);
    // The refusal of the log callback, which happens during the report, adds no report of its own.
    EXPECT_EQ(reportsOfTooManyArgs(), 1);
    FunctionUtil::CallWithOptionalArgs(Refused(5, calls));
    EXPECT_EQ(reportsOfTooManyArgs(), 2) << "still reported after the first report ended";
}
