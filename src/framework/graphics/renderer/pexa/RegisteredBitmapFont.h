#pragma once

#include <memory>
#include <string>

#include "platform/gpu/GpuBitmapFont.h"

namespace tulvane {

// A bitmap font and the name under which text fields know it.
struct RegisteredBitmapFont {
    std::shared_ptr<platform::gpu::GpuBitmapFont> font;
    std::string key;
};

}  // namespace tulvane
