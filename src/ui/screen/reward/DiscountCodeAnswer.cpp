/*
 * Reads the fields of a server answer on demand: callers check success() first, then take either
 * the error code or the id and price. An answer that is not a bag counts as failed, with its
 * fields absent.
 */
#include "ui/screen/reward/DiscountCodeAnswer.h"

#include <cmath>

#include "framework/core/datatypes/Lang.h"

namespace tulvane {

bool DiscountCodeAnswer::success() const {
    return mAnswer.isBag() && Lang::ToBoolean(mAnswer["success"]);
}

std::string DiscountCodeAnswer::errorCode() const {
    const Value code = mAnswer.isBag() ? mAnswer["errorCode"] : Value();
    if (code.isNone() || (code.isText() && code.asText().empty())) return MISSING_CODE;
    return Lang::ToText(code);
}

std::string DiscountCodeAnswer::codeId() const {
    const Value id = mAnswer.isBag() ? mAnswer["codeId"] : Value();
    return id.isNone() ? std::string() : Lang::ToText(id);
}

std::int32_t DiscountCodeAnswer::price(std::int32_t fallback) const {
    const Value price = mAnswer.isBag() ? mAnswer["price"] : Value();
    if (!price.isNumber()) return fallback;
    const double points = price.asNumber();
    // NaN, infinities, negatives and values above INT32_MAX give the fallback, which keeps the
    // cast defined; 12.9 becomes 12.
    if (!std::isfinite(points) || points < 0 || points > INT32_MAX) return fallback;
    return static_cast<std::int32_t>(points);
}

}  // namespace tulvane
