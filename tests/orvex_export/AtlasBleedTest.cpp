// Pictures packed edge to edge, sampled bilinearly (premultiplied, as textures are
// uploaded) over their whole regions, at magnifications that reach the regions'
// outermost half texels: every sample shows the picture's own colour, never a
// neighbour's, and is fully opaque along every edge; only within half a texel of a
// corner does the ring's transparent corner soften it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <array>
#include <cmath>

#include "orvex/export/TextureList.h"
#include "platform/display/VectorShape.h"

using namespace tulvane::orvex;
using namespace tulvane::platform::display;

namespace {

// Premultiplied ARGB of the atlas sampled at texel-space (u, v), as a GPU with linear
// filtering and edge clamping reads it (the mix of the four nearest texel centres).
std::array<double, 4> Bilinear(const PixelData& atlas, double u, double v) {
    const double x = u - 0.5, y = v - 0.5;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    std::array<double, 4> out{};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int px = std::clamp(x0 + i, 0, atlas.width() - 1);
            const int py = std::clamp(y0 + j, 0, atlas.height() - 1);
            const std::uint32_t c = atlas.getPixel32(px, py);
            const double w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const double a = (c >> 24) & 0xFF;
            out[0] += w * a;
            for (int k = 1; k < 4; ++k) out[k] += w * ((c >> (24 - 8 * k)) & 0xFF) * a / 255;
        }
    return out;
}

TEST(AtlasBleed, RegionsSampledBilinearlyShowOnlyTheirOwnColour) {
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    TextureList list;
    std::vector<std::shared_ptr<VectorShape>> shapes;
    for (int i = 0; i < 6; ++i) {
        auto shape = std::make_shared<VectorShape>();
        shape->graphics().beginFill(colours[i]);
        shape->graphics().drawRect(0, 0, 6 + i, 5 + 2 * i);
        shapes.push_back(shape);
        list.getBitmapInfoFromDisplayObject(*shape, "c" + std::to_string(i), 1)->_xmlList.clear();
    }
    std::vector<std::shared_ptr<PixelData>> bitmaps;
    std::vector<std::string> xmls;
    list.exportTextureAtlases(bitmaps, xmls);
    ASSERT_EQ(bitmaps.size(), 1u);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xmls[0].c_str()));
    int regions = 0;
    for (auto sub : doc.child("TextureAtlas").children("SubTexture")) {
        const int index = std::stoi(std::string(sub.attribute("name").value()).substr(1));
        const double x = sub.attribute("x").as_double(), y = sub.attribute("y").as_double();
        const double w = sub.attribute("width").as_double(),
                     h = sub.attribute("height").as_double();
        const std::uint32_t want = colours[index];
        ++regions;
        // Drawn 1x to 5x with the quad's corners on the region's edges: the samples of
        // the outermost pixels land within half a texel of those edges.
        for (double scale : {1.0, 2.5, 3.7, 5.0}) {
            const int across = static_cast<int>(std::ceil(w * scale));
            const int down = static_cast<int>(std::ceil(h * scale));
            for (int py = 0; py < down; ++py)
                for (int px = 0; px < across; ++px) {
                    const double u = x + std::min((px + 0.5) / scale, w);
                    const double v = y + std::min((py + 0.5) / scale, h);
                    const auto got = Bilinear(*bitmaps[0], u, v);
                    const double r = (want >> 16) & 0xFF, g = (want >> 8) & 0xFF, b = want & 0xFF;
                    const bool nearCorner =
                        (u - x < 0.5 || x + w - u < 0.5) && (v - y < 0.5 || y + h - v < 0.5);
                    if (!nearCorner) {
                        ASSERT_NEAR(got[0], 255, 1e-9) << "alpha at " << u << "," << v;
                    }
                    ASSERT_GT(got[0], 0);
                    const double k = 255 / got[0];
                    ASSERT_NEAR(got[1] * k, r, 1e-6) << index << " at " << u << "," << v;
                    ASSERT_NEAR(got[2] * k, g, 1e-6) << index << " at " << u << "," << v;
                    ASSERT_NEAR(got[3] * k, b, 1e-6) << index << " at " << u << "," << v;
                }
        }
    }
    EXPECT_EQ(regions, 6);
}

}  // namespace
