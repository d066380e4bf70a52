#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "platform/runtime/PngCodec.h"

// Small packages for the package tests: symbols of one image each on atlases of one
// flat-coloured region.
namespace stfpackages {

inline std::string Png(int width, int height, std::uint32_t rgb) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb), 255});
    std::string out, error;
    if (!tulvane::platform::PngCodec::Encode(width, height, rgba, out, error))
        throw std::runtime_error(error);
    return out;
}

inline std::string Atlas(const std::string& imagePath, const std::string& region = "box") {
    return "<TextureAtlas imagePath=\"" + imagePath + "\"><SubTexture name=\"" + region +
           "\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/></TextureAtlas>";
}

// A sprite root holding one mapped image of region "box" of the atlas.
inline std::string Symbol(const std::string& name, const std::string& atlasKey) {
    return "<clipData frameRate=\"24\" name=\"" + name +
           "\"><objects><object useMap=\"true\" name=\"mc0\" mappedName=\"mc0\" "
           "type=\"sprite\"><children><child object=\"1\" name=\"img\"/></children></object>"
           "<object useMap=\"true\" name=\"img\" mappedName=\"mc0_img\" type=\"image\"><texture "
           "atlas=\"0\" region=\"box\"/></object></objects><atlases><atlas atlasKey=\"" +
           atlasKey + "\"/></atlases></clipData>";
}

// One symbol per atlas, symbol i named "Sym" + i, atlas i at "<prefix>i.png".
inline tulvane::StfFileWriter::Package Package(int atlases, const std::string& prefix = "pkg") {
    tulvane::StfFileWriter::Package p;
    for (int i = 0; i < atlases; ++i) {
        const std::string path = prefix + std::to_string(i) + ".png";
        p.symbols.push_back(Symbol("Sym" + std::to_string(i), path));
        p.atlases.push_back(Atlas(path));
        p.images.push_back(Png(8, 8, 0x102030u * static_cast<std::uint32_t>(i + 1)));
    }
    return p;
}

}  // namespace stfpackages
