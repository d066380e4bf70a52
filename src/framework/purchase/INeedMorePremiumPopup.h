#pragma once

#include <cstdint>

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// What the premium-spend decision asks of its need-more popup: to show how much is
// missing, or (the newer call) the price, with the function that goes on to the
// confirmation.
class INeedMorePremiumPopup {
public:
    virtual ~INeedMorePremiumPopup() = default;
    virtual void setup(std::int32_t missingAmount, Callback onMore) = 0;
    virtual void setup(bool newer, std::int32_t price, Callback onMore) = 0;
};

}  // namespace tulvane
