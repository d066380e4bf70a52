#pragma once

#include <cstdint>
#include <string>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// A row of the table "premium": something bought with diamonds. Its fields are read
// from the row's own element.
class PremiumStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "premium";

    // In diamonds; 0 when missing.
    std::int32_t price() const;
    std::string btn() const { return getOwnText("btn"); }
    std::string title() const { return getOwnText("title"); }
    std::string body() const { return getOwnText("body"); }
};

}  // namespace tulvane
