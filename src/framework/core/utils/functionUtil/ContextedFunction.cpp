#include "framework/core/utils/functionUtil/ContextedFunction.h"


namespace tulvane {

ContextedFunction::ContextedFunction(Callback callback, Value context)
    : callback_(std::move(callback)), context_(std::move(context)) {}

ContextedFunction::ContextedFunction(Callback callback, Callback contextFactory)
    : callback_(std::move(callback)), factory_(std::move(contextFactory)) {}

}  // namespace tulvane
