#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvex/export/BitmapInfo.h"
#include "orvex/export/TexturePacker.h"
#include "platform/display/DisplayMatrix.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/PixelData.h"
#include "platform/gpu/GpuAtlas.h"

namespace tulvane::orvex {

// The pictures captured by the exports since the exporter's last reset. Each shape,
// bitmap or static text is drawn smoothed into transparent pixels with a margin of
// TOTAL_PAD on every side: an outer ring left transparent and, inside it, a bleed ring
// that repeats the content's edge rows and columns (its corners transparent), so that
// bilinear sampling at a region's edge reads the region's own colours. Pictures of equal
// pixels are kept once, under the first one's name.
class TextureList {
public:
    static constexpr int PADDING = 1;
    static constexpr int BLEED_WIDTH = 1;
    static constexpr int TOTAL_PAD = PADDING + BLEED_WIDTH;

    TextureList() = default;
    TextureList(const TextureList&) = delete;
    TextureList& operator=(const TextureList&) = delete;
    ~TextureList() { dispose(); }

    // Captures the object at the scale: its bounds in its own coordinates, after
    // `linear` (the part of its transform drawn into the picture, none by default), each
    // side rounded up. Returns the record holding its pixels, an earlier one when the
    // pixels are the same. A record's name is unique in the list (a later picture under
    // a name already given gets "#2", "#3"... after it).
    std::shared_ptr<BitmapInfo> getBitmapInfoFromDisplayObject(
        const platform::display::DisplayNode& object, const std::string& name, double scale,
        const platform::display::DisplayMatrix& linear = {});
    // A picture that no object shows but that is packed with the others under exactly
    // this name (a font's glyph page, so that a screen's text shares its atlas), with
    // the same margin and bleed; never merged with another.
    std::shared_ptr<BitmapInfo> addPicture(const platform::display::PixelData& pixels,
                                           const std::string& name);
    // Packs, appends one atlas picture and one atlas description per atlas, and gives
    // every recorded image object its texture. With screens, what each one shows keeps
    // to one atlas where it can (TexturePacker::pack).
    void exportTextureAtlases(
        std::vector<std::shared_ptr<platform::display::PixelData>>& outBitmaps,
        std::vector<std::string>& outXmls, bool sortBitmaps = true,
        const TexturePacker::ScreenNames& screens = {});
    // Packs and builds the atlases on the GPU side at once: one texture per atlas
    // picture, each picture's region under its record's name at its place with its
    // margin, and every GPU picture of a record given that region in place of the
    // texture it had (which is released). Mipmaps are not made: the GPU side draws
    // every texture without them, so `generateMipMaps` changes nothing.
    std::vector<std::shared_ptr<platform::gpu::GpuAtlas>> createTextureAtlases(
        bool sortBitmaps = true, bool generateMipMaps = true);
    const std::vector<std::shared_ptr<BitmapInfo>>& records() const { return _bitmapInfoList; }
    void dispose();

    // The standard CRC-32 over the pixels as alpha, red, green, blue bytes, row by row.
    static std::uint32_t Checksum(const platform::display::PixelData& pixels);

private:
    static void AddBleed(platform::display::PixelData& pixels);
    bool NameTaken(const std::string& name) const;

    std::vector<std::shared_ptr<BitmapInfo>> _bitmapInfoList;
};

}  // namespace tulvane::orvex
