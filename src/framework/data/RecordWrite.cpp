/*
 * Decodes a guarded write's text on first request and keeps the result.
 */
#include "framework/data/RecordWrite.h"

#include "framework/core/utils/CompatibilityUtil.h"

namespace tulvane {

const Value& RecordWrite::value() const {
    if (!mValue) mValue = CompatibilityUtil::JSONDecode(mGuardedText.value_or("null"), true);
    return *mValue;
}

}  // namespace tulvane
