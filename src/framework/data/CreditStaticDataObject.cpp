#include "framework/data/CreditStaticDataObject.h"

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

}  // namespace tulvane
