#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulvane::content {

// The pictures of the sample catalogue, drawn from the rows that describe it and the
// layers of a picture source (a content source of `picture` lines, 512 x 512 each):
// - a product's large image (512 x 512) and thumbnail (128 x 128), JPEG files at the
//   content paths the game asks for in local mode,
//   "img/vendor/vendor<vendorId>/items/<vendorId>_<itemId>.jpg" and "..._thumb.jpg": its
//   category's layer with the layer of each of its tags over it, in the order of its tags
//   (a tag without a layer adds nothing);
// - a vendor's logo (128 x 128, PNG) at "img/vendor/vendor<id>/<logo>": the layer "logo"
//   with the picture of the vendor's first product inset in it.
class CatalogueMaker {
public:
    static constexpr int LARGE = 512;
    static constexpr int THUMB = 128;
    static constexpr int LOGO = 128;

    CatalogueMaker() = delete;

    // Reads the picture source and the "items.xml" and "vendors.xml" data files and writes
    // every picture below `outFolder`. Returns false with the reason in `error` (naming the
    // file, and the line or row) on the first fault.
    static bool Make(const std::string& pictureSource, const std::string& sourceFile,
                     const std::string& itemsXml, const std::string& vendorsXml,
                     const std::string& outFolder, std::string& error);
    // JPEG bytes of straight RGBA pixels laid over white.
    static std::string EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba,
                                  int quality = 88);
};

}  // namespace tulvane::content
