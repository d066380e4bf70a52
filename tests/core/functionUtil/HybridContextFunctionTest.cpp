/*
 * Checks that call passes the argument stored at construction before the one given at the call,
 * and callArgumentsSwaped after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/utils/functionUtil/HybridContextFunction.h"

using namespace tulvane;

TEST(HybridContextFunction, ImmediateAndDelayedContextsInEitherOrder) {
    std::string got;
    const HybridContextFunction fn(
        Callback([&](std::string first, std::string second) { got += first + second + ";"; }), "i");
    fn.call("d");
    fn.callArgumentsSwaped("d");
    EXPECT_EQ(got, "id;di;");
}
