/*
 * Checks how Dispatch::Run contains what a callback throws. With a handler set, the error goes
 * there and nothing is traced; with none, or when the handler itself throws, one line goes to the
 * platform's diagnostics and the caller sees no exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/runtime/Dispatch.h"

using tulvane::platform::Dispatch;
using tulvane::platform::FakePlatform;

namespace {

// The platform's fakes are installed, and no uncaught handler is left behind.
class DispatchTest : public ::testing::Test {
protected:
    FakePlatform platform;
};

TEST_F(DispatchTest, ErrorGoesToTheUncaughtHandler) {
    std::vector<std::string> seen;
    Dispatch::SetUncaughtHandler(
        [&](std::exception_ptr e) { seen.push_back(Dispatch::MessageOf(e)); });
    Dispatch::Run([] { throw std::runtime_error("boom"); });
    // An int is no std::exception and has no what(), so MessageOf gives a fixed text for it.
    Dispatch::Run([] { throw 42; });
    Dispatch::Run([] {});
    EXPECT_EQ(seen, (std::vector<std::string>{"boom", "unknown error"}));
    EXPECT_TRUE(platform.diagnostics.lines.empty());
}

TEST_F(DispatchTest, WithoutAHandlerTheErrorIsTraced) {
    Dispatch::Run([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(platform.diagnostics.lines, (std::vector<std::string>{"Uncaught error: boom"}));
}

TEST_F(DispatchTest, ThrowingHandlerIsTracedAndNothingEscapes) {
    Dispatch::SetUncaughtHandler(
        [](std::exception_ptr e) { throw std::runtime_error("again: " + Dispatch::MessageOf(e)); });
    Dispatch::Run([] { throw std::runtime_error("boom"); });
    // The traced text is the handler's own error, which here carries the first message behind
    // "again: ".
    EXPECT_EQ(platform.diagnostics.lines,
              (std::vector<std::string>{"Uncaught error rethrown: again: boom"}));
}

}  // namespace
