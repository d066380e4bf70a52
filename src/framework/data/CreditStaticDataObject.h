#pragma once

#include <cstdint>
#include <string>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// A row of a currency pack. The price, the amount, the currency and the value granted
// are read only after the row's tamper check.
class CreditStaticDataObject : public StaticDataObject {
public:
    std::string title() const { return getText("title"); }
    std::string plural_title() const { return getText("plural_title"); }
    std::string description() const { return getText("description"); }
    std::string btn() const { return getText("btn"); }
    std::int32_t price() const;
    // The price in US dollars.
    double amount() const;
    std::string currency() const;
    // The currency granted.
    std::int32_t value() const;

protected:
    std::int32_t checkedWholeNumber(const char* field) const;
};

}  // namespace tulvane
