#pragma once

#include <string_view>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Calling callbacks with as many arguments as they take, and small builders of
// functions from functions.
class FunctionUtil {
public:
    // Accepts any arguments and does nothing.
    static const Callback EMPTY_FUNCTION;

    // Calls the function with as many of the three values as it declares; a function
    // that declares more than three is reported as an error and not called. Every
    // helper here calls through this rule.
    static Value CallWithOptionalArgs(const Callback& fn, const Value& first = Value(),
                                      const Value& second = Value(), const Value& third = Value());

    // A removal that was meant to find an entry and found none is traced in developer
    // mode. Returns `removed`.
    static bool ExpectRemoved(bool removed, std::string_view what);
    // What the lists do after a removal by function: an anonymous callback (see
    // Callback) is only found through a copy of the one listed, so finding nothing with
    // one is traced as above. Returns `removed`.
    static bool CheckRemoved(bool removed, const Callback& fn, std::string_view what);

    static Callback NonNullFunction(const Callback& fn) { return fn ? fn : EMPTY_FUNCTION; }
    static void NullSafeFunctionCall(const Callback& fn);
    static void NullSafeContextFunctionCall(const Callback& fn, const Value& context);
    static void NullSafeContext2FunctionCall(const Callback& fn, const Value& context1,
                                             const Value& context2);
    static void NullSafeEventHandlerCall(const Callback& fn, const Value& event);

    static Callback AddContextToFunction(const Callback& fn, const Value& context);
    static Callback AddContextToEventHandler(const Callback& fn, const Value& context);
    static Callback AddContextToIgnoredParameterFunction(const Callback& fn, const Value& context);
    static Callback AddImmediateContextToHybridContextFunction(const Callback& fn,
                                                               const Value& immediateContext);

    static Callback CreateOnceFunction(const Callback& fn);
    static Callback CreateReplacingOnceFunction(const Callback& first, const Callback& nth);
    static Callback CreateAddingOnceFunction(const Callback& once, const Callback& nth,
                                             bool callOnceFirst = true);
    static Callback CreateFunctionPair(const Callback& first, const Callback& second);
    static Callback CreateFunctionListFromAray(const std::vector<Callback>& functionList);
};

}  // namespace tulvane
