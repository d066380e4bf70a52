#pragma once

#include <string>
#include <string_view>

namespace tulvane::platform {

// The developer console: trace lines, the call stack as text, and a break into an
// attached debugger.
class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    virtual void trace(std::string_view line) = 0;
    // The running code's call stack, innermost frame first, one frame per line, each
    // line starting with a line break; `skip` frames of the caller's own are left out.
    // Empty where the platform cannot say.
    virtual std::string stackText(int skip) const;
    // Stops in an attached debugger; does nothing when none is attached.
    virtual void breakIntoDebugger();
};

// Writes trace lines to standard error.
class ConsoleDiagnostics final : public Diagnostics {
public:
    void trace(std::string_view line) override;
};

}  // namespace tulvane::platform
