#pragma once

#include <string_view>

namespace tulvane::platform {

// Files built into the program (the launch parameters, the splash image, the boot
// package). The table is generated at build time from the content folder and linked
// in with the game; programs that link none find nothing.
class Embedded {
public:
    // The bytes of the named file; empty when there is none of that name.
    static std::string_view Find(std::string_view name);
    static bool Has(std::string_view name);
};

}  // namespace tulvane::platform
