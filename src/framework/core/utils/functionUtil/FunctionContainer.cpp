/*
 * Calls one current function, the temporary one, which falls back to the default when cleared.
 * There is no flag for being clear: it means that both members hold the same function, so each
 * change to either decides the state.
 */
#include "framework/core/utils/functionUtil/FunctionContainer.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

FunctionContainer::FunctionContainer(const Callback& defaultFunction,
                                     const Callback& temporaryFunction)
    : default_(FunctionUtil::NonNullFunction(defaultFunction)),
      temporary_(FunctionUtil::NonNullFunction(temporaryFunction)) {}

void FunctionContainer::setDefaultFunction(const Callback& fn) {
    // Asked before default_ changes: afterwards the old temporary function would differ from the
    // new default and a clear container would look occupied.
    const bool wasClear = isClear();
    default_ = FunctionUtil::NonNullFunction(fn);
    if (wasClear) temporary_ = default_;
}

void FunctionContainer::setTemporaryFunction(const Callback& fn) {
    temporary_ = FunctionUtil::NonNullFunction(fn);
}

bool FunctionContainer::isClear() const {
    return temporary_.sameFunction(default_);
}

void FunctionContainer::clearTemporaryFunction() {
    temporary_ = default_;
}

void FunctionContainer::callFunction() const {
    FunctionUtil::CallWithOptionalArgs(temporary_);
}

void FunctionContainer::callFunctionThenClear() {
    // Keep the function alive through the call: it may replace itself.
    Callback fn = temporary_;
    FunctionUtil::CallWithOptionalArgs(fn);
    // A temporary function set during the call is dropped here too, while a new default set during
    // it takes effect.
    clearTemporaryFunction();
}

}  // namespace tulvane
