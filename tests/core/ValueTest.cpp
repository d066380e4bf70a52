/*
 * Checks that unset and null are distinct states to same(), while isNone() accepts both.
 */
#include <gtest/gtest.h>

#include "framework/core/datatypes/Value.h"

using namespace tulvane;

TEST(Value, UnsetIsNotNull) {
    Value unset;
    Value null = Value::Null();
    EXPECT_TRUE(unset.isUnset());
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(unset.same(null));
    EXPECT_TRUE(unset.isNone() && null.isNone());
}
