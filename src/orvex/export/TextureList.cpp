/*
 * Draws display objects into padded pictures, keeps equal ones once, and turns the collected
 * records into atlases. Captured pictures gather in one list until dispose empties it; packing may
 * reorder that list and writes each record's atlas index and corner, which the descriptions read
 * afterwards. Of the two ways out, exportTextureAtlases writes regions without the margin for clip
 * documents, while createTextureAtlases builds GPU textures whose regions include it.
 */
#include "orvex/export/TextureList.h"

#include <zlib.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "orvex/export/TexturePacker.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane::orvex {

using platform::display::DisplayMatrix;
using platform::display::DisplayNode;
using platform::display::DisplayRect;
using platform::display::PixelData;

namespace {

// Compared row by row over width times 4 bytes, because a stride can be longer than the pixels and
// its padding bytes mean nothing.
bool SamePixels(const PixelData& l, const PixelData& r) {
    if (l.width() != r.width() || l.height() != r.height()) return false;
    const int rowBytes = l.width() * 4;
    cairo_surface_t* ls = l.surface();
    cairo_surface_t* rs = r.surface();
    cairo_surface_flush(ls);
    cairo_surface_flush(rs);
    const unsigned char* lp = cairo_image_surface_get_data(ls);
    const unsigned char* rp = cairo_image_surface_get_data(rs);
    const int lstride = cairo_image_surface_get_stride(ls);
    const int rstride = cairo_image_surface_get_stride(rs);
    for (int y = 0; y < l.height(); ++y)
        if (std::memcmp(lp + y * lstride, rp + y * rstride, static_cast<std::size_t>(rowBytes)))
            return false;
    return true;
}

}  // namespace

std::uint32_t TextureList::Checksum(const PixelData& pixels) {
    const auto bytes =
        pixels.getPixels(DisplayRect{0, 0, double(pixels.width()), double(pixels.height())});
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
    return static_cast<std::uint32_t>(crc);
}

void TextureList::AddBleed(PixelData& pixels) {
    // With 100 pixels of content w is 104, left is 2 and right is 101: columns 1 and 102 receive
    // the copies, and columns 0 and 103 stay transparent.
    const int w = pixels.width(), h = pixels.height();
    const int left = TOTAL_PAD, top = TOTAL_PAD, right = w - TOTAL_PAD - 1,
              bottom = h - TOTAL_PAD - 1;
    if (right < left || bottom < top) return;
    cairo_surface_t* s = pixels.surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    auto at = [&](int x, int y) { return reinterpret_cast<std::uint32_t*>(data + y * stride) + x; };
    const std::size_t rowBytes = static_cast<std::size_t>(right - left + 1) * 4;
    // Premultiplied words copied as they are: the bleed repeats each edge pixel exactly.
    std::memcpy(at(left, top - 1), at(left, top), rowBytes);
    std::memcpy(at(left, bottom + 1), at(left, bottom), rowBytes);
    for (int y = top; y <= bottom; ++y) {
        *at(left - 1, y) = *at(left, y);
        *at(right + 1, y) = *at(right, y);
    }
    // Cairo must be told of pixels written directly into its memory, or later drawing from the
    // surface may use stale ones.
    cairo_surface_mark_dirty(s);
    pixels.changed();
}

std::shared_ptr<BitmapInfo> TextureList::getBitmapInfoFromDisplayObject(
    const DisplayNode& object, const std::string& name, double scale, const DisplayMatrix& linear) {
    // The translation is left out, so where an object stands does not change its picture and
    // copies at different places can match.
    const DisplayMatrix shape{linear.a, linear.b, linear.c, linear.d, 0, 0};
    const DisplayRect bounds = object.boundsIn(shape).value_or(DisplayRect{});
    // Bounds 20.3 wide at scale 2 give 40.6, rounded up to 41, and 45 with the margins; an object
    // without bounds yields a 4 by 4 picture of margin alone.
    const int w = static_cast<int>(std::ceil(bounds.width * scale)) + 2 * TOTAL_PAD;
    const int h = static_cast<int>(std::ceil(bounds.height * scale)) + 2 * TOTAL_PAD;
    auto pixels = std::make_shared<PixelData>(w, h, true, 0);
    // Read from right to left: the linear part first, then the bounds' corner moved to the origin,
    // the scale, and last the shift past the margin. Scaling after that shift would widen the
    // margin too.
    const DisplayMatrix toPixels = DisplayMatrix::Translation(TOTAL_PAD, TOTAL_PAD) *
                                   DisplayMatrix::Scaling(scale, scale) *
                                   DisplayMatrix::Translation(-bounds.x, -bounds.y) * shape;
    pixels->draw(object, toPixels, nullptr, true);
    AddBleed(*pixels);
    const std::uint32_t crc = Checksum(*pixels);
    for (const auto& record : _bitmapInfoList) {
        // The checksum only narrows the search: equal pixels are what makes a match.
        if (record->_crc == crc && SamePixels(*record->_bitmapData, *pixels)) {
            // The new name is dropped with the new pixels; the caller must use the name in the
            // returned record.
            pixels->dispose();
            return record;
        }
    }
    auto record = std::make_shared<BitmapInfo>();
    record->_bitmapData = std::move(pixels);
    record->_crc = crc;
    // Objects find their picture by its region's name: another picture under a name
    // already given (two skins named "up" drawn apart) takes a name of its own.
    record->_name = name;
    for (int n = 2; NameTaken(record->_name); ++n) record->_name = name + "#" + std::to_string(n);
    _bitmapInfoList.push_back(record);
    return record;
}

std::shared_ptr<BitmapInfo> TextureList::addPicture(const PixelData& pixels,
                                                    const std::string& name) {
    // No search for equal pixels or a taken name happens here, so the caller must pass a name that
    // is not yet in the list.
    auto padded = std::make_shared<PixelData>(pixels.width() + 2 * TOTAL_PAD,
                                              pixels.height() + 2 * TOTAL_PAD, true, 0);
    padded->copyPixels(pixels, DisplayRect{0, 0, double(pixels.width()), double(pixels.height())},
                       platform::display::DisplayPoint{double(TOTAL_PAD), double(TOTAL_PAD)});
    AddBleed(*padded);
    auto record = std::make_shared<BitmapInfo>();
    record->_crc = Checksum(*padded);
    record->_bitmapData = std::move(padded);
    record->_name = name;
    _bitmapInfoList.push_back(record);
    return record;
}

bool TextureList::NameTaken(const std::string& name) const {
    for (const auto& record : _bitmapInfoList)
        if (record->_name == name) return true;
    return false;
}

void TextureList::exportTextureAtlases(std::vector<std::shared_ptr<PixelData>>& outBitmaps,
                                       std::vector<std::string>& outXmls, bool sortBitmaps,
                                       const TexturePacker::ScreenNames& screens) {
    auto atlases = TexturePacker::pack(_bitmapInfoList, sortBitmaps, screens);
    std::vector<pugi::xml_document> docs(atlases.size());
    for (auto& doc : docs) doc.append_child("TextureAtlas");
    for (const auto& r : _bitmapInfoList) {
        pugi::xml_node sub =
            docs[static_cast<std::size_t>(r->_atlasIndex)].first_child().append_child("SubTexture");
        sub.append_attribute("name").set_value(r->_name.c_str());
        // A picture packed at 0 with a width of 104 is described as x 2 and width 100, which
        // leaves the bleed and the outer ring outside the region.
        sub.append_attribute("x").set_value(r->_atlasX + TOTAL_PAD);
        sub.append_attribute("y").set_value(r->_atlasY + TOTAL_PAD);
        sub.append_attribute("width").set_value(r->width() - 2 * TOTAL_PAD);
        sub.append_attribute("height").set_value(r->height() - 2 * TOTAL_PAD);
        // A picture shared by several objects hands its region to each of them. The stored index
        // must still point at the same object, so documents may not lose or reorder objects
        // between capture and packing.
        for (const auto& [doc, index] : r->_xmlList)
            doc->objects[static_cast<std::size_t>(index)].texture =
                ClipObjectDef::Texture{r->_atlasIndex, r->_name};
    }
    // Pictures and descriptions are appended in the same order, and the atlas index counts from
    // the first one this call adds.
    for (auto& a : atlases) outBitmaps.push_back(std::move(a));
    for (auto& doc : docs) {
        std::ostringstream text;
        doc.save(text, "  ", pugi::format_indent | pugi::format_no_declaration,
                 pugi::encoding_utf8);
        outXmls.push_back(text.str());
    }
}

std::vector<std::shared_ptr<platform::gpu::GpuAtlas>> TextureList::createTextureAtlases(
    bool sortBitmaps, bool /*generateMipMaps*/) {
    auto bitmaps = TexturePacker::pack(_bitmapInfoList, sortBitmaps);
    std::vector<pugi::xml_document> docs(bitmaps.size());
    for (auto& doc : docs) doc.append_child("TextureAtlas");
    for (const auto& r : _bitmapInfoList) {
        pugi::xml_node sub =
            docs[static_cast<std::size_t>(r->_atlasIndex)].first_child().append_child("SubTexture");
        sub.append_attribute("name").set_value(r->_name.c_str());
        sub.append_attribute("x").set_value(r->_atlasX);
        sub.append_attribute("y").set_value(r->_atlasY);
        sub.append_attribute("width").set_value(r->width());
        sub.append_attribute("height").set_value(r->height());
    }
    std::vector<std::shared_ptr<platform::gpu::GpuAtlas>> atlases;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const PixelData& pixels = *bitmaps[i];
        auto texture =
            platform::gpu::GpuTexture::FromBitmap(platform::gpu::GpuBitmap::FromStraightRgba(
                pixels.width(), pixels.height(), pixels.toStraightRgba()));
        std::ostringstream text;
        docs[i].save(text, "", pugi::format_raw, pugi::encoding_utf8);
        std::string error;
        auto atlas = platform::gpu::GpuAtlas::Parse(text.str(), texture, error);
        // The text was built just above, so a failure to parse it is reported as a logic error,
        // not as bad input.
        if (!atlas) throw std::logic_error("a packed atlas does not read: " + error);
        atlases.push_back(std::move(atlas));
        bitmaps[i]->dispose();
    }
    // Runs after all atlases exist, since the records of one atlas can lie anywhere in the list.
    // An image without a texture has nothing to release and just receives its region.
    for (const auto& r : _bitmapInfoList)
        for (const auto& image : r->_imageList) {
            if (image->texture()) image->texture()->release();
            image->setTexture(atlases[static_cast<std::size_t>(r->_atlasIndex)]->region(r->_name));
        }
    return atlases;
}

// Emptying the list lets a second call do nothing, which matters because the destructor calls this
// again.
void TextureList::dispose() {
    for (auto& r : _bitmapInfoList) r->dispose();
    _bitmapInfoList.clear();
}

}  // namespace tulvane::orvex
