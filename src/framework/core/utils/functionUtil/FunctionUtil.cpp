/*
 * Calls callbacks under one limit on their parameters and builds new callbacks out of existing
 * ones. The builders return lambdas that hold copies of the functions and contexts, or a shared
 * FunctionContainer or CallbackList when they need state between calls. Those two classes in turn
 * call back into CallWithOptionalArgs, so the limit also holds inside built functions.
 */
#include "framework/core/utils/functionUtil/FunctionUtil.h"

#include <memory>
#include <string>

#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "framework/core/utils/functionUtil/FunctionContainer.h"

namespace tulvane {

// Declares no parameters, so the limit in CallWithOptionalArgs lets it through whatever it is
// given.
const Callback FunctionUtil::EMPTY_FUNCTION =
    Callback::Declared(0, [](const Value&, const Value&, const Value&) { return Value(); });

namespace {

constexpr const char* kTooManyArgs =
    "only support for up to 3 args. Dynamic causes slow function.execute functionality and 3 "
    "seems like enough.";

// Set while a refused function is being reported. The report calls the error
// callbacks through this same rule; one of them declaring too many parameters must
// not report again, or the report would never end.
bool sReportingTooManyArgs = false;

void ReportTooManyArgs() {
    sReportingTooManyArgs = true;
    // The assertion may throw. The flag has to be lowered on that path as well, or later refusals
    // would go unreported.
    try {
        Debug::Assert(false, kTooManyArgs, Debug::LEVEL_ERROR);
    } catch (...) {
        sReportingTooManyArgs = false;
        throw;
    }
    sReportingTooManyArgs = false;
}

}  // namespace

Value FunctionUtil::CallWithOptionalArgs(const Callback& fn, const Value& first,
                                         const Value& second, const Value& third) {
    // Three parameters pass and four are refused with a default Value. A refusal during a report
    // gives the same result but adds no report of its own.
    if (fn.arity() > 3) {
        if (!sReportingTooManyArgs) ReportTooManyArgs();
        return Value();
    }
    return fn.invoke(first, second, third);
}

bool FunctionUtil::ExpectRemoved(bool removed, std::string_view what) {
    if (!removed) Debug::DTrace(Debug::LEVEL_WARNING, std::string(what) + ": nothing removed");
    return removed;
}

bool FunctionUtil::CheckRemoved(bool removed, const Callback& fn, std::string_view what) {
    // Only an anonymous callback is traced: a miss with any other kind passes quietly, unlike in
    // ExpectRemoved, which traces each miss.
    if (!removed && fn.isAnonymous()) {
        Debug::DTrace(Debug::LEVEL_WARNING,
                      std::string(what) +
                          ": nothing removed; a callback made from a lambda is found only "
                          "through a copy of itself (remove it by its key or by the callback "
                          "that adding it returned)");
    }
    return removed;
}

void FunctionUtil::NullSafeFunctionCall(const Callback& fn) {
    // An empty callback is passed over without a report; the other null-safe calls below differ
    // only in the arguments they hand on.
    if (fn) CallWithOptionalArgs(fn);
}

void FunctionUtil::NullSafeContextFunctionCall(const Callback& fn, const Value& context) {
    if (fn) CallWithOptionalArgs(fn, context);
}

void FunctionUtil::NullSafeContext2FunctionCall(const Callback& fn, const Value& context1,
                                                const Value& context2) {
    if (fn) CallWithOptionalArgs(fn, context1, context2);
}

void FunctionUtil::NullSafeEventHandlerCall(const Callback& fn, const Value& event) {
    if (fn) CallWithOptionalArgs(fn, event);
}

Callback FunctionUtil::AddContextToFunction(const Callback& fn, const Value& context) {
    // Returning EMPTY_FUNCTION instead of an empty callback means the result can be called without
    // a check.
    if (!fn) return EMPTY_FUNCTION;
    // The copies let the wrapper outlive both arguments. It is a new callback made from a lambda,
    // so taking it off a list needs a copy of the wrapper, not fn.
    return Callback([fn, context]() { CallWithOptionalArgs(fn, context); });
}

Callback FunctionUtil::AddContextToEventHandler(const Callback& fn, const Value& context) {
    if (!fn) return EMPTY_FUNCTION;
    // The event is accepted and dropped; fn gets the context as its first argument in its place.
    return Callback([fn, context](const Value&) { CallWithOptionalArgs(fn, context); });
}

Callback FunctionUtil::AddContextToIgnoredParameterFunction(const Callback& fn,
                                                            const Value& context) {
    if (!fn) return EMPTY_FUNCTION;
    // Takes any number of arguments: declares none.
    return Callback::Declared(0, [fn, context](const Value&, const Value&, const Value&) {
        CallWithOptionalArgs(fn, context);
        return Value();
    });
}

Callback FunctionUtil::AddImmediateContextToHybridContextFunction(const Callback& fn,
                                                                  const Value& immediateContext) {
    // Replaced once here, so the lambda needs no check of its own. At the call, the immediate
    // context comes first and the delayed one second; a function that declares one parameter sees
    // just the immediate context.
    Callback target = NonNullFunction(fn);
    return Callback([target, immediateContext](const Value& d) {
        CallWithOptionalArgs(target, immediateContext, d);
    });
}

namespace {

Callback CallThenClear(std::shared_ptr<FunctionContainer> container) {
    // The container is shared, so copies of the returned callback count as one: after a call
    // through one copy, the others have also used up their first call.
    return Callback([container]() { container->callFunctionThenClear(); });
}

}  // namespace

Callback FunctionUtil::CreateOnceFunction(const Callback& fn) {
    // The first call runs fn as the temporary function; clearing then leaves EMPTY_FUNCTION, so
    // later calls do nothing.
    return CallThenClear(std::make_shared<FunctionContainer>(EMPTY_FUNCTION, fn));
}

Callback FunctionUtil::CreateReplacingOnceFunction(const Callback& first, const Callback& nth) {
    return CallThenClear(std::make_shared<FunctionContainer>(nth, first));
}

Callback FunctionUtil::CreateAddingOnceFunction(const Callback& once, const Callback& nth,
                                                bool callOnceFirst) {
    // With callOnceFirst, the first call runs once and then nth; without it, nth and then once.
    // From the second call on, nth runs alone, because the pair is only the temporary function.
    Callback pair = callOnceFirst ? CreateFunctionPair(once, nth) : CreateFunctionPair(nth, once);
    return CreateReplacingOnceFunction(pair, nth);
}

Callback FunctionUtil::CreateFunctionPair(const Callback& first, const Callback& second) {
    return CreateFunctionListFromAray({first, second});
}

Callback FunctionUtil::CreateFunctionListFromAray(const std::vector<Callback>& functionList) {
    // The list lives as long as some copy of the returned callback does. Its functions are added
    // without a context, and an empty input gives a callback that does nothing.
    auto list = std::make_shared<CallbackList>();
    for (const auto& fn : functionList) list->add(fn);
    return Callback([list]() { list->call(); });
}

}  // namespace tulvane
