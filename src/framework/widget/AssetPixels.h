#pragma once

#include <memory>
#include <string>

#include "framework/comm/AssetContent.h"
#include "framework/native/Bitmap.h"
#include "platform/display/PixelData.h"
#include "platform/display/PixelView.h"

namespace tulvane {

// Loaded pictures as the runtime's display list shows them.
class AssetPixels {
public:
    AssetPixels() = delete;

    // The bitmap's pixels; null once they were disposed of.
    static std::shared_ptr<platform::display::PixelData> PixelsOf(const Bitmap& bitmap);
    // A new object showing the pixels at their size.
    static std::shared_ptr<platform::display::PixelView> ViewOf(
        std::shared_ptr<platform::display::PixelData> pixels);
    // What the content is, for messages.
    static std::string KindName(const AssetContent& content);
};

}  // namespace tulvane
