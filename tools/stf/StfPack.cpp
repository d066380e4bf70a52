// Builds an asset package from its text source, so that no package or picture file
// lives in the sources:
//   tulvane-stf-pack SOURCE.xml OUTPUT.stf
// The source is a `package` element (attribute `wrap` "1" wraps the descriptions)
// holding `atlas` elements (imagePath, width, height) of `region` elements (name, x, y,
// width, height, colour as 0xRRGGBB in `color`; each region is painted in its colour
// with a one-pixel border of half its brightness, or with `border` "0" without one and
// then, with `bleed` N, N pixels of its colour around it, so that a region drawn scaled
// or repeated reads no other colour at its edges) and the `clipData` documents of the
// package's symbols.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "platform/runtime/PngCodec.h"

namespace {

std::string Text(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

void Paint(std::vector<std::uint8_t>& rgba, int width, int height, const pugi::xml_node& region) {
    const int x0 = region.attribute("x").as_int(), y0 = region.attribute("y").as_int();
    const int w = region.attribute("width").as_int(), h = region.attribute("height").as_int();
    const auto rgb =
        static_cast<std::uint32_t>(std::stoul(region.attribute("color").value(), nullptr, 16));
    const bool bordered = region.attribute("border").as_int(1) != 0;
    const int bleed = bordered ? 0 : std::max(0, region.attribute("bleed").as_int(0));
    for (int y = -bleed; y < h + bleed; ++y)
        for (int x = -bleed; x < w + bleed; ++x) {
            if (x0 + x < 0 || y0 + y < 0 || x0 + x >= width || y0 + y >= height) continue;
            const bool border = bordered && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y0 + y) * width + x0 + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const auto v = static_cast<std::uint8_t>(rgb >> (16 - 8 * c));
                p[c] = border ? static_cast<std::uint8_t>(v / 2) : v;
            }
            p[3] = 255;
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tulvane-stf-pack SOURCE.xml OUTPUT.stf\n";
        return 2;
    }
    pugi::xml_document source;
    if (const auto parsed = source.load_file(argv[1]); !parsed) {
        std::cerr << argv[1] << ": " << parsed.description() << "\n";
        return 1;
    }
    const pugi::xml_node root = source.child("package");
    tulvane::StfFileWriter::Package package;
    package.wrapDescriptions = root.attribute("wrap").as_int() != 0;
    for (const pugi::xml_node atlas : root.children("atlas")) {
        const int width = atlas.attribute("width").as_int();
        const int height = atlas.attribute("height").as_int();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
        pugi::xml_document description;
        auto out = description.append_child("TextureAtlas");
        out.append_attribute("imagePath") = atlas.attribute("imagePath").value();
        for (const pugi::xml_node region : atlas.children("region")) {
            const int x = region.attribute("x").as_int(), y = region.attribute("y").as_int();
            const int w = region.attribute("width").as_int(),
                      h = region.attribute("height").as_int();
            if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > width || y + h > height) {
                std::cerr << argv[1] << ": region " << region.attribute("name").value()
                          << " lies outside its atlas\n";
                return 1;
            }
            Paint(rgba, width, height, region);
            auto sub = out.append_child("SubTexture");
            for (const char* name : {"name", "x", "y", "width", "height"})
                sub.append_attribute(name) = region.attribute(name).value();
        }
        std::string png, error;
        if (!tulvane::platform::PngCodec::Encode(width, height, rgba, png, error)) {
            std::cerr << argv[1] << ": " << error << "\n";
            return 1;
        }
        package.atlases.push_back(Text(out));
        package.images.push_back(std::move(png));
    }
    for (const pugi::xml_node symbol : root.children("clipData"))
        package.symbols.push_back(Text(symbol));
    std::ofstream file(argv[2], std::ios::binary);
    file << tulvane::StfFileWriter::Write(package);
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
