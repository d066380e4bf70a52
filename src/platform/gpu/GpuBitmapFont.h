#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"

namespace tulvane::platform::gpu {

// A bitmap font: glyphs cut from one texture, read from BMFont XML
//   <font><info face="" size=""/><common lineHeight="" base="" pages="1"/>
//     <pages><page id="0" file=""/></pages>
//     <chars><char id="" x="" y="" width="" height="" xoffset="" yoffset=""
//                  xadvance="" page="0"/>...</chars>
//     <kernings><kerning first="" second="" amount=""/>...</kernings></font>
// Fonts of one page only: the texture is that page.
class GpuBitmapFont {
public:
    struct Glyph {
        std::uint32_t id = 0;
        GpuRect rect;  // in the texture
        double xOffset = 0, yOffset = 0, xAdvance = 0;
        std::shared_ptr<GpuTexture> texture;  // null for a glyph without pixels
        // What its quad takes of the page (texture coordinates, region, mode): the
        // same in every label, so worked out with the glyph.
        GpuQuadList::Look look;
    };

    // Null, with the reason in `error`, for XML that is not such a font, has more
    // than one page, or has glyphs outside the texture.
    static std::shared_ptr<GpuBitmapFont> Parse(const std::string& xml,
                                                std::shared_ptr<GpuTexture> texture,
                                                std::string& error);

    // The same font drawn from another copy of its page (an atlas region holding the
    // page's pixels); null, with the reason in `error`, when `page` is not of the
    // page's size or is stored turned or trimmed.
    std::shared_ptr<GpuBitmapFont> onPage(std::shared_ptr<GpuTexture> page,
                                          std::string& error) const;

    GpuBitmapFont() = default;
    // The index points into the font's own glyphs.
    GpuBitmapFont(const GpuBitmapFont&) = delete;
    GpuBitmapFont& operator=(const GpuBitmapFont&) = delete;

    const std::string& face() const { return face_; }
    // As the info element declares it (BMFont writes a negative size for fonts
    // matched by character height).
    double size() const { return size_; }
    double lineHeight() const { return lineHeight_; }
    double baseline() const { return baseline_; }
    const std::shared_ptr<GpuTexture>& texture() const { return texture_; }
    // The file of the page as the XML names it ("DejaVuSans_22.png"; empty when absent).
    const std::string& pageFile() const { return pageFile_; }
    const Glyph* glyph(std::uint32_t id) const { return id < DIRECT ? direct_[id] : farGlyph(id); }
    // The advance adjustment between two characters (0 for no pair).
    double kerning(std::uint32_t first, std::uint32_t second) const {
        return kernings_.empty() ? 0 : pairKerning(first, second);
    }
    bool hasKernings() const { return !kernings_.empty(); }
    // Whether the page or a glyph's view of it was released: only then need labels look
    // at their glyphs one by one. Looked at again only after textures were released.
    bool someGlyphReleased() const {
        const std::uint64_t releases = GpuTextureSource::Releases();
        return releases == releasesSeen_ ? someReleased_ : lookForReleased(releases);
    }
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    // Labels look up every character several times while they lay out: the commonest
    // ones are found by index.
    static constexpr std::uint32_t DIRECT = 256;

    const Glyph* farGlyph(std::uint32_t id) const;
    bool lookForReleased(std::uint64_t releases) const;
    double pairKerning(std::uint32_t first, std::uint32_t second) const;
    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
        return (std::uint64_t{a} << 32) | b;
    }

    void indexGlyphs();
    static void Cut(Glyph& g, const std::shared_ptr<GpuTexture>& page);

    std::string face_, pageFile_;
    double size_ = 0, lineHeight_ = 0, baseline_ = 0;
    std::shared_ptr<GpuTexture> texture_;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, double> kernings_;
    std::array<const Glyph*, DIRECT> direct_{};  // into glyphs_, whose nodes stay put
    // The releases counted when someGlyphReleased() last looked, and what it found.
    mutable std::uint64_t releasesSeen_ = ~std::uint64_t{0};
    mutable bool someReleased_ = false;
};

}  // namespace tulvane::platform::gpu
