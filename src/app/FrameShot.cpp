/*
 * Takes a fresh screenshot of the GPU display, blends the runtime's display list over it pixel by
 * pixel, and writes the result as a PNG. The GPU picture is required, the overlay is optional.
 */
#include "FrameShot.h"

#include <cstdint>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/PixelData.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuPng.h"

namespace tulvane {

bool FrameShot::Write(const std::string& path, std::string& error) {
    auto* display = Singleton::Exists<GpuManager>() ? GpuManager::Get().current() : nullptr;
    platform::gpu::GpuBitmap picture =
        display ? display->takeScreenshot() : platform::gpu::GpuBitmap();
    if (picture.empty()) {
        error = "the GPU stage is not drawn";
        return false;
    }
    // Both premultiplied: the display list's pixels over the stage's.
    auto& native = platform::display::DisplayStage::Get();
    if (native.showsAnything()) {
        // An overlay of another size is left out without an error, since the blend below pairs
        // bytes by index alone.
        if (const auto& over = native.picture();
            over && over->width() == picture.width() && over->height() == picture.height()) {
            const std::vector<std::uint8_t> top = over->toPremultipliedRgba();
            std::uint8_t* out = picture.data();
            for (std::size_t i = 0; i + 3 < top.size(); i += 4) {
                // Source-over with rounding: a top alpha of 128 keeps 127, so a stage value of 200
                // adds (200 * 127 + 127) / 255 = 100 to the top's value.
                const unsigned keep = 255u - top[i + 3];
                for (std::size_t c = 0; c < 4; ++c)
                    out[i + c] =
                        static_cast<std::uint8_t>(top[i + c] + (out[i + c] * keep + 127) / 255);
            }
        }
    }
    return platform::gpu::GpuPng::Write(path, picture, error);
}

}  // namespace tulvane
