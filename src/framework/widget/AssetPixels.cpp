/*
 * Converts loaded bitmaps into the display layer's pixel data, wraps such data in views, and puts
 * the kind of a loaded content into words.
 */
#include "framework/widget/AssetPixels.h"

namespace tulvane {

std::shared_ptr<platform::display::PixelData> AssetPixels::PixelsOf(const Bitmap& bitmap) {
    // Callers must be ready for null, which is the answer for a disposed bitmap.
    if (bitmap.disposed()) return nullptr;
    return platform::display::PixelData::FromStraightRgba(bitmap.width(), bitmap.height(),
                                                          bitmap.pixels());
}

std::shared_ptr<platform::display::PixelView> AssetPixels::ViewOf(
    std::shared_ptr<platform::display::PixelData> pixels) {
    return std::make_shared<platform::display::PixelView>(std::move(pixels));
}

std::string AssetPixels::KindName(const AssetContent& content) {
    switch (content.kind()) {
        case AssetContent::Kind::None:
            return "null";
        case AssetContent::Kind::Xml:
            return "XML document";
        case AssetContent::Kind::Image:
            // A missing bitmap and a disposed one get the same name; the pointer is tested first
            // because disposed() is called through it.
            return content.bitmap() && !content.bitmap()->disposed() ? "Bitmap"
                                                                     : "Bitmap without pixels";
        case AssetContent::Kind::Bytes:
            return "bytes";
        case AssetContent::Kind::Text:
            return "text";
        case AssetContent::Kind::Sound:
            return "sound";
    }
    // Reached only by a kind outside the cases above.
    return "unknown";
}

}  // namespace tulvane
