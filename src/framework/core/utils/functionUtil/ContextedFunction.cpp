/*
 * Binds a callback to its argument ahead of time, so that it can be handed to callers that pass
 * other arguments or none; each form of call ends in one of the two queries below.
 */
#include "framework/core/utils/functionUtil/ContextedFunction.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

ContextedFunction::ContextedFunction(Callback callback, Value context)
    : callback_(std::move(callback)), context_(std::move(context)) {}

ContextedFunction::ContextedFunction(Callback callback, Callback contextFactory)
    : callback_(std::move(callback)), factory_(std::move(contextFactory)) {}

Value ContextedFunction::callQuery() const {
    return FunctionUtil::CallWithOptionalArgs(callback_, context_);
}

Value ContextedFunction::callQueryWithContextAsFactory() const {
    // The factory runs first, and again on each call, so its result is never kept.
    return FunctionUtil::CallWithOptionalArgs(callback_,
                                              FunctionUtil::CallWithOptionalArgs(factory_));
}

}  // namespace tulvane
