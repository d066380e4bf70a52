#pragma once

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// A callback with an immediate context fixed now and a delayed one given at the call.
class HybridContextFunction {
public:
    HybridContextFunction(const Callback& callback, Value immediateContext);

    void call(const Value& delayedContext) const;
    void callArgumentsSwaped(const Value& delayedContext) const;

private:
    Callback callback_;
    Value immediate_;
};

}  // namespace tulvane
