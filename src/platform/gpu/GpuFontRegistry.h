#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuBitmapFont.h"

namespace tulvane::platform::gpu {

// Bitmap fonts by the names that text labels use. A later registration under a name
// replaces the earlier one.
//
// An atlas may hold a copy of a font's page, as a region named after the page's file
// ("DejaVuSans_22.png"): the content build puts the pages of the fonts a screen's
// labels use onto the atlas page of that screen, so that its text and its pictures
// draw from one texture. While such an atlas is offered and its texture lives, the
// font is drawn from that region; once the texture is released the font falls back
// to its own page, so text never depends on a package staying loaded.
class GpuFontRegistry {
public:
    static void Register(const std::string& name, std::shared_ptr<GpuBitmapFont> font);
    static void Unregister(const std::string& name);
    static std::shared_ptr<GpuBitmapFont> Find(const std::string& name);
    // Fonts whose pages the atlas holds draw from it from now on (an atlas without
    // such a region is not kept).
    static void OfferPages(const std::shared_ptr<GpuAtlas>& atlas);
    // Changes with every registration and removal and whenever fonts change the page
    // they draw from, so labels know to look again.
    static std::uint64_t Version();
    static void Clear();
};

}  // namespace tulvane::platform::gpu
