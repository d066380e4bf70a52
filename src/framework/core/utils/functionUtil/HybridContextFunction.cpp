#include "framework/core/utils/functionUtil/HybridContextFunction.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

HybridContextFunction::HybridContextFunction(const Callback& callback, Value immediateContext)
    : callback_(FunctionUtil::NonNullFunction(callback)), immediate_(std::move(immediateContext)) {}

}  // namespace tulvane
