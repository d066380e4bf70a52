#include "platform/runtime/Diagnostics.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace tulvane::platform {

namespace {

// The text with its leading file path cut to the file's name: the stack goes into the
// server log, which must not learn the player's folders.
std::string WithoutFolder(std::string text) {
    const auto pathEnd = text.find_first_of("( ");
    const auto slash = text.rfind('/', pathEnd == std::string::npos ? text.size() : pathEnd);
    if (slash != std::string::npos) text.erase(0, slash + 1);
    return text;
}

// "binary(mangled+0x1f) [0x...]" -> the demangled function name, else the raw text
// with the binary's name in place of its path.
std::string FrameName(const char* symbol) {
    std::string text = symbol;
    auto open = text.find('(');
    auto plus = text.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return WithoutFolder(std::move(text));
    std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

}  // namespace

std::string Diagnostics::stackText(int skip) const {
    void* frames[64];
    int count = backtrace(frames, 64);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string out;
    if (!symbols) return out;
    // Frame 0 is this function.
    for (int i = 1 + skip; i < count; ++i) {
        out += "\n\tat ";
        out += FrameName(symbols.get()[i]);
    }
    return out;
}

void Diagnostics::breakIntoDebugger() {
    if (DebuggerAttached()) raise(SIGTRAP);
}

void ConsoleDiagnostics::trace(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace tulvane::platform
