#pragma once

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// A callback bound to its context value, or to a factory that makes the argument.
class ContextedFunction {
public:
    ContextedFunction(Callback callback, Value context);
    ContextedFunction(Callback callback, Callback contextFactory);

    void callFunction() const { callQuery(); }
    void callEventHandler(const Value&) const { callQuery(); }
    template <class... A>
    void callIgnoringAllArguments(const A&...) const {
        callQuery();
    }
    void callFunctionWithContextAsFactory() const { callQueryWithContextAsFactory(); }
    Value callQuery() const;
    template <class... A>
    Value callQueryIgnoringArguments(const A&...) const {
        return callQuery();
    }
    Value callQueryWithContextAsFactory() const;

private:
    Callback callback_;
    Value context_;
    Callback factory_;
};

}  // namespace tulvane
