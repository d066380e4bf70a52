/*
 * Joins a context stored at construction with one that arrives at the call and passes both to the
 * callback, in either order.
 */
#include "framework/core/utils/functionUtil/HybridContextFunction.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

HybridContextFunction::HybridContextFunction(const Callback& callback, Value immediateContext)
    : callback_(FunctionUtil::NonNullFunction(callback)), immediate_(std::move(immediateContext)) {}

void HybridContextFunction::call(const Value& delayedContext) const {
    FunctionUtil::CallWithOptionalArgs(callback_, immediate_, delayedContext);
}

void HybridContextFunction::callArgumentsSwaped(const Value& delayedContext) const {
    // The order matters most for a callback with one parameter: it sees just the delayed context
    // here, and just the immediate one through call().
    FunctionUtil::CallWithOptionalArgs(callback_, delayedContext, immediate_);
}

}  // namespace tulvane
