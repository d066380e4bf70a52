#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/runtime/Diagnostics.h"

using namespace tulvane::platform;

namespace {

// A function of this file only: its frame has no symbol the stack can name, so the line
// falls back to the binary it lies in.
[[gnu::noinline]] std::string StackFromHere() {
    return ConsoleDiagnostics().stackText(0);
}

// Stack texts go into the server log: a frame names a function or a file, never the
// folders of the player's machine.
TEST(Diagnostics, StackTextsNameNoFolder) {
    const std::string stack = StackFromHere();
    ASSERT_FALSE(stack.empty());
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(stack.find(std::filesystem::path(program).parent_path().string()), std::string::npos)
        << stack;
    std::istringstream lines(stack);
    std::string line;
    bool namesTheProgram = false;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        EXPECT_EQ(line.rfind("\tat ", 0), 0u) << line;
        EXPECT_NE(line.substr(0, 5), "\tat /") << line;
        if (line.find(std::filesystem::path(program).filename().string() + "(") !=
            std::string::npos)
            namesTheProgram = true;
    }
    EXPECT_TRUE(namesTheProgram) << "frames without a symbol keep the binary's name\n" << stack;
}

}  // namespace
