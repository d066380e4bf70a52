#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/GpuBitmapFont.h"

namespace tulvane::platform::gpu {

// Bitmap fonts by the names that text labels use. A later registration under a name
// replaces the earlier one.
class GpuFontRegistry {
public:
    static void Register(const std::string& name, std::shared_ptr<GpuBitmapFont> font);
    static void Unregister(const std::string& name);
    static std::shared_ptr<GpuBitmapFont> Find(const std::string& name);
    // Changes with every registration and removal, so labels know to look again.
    static std::uint64_t Version();
    static void Clear();
};

}  // namespace tulvane::platform::gpu
