/*
 * Checks that a listener disconnected by an earlier one during an emit is skipped in that same
 * emit.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Signal.h"

using tulvane::platform::Signal;

TEST(Signal, ListenerRemovedDuringEmitIsNotCalled) {
    Signal<> s;
    int calls = 0;
    Signal<>::Id second = 0;
    s.connect([&] { s.disconnect(second); });
    second = s.connect([&] { ++calls; });
    s.emit();
    EXPECT_EQ(calls, 0);
}
