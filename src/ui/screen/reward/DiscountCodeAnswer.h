#pragma once

#include <cstdint>
#include <string>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The data a discount-code request or refund answers with: whether it went through,
// the failure's error code, the new code's id and the reward points the server took or
// gave back.
class DiscountCodeAnswer {
public:
    // The error code shown when a successful answer names no code the store holds.
    static inline const std::string MISSING_CODE = "apiFailure";

    explicit DiscountCodeAnswer(Value answer) : mAnswer(std::move(answer)) {}

    bool success() const;
    // The failure's code as the strings file keys it; "apiFailure" when there is none.
    std::string errorCode() const;
    std::string codeId() const;
    // The points the server moved, or `fallback` when it names none.
    std::int32_t price(std::int32_t fallback) const;

private:
    Value mAnswer;
};

}  // namespace tulvane
