/*
 * Builds a font from XML and a page texture, then answers lookups of glyphs and kerning pairs.
 * Parse checks the input and cuts a texture region for each glyph that has pixels, while onPage
 * repeats the cutting on another page of equal size. Both finish by indexing the low ids, which
 * point into the font's own glyph map. Failures return null with a reason in the error string, and
 * the half-built font is dropped.
 */
#include "platform/gpu/GpuBitmapFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <stdexcept>

#include "platform/gpu/GpuXmlNumbers.h"

namespace tulvane::platform::gpu {

namespace {

// Fills g from one char element and returns false with a reason in `error` on failure. Only the id
// is required: the other numbers default to 0 when absent, and a malformed one sets the shared
// `bad` flag, tested once after all are read.
bool ReadGlyph(const pugi::xml_node& node, const GpuTexture& texture, GpuBitmapFont::Glyph& g,
               std::string& error) {
    bool bad = false;
    const auto id = GpuXmlNumbers::Read(node, "id", bad);
    g.rect =
        GpuRect{GpuXmlNumbers::ReadOr(node, "x", 0, bad), GpuXmlNumbers::ReadOr(node, "y", 0, bad),
                GpuXmlNumbers::ReadOr(node, "width", 0, bad),
                GpuXmlNumbers::ReadOr(node, "height", 0, bad)};
    g.xOffset = GpuXmlNumbers::ReadOr(node, "xoffset", 0, bad);
    g.yOffset = GpuXmlNumbers::ReadOr(node, "yoffset", 0, bad);
    g.xAdvance = GpuXmlNumbers::ReadOr(node, "xadvance", 0, bad);
    const double page = GpuXmlNumbers::ReadOr(node, "page", 0, bad);
    // The id's range is checked before the cast to unsigned, up to 0x10FFFF, the last Unicode code
    // point.
    if (bad || !id || *id < 0 || *id > 0x10FFFF) {
        error = "font glyph with a missing or malformed number";
        return false;
    }
    g.id = static_cast<std::uint32_t>(*id);
    if (page != 0) {
        error = "font glyph " + std::to_string(g.id) + " lies on another page";
        return false;
    }
    // A glyph may touch the right or bottom edge: on a page 256 wide, x 240 with width 16 ends at
    // 256 and passes.
    if (g.rect.x < 0 || g.rect.y < 0 || g.rect.width < 0 || g.rect.height < 0 ||
        g.rect.right() > texture.width() || g.rect.bottom() > texture.height()) {
        error = "font glyph " + std::to_string(g.id) + " lies outside the font image";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<GpuBitmapFont> GpuBitmapFont::Parse(const std::string& xml,
                                                    std::shared_ptr<GpuTexture> texture,
                                                    std::string& error) {
    if (!texture) {
        error = "font without a texture";
        return nullptr;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    if (!parsed) {
        error = std::string("font XML: ") + parsed.description();
        return nullptr;
    }
    const pugi::xml_node root = doc.child("font");
    const pugi::xml_node info = root.child("info"), common = root.child("common");
    if (!root || !info || !common || !root.child("chars")) {
        error = "font XML lacks its font, info, common or chars element";
        return nullptr;
    }
    auto font = std::make_shared<GpuBitmapFont>();
    // The parameter is moved from here, so the code below must reach the page through
    // font->texture_.
    font->texture_ = std::move(texture);
    bool bad = false;
    font->face_ = info.attribute("face").value();
    font->size_ = GpuXmlNumbers::ReadOr(info, "size", 0, bad);
    font->lineHeight_ = GpuXmlNumbers::ReadOr(common, "lineHeight", 0, bad);
    font->baseline_ = GpuXmlNumbers::ReadOr(common, "base", 0, bad);
    const double pages = GpuXmlNumbers::ReadOr(common, "pages", 1, bad);
    if (bad) {
        error = "font XML has a malformed number in info or common";
        return nullptr;
    }
    if (pages > 1) {
        error = "fonts of more than one page are not supported";
        return nullptr;
    }
    for (const pugi::xml_node node : root.child("chars").children("char")) {
        Glyph g;
        if (!ReadGlyph(node, *font->texture_, g, error)) return nullptr;
        // A glyph with an empty rectangle, such as a space, keeps a null texture but still counts,
        // since its advance moves the text on.
        if (!g.rect.empty()) Cut(g, font->texture_);
        // When an id occurs twice, the later element replaces the earlier one.
        font->glyphs_[g.id] = std::move(g);
    }
    // Kernings are optional: pugixml gives a null node for a missing element, and looping over its
    // children does nothing. Unlike glyph offsets, all three numbers of a pair are required.
    for (const pugi::xml_node node : root.child("kernings").children("kerning")) {
        const auto first = GpuXmlNumbers::Read(node, "first", bad);
        const auto second = GpuXmlNumbers::Read(node, "second", bad);
        const auto amount = GpuXmlNumbers::Read(node, "amount", bad);
        if (bad || !first || !second || !amount || *first < 0 || *second < 0) {
            error = "font kerning with a missing or malformed number";
            return nullptr;
        }
        // Order matters in the key, with the first id in the high 32 bits, so the pair 65, 86 is
        // separate from 86, 65. A repeated pair keeps its last amount.
        font->kernings_[PairKey(static_cast<std::uint32_t>(*first),
                                static_cast<std::uint32_t>(*second))] = *amount;
    }
    font->pageFile_ = root.child("pages").child("page").attribute("file").value();
    // Runs after the last insertion, as a glyph added later would be missing from the index.
    font->indexGlyphs();
    return font;
}

// Needs g.rect set beforehand. Texture and look are renewed together, because the look is worked
// out from the new region and would otherwise still describe the old page.
void GpuBitmapFont::Cut(Glyph& g, const std::shared_ptr<GpuTexture>& page) {
    g.texture = GpuTexture::Region(page, g.rect);
    g.look = GpuQuadList::LookOf(GpuQuadList::FaceOf(g.texture.get()), nullptr);
}

// Stores the count with the answer, so someGlyphReleased() repeats this scan only when the count
// changes. The font must already hold a page; glyphs without pixels are passed over.
bool GpuBitmapFont::lookForReleased(std::uint64_t releases) const {
    releasesSeen_ = releases;
    someReleased_ = texture_->isReleased() ||
                    std::any_of(glyphs_.begin(), glyphs_.end(), [](const auto& entry) {
                        return entry.second.texture && entry.second.texture->isReleased();
                    });
    return someReleased_;
}

// Ids below DIRECT that have no glyph stay null, which glyph() returns as not found.
void GpuBitmapFont::indexGlyphs() {
    direct_.fill(nullptr);
    for (const auto& [id, g] : glyphs_)
        if (id < DIRECT) direct_[id] = &g;
}

std::shared_ptr<GpuBitmapFont> GpuBitmapFont::onPage(std::shared_ptr<GpuTexture> page,
                                                     std::string& error) const {
    // Glyph rectangles are in page pixels and are reused unchanged, so they fit only a page of the
    // same width and height.
    if (!page || page->width() != texture_->width() || page->height() != texture_->height()) {
        error = "the copy of the page of " + face_ + " is not of the page's size";
        return nullptr;
    }
    auto font = std::make_shared<GpuBitmapFont>();
    font->face_ = face_;
    font->pageFile_ = pageFile_;
    font->size_ = size_;
    font->lineHeight_ = lineHeight_;
    font->baseline_ = baseline_;
    font->kernings_ = kernings_;
    // Must come before the loop, which cuts from font->texture_.
    font->texture_ = std::move(page);
    try {
        for (const auto& [id, g] : glyphs_) {
            // The copy keeps its metrics and rectangle but still refers to the old page until Cut
            // replaces its texture and look.
            Glyph copy = g;
            if (copy.texture) Cut(copy, font->texture_);
            font->glyphs_.emplace(id, std::move(copy));
        }
    } catch (const std::invalid_argument&) {
        // A copy stored turned or trimmed (as an atlas may hold its regions) has no
        // glyphs to cut: the font stays on its own page.
        error = "the copy of the page of " + face_ + " is stored turned or trimmed";
        return nullptr;
    }
    // The new font needs its own index, since pointers taken from this one would lead into this
    // font's glyphs.
    font->indexGlyphs();
    return font;
}

// glyph() comes here for ids from 256 up, such as 8364 for the euro sign; lower ones are answered
// from the array.
const GpuBitmapFont::Glyph* GpuBitmapFont::farGlyph(std::uint32_t id) const {
    const auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// A pair that isn't listed adjusts nothing. kerning() skips the lookup altogether for a font
// without pairs.
double GpuBitmapFont::pairKerning(std::uint32_t first, std::uint32_t second) const {
    const auto it = kernings_.find(PairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace tulvane::platform::gpu
