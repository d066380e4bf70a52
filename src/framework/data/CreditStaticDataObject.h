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
    // The price as the buyer reads it: "$2.99", or on the game portal its whole kreds.
    std::string adjustedCostString() const;

    // Whole credits or kreds (tenths of a dollar) as dollars with two decimals: 29 gives
    // "2.90".
    static std::string CreditsToDollars(std::int64_t fbCredits);
    static std::string KredsToDollars(std::int64_t kreds);
    // A dollar amount with its cents in whole kreds: 2.99 gives 29.
    static std::int64_t DollarsToKreds(double amount);

protected:
    std::int32_t checkedWholeNumber(const char* field) const;
};

}  // namespace tulvane
