#include "framework/data/CreditStaticDataObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/StringUtil.h"

namespace tulvane {

std::int32_t CreditStaticDataObject::checkedWholeNumber(const char* field) const {
    validateObject();
    return getWholeNumber(field);
}

std::int32_t CreditStaticDataObject::price() const {
    return checkedWholeNumber("price");
}

double CreditStaticDataObject::amount() const {
    validateObject();
    return getNumber("amount");
}

std::string CreditStaticDataObject::currency() const {
    validateObject();
    return getText("currency");
}

std::int32_t CreditStaticDataObject::value() const {
    return checkedWholeNumber("value");
}

std::string CreditStaticDataObject::adjustedCostString() const {
    if (SessionData::Get().platform() == "kg")
        return StringUtil::CheckPlural("Kred", static_cast<int>(DollarsToKreds(amount())));
    return "$" + Lang::NumberToText(amount());
}

std::string CreditStaticDataObject::CreditsToDollars(std::int64_t fbCredits) {
    // Whole tenths: the text is built from the integer so no rounding can creep in.
    const std::int64_t tenths = std::llabs(fbCredits);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%lld0", fbCredits < 0 ? "-" : "",
                  static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10));
    return text;
}

std::string CreditStaticDataObject::KredsToDollars(std::int64_t kreds) {
    return CreditsToDollars(kreds);
}

std::int64_t CreditStaticDataObject::DollarsToKreds(double amount) {
    // A whole number of tenths times ten can land just below that whole number in
    // binary; the small guard keeps it from flooring one short.
    return static_cast<std::int64_t>(std::floor(amount * 10.0 + 1e-9));
}

}  // namespace tulvane
