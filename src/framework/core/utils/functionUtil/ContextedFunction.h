#pragma once

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// A callback bound to its context value, or to a factory that makes the argument.
class ContextedFunction {
public:
    ContextedFunction(Callback callback, Value context);
    ContextedFunction(Callback callback, Callback contextFactory);

    void callFunction() const { callback_.invoke(context_); }
    void callEventHandler(const Value&) const { callback_.invoke(context_); }
    void callIgnoringAllArguments() const { callback_.invoke(context_); }
    void callFunctionWithContextAsFactory() const { callback_.invoke(factory_.invoke()); }
    Value callQuery() const { return callback_.invoke(context_); }
    Value callQueryIgnoringArguments() const { return callback_.invoke(context_); }
    Value callQueryWithContextAsFactory() const { return callback_.invoke(factory_.invoke()); }

private:
    Callback callback_;
    Value context_;
    Callback factory_;
};

}  // namespace tulvane
