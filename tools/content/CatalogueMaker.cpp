/*
 * Builds the picture source once, then stacks its layers into product images and vendor logos and
 * writes them as JPEG and PNG files. Products come first because their loop records the first
 * large image of each vendor, which the vendor loop then insets into the logo. Compose does the
 * scaling and stacking for both loops, and EncodeJpeg flattens transparency, which JPEG cannot
 * hold. Faults travel as ContentError up to Make, which turns them into a false return and a text.
 */
#include "CatalogueMaker.h"

// libjpeg's header needs these before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "ContentError.h"
#include "SourceBuilder.h"
#include "platform/display/PixelView.h"

namespace tulvane::content {

using platform::display::DisplayMatrix;
using platform::display::PixelData;
using platform::display::PixelView;

namespace {

namespace fs = std::filesystem;

// Ids and file names become parts of paths: nothing that could lead elsewhere.
bool PlainName(const std::string& name) {
    // The leading dot is tested separately because "." and ".." consist of allowed characters.
    // Slashes, backslashes, spaces and non-ASCII bytes fail the character list.
    return !name.empty() && name[0] != '.' &&
           name.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
               std::string::npos;
}

// Empty words are dropped, so "a,,b," gives a and b. Spaces are kept as part of a word, so "a, b"
// gives "a" and " b".
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string word; std::getline(in, word, ',');)
        if (!word.empty()) out.push_back(word);
    return out;
}

// The layers, drawn one over the other, at `size` pixels.
std::shared_ptr<PixelData> Compose(const std::vector<std::shared_ptr<PixelData>>& layers,
                                   int size) {
    auto canvas = std::make_shared<PixelData>(size, size, true, 0);
    for (const auto& layer : layers) {
        PixelView view(layer, true);
        // The factor comes from the width alone, so layers are taken to be square: a 512 wide
        // layer gets 1 for the large image and 0.25 for a 128 pixel one.
        const double k = double(size) / layer->width();
        canvas->draw(view, DisplayMatrix::Scaling(k, k), nullptr, true);
    }
    return canvas;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Owns the memory that jpeg_mem_dest allocates with malloc, which libjpeg leaves to the caller to
// free. EncodeJpeg copies the bytes into its result before this destructor runs.
struct JpegSink {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ~JpegSink() { std::free(buffer); }
};

}  // namespace

// Expects width * height * 4 bytes in rgba, row by row from the top with no padding, and colour
// not premultiplied by alpha, since the blend below multiplies by it.
std::string CatalogueMaker::EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba,
                                       int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    JpegSink sink;
    jpeg_mem_dest(&info, &sink.buffer, &sink.size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above and also set the quantization tables, so
    // the quality has to come after them or it would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            const int a = rgba[at + 3];
            // Blends each channel over white, with 127 added so that the division rounds to
            // nearest. A channel of 10 at alpha 100 gives (1000 + 39525 + 127) / 255 = 159, where
            // plain truncation would give 158. Alpha 0 gives 255 and alpha 255 leaves the channel
            // as it is.
            for (int c = 0; c < 3; ++c)
                row[static_cast<std::size_t>(x) * 3 + c] =
                    static_cast<unsigned char>((rgba[at + c] * a + 255 * (255 - a) + 127) / 255);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last bytes and sets the final buffer and size, so the sink must not be
    // read earlier.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::string(reinterpret_cast<const char*>(sink.buffer), sink.size);
}

bool CatalogueMaker::Make(const std::string& pictureSource, const std::string& sourceFile,
                          const std::string& itemsXml, const std::string& vendorsXml,
                          const std::string& outFolder, std::string& error) {
    try {
        const ContentPackage source = SourceBuilder::Build(pictureSource, sourceFile);
        // Returns null for an unknown name and leaves the verdict to the caller: a missing logo or
        // category layer is a fault, while a missing tag layer is skipped.
        auto layer = [&](const std::string& name) -> std::shared_ptr<PixelData> {
            const auto found = source.pictures.find(name);
            return found == source.pictures.end() ? nullptr : found->second;
        };
        auto load = [](const std::string& file, pugi::xml_document& doc) {
            const auto parsed = doc.load_file(file.c_str());
            if (!parsed)
                throw ContentError(file, 1, "",
                                   std::string("does not read: ") + parsed.description());
        };
        pugi::xml_document items, vendors;
        load(itemsXml, items);
        load(vendorsXml, vendors);
        // Checked before the loops, so a source without the logo fails before any picture is
        // written.
        const auto badge = layer("logo");
        if (!badge) throw ContentError(sourceFile, 1, "", "no picture \"logo\"");
        const fs::path out(outFolder);
        std::map<std::string, std::shared_ptr<PixelData>> firstPicture;  // by vendor
        // A missing "datalist" yields no rows rather than a fault. A missing attribute reads as an
        // empty string, which PlainName refuses for the id and the vendor.
        for (const pugi::xml_node row : items.child("datalist").children("data")) {
            const std::string id = row.attribute("id").value();
            const std::string vendor = row.attribute("vendorId").value();
            const std::string category = row.attribute("category").value();
            if (!PlainName(id) || !PlainName(vendor))
                throw ContentError(
                    itemsXml, 1, "",
                    "the product \"" + id + "\" of vendor \"" + vendor + "\" names no plain file");
            std::vector<std::shared_ptr<PixelData>> layers;
            const auto base = layer(category);
            if (!base)
                throw ContentError(sourceFile, 1, "",
                                   "no picture for the category \"" + category + "\"");
            layers.push_back(base);
            for (const std::string& tag : Split(row.attribute("tags").value()))
                if (const auto over = layer(tag)) layers.push_back(over);
            const auto large = Compose(layers, LARGE);
            // The thumbnail is scaled from the finished large image, so the tag layers need not be
            // stacked again.
            const auto thumb = Compose({large}, THUMB);
            const fs::path folder = out / "img" / "vendor" / ("vendor" + vendor) / "items";
            const std::string stem = vendor + "_" + id;
            WriteFile(folder / (stem + ".jpg"), EncodeJpeg(LARGE, LARGE, large->toStraightRgba()));
            WriteFile(folder / (stem + "_thumb.jpg"),
                      EncodeJpeg(THUMB, THUMB, thumb->toStraightRgba()));
            // emplace keeps an existing entry, so a vendor's first product in file order supplies
            // the inset.
            firstPicture.emplace(vendor, large);
        }
        for (const pugi::xml_node row : vendors.child("datalist").children("data")) {
            const std::string id = row.attribute("id").value();
            const std::string logo = row.attribute("logo").value();
            // The length test comes before compare because size() - 4 would wrap round for a
            // shorter name. The shortest name accepted is like "a.png", and the ending must be in
            // lower case.
            if (!PlainName(id) || !PlainName(logo) || logo.size() < 5 ||
                logo.compare(logo.size() - 4, 4, ".png") != 0)
                throw ContentError(
                    vendorsXml, 1, "",
                    "the vendor \"" + id + "\" with logo \"" + logo + "\" names no plain PNG file");
            // Compose returns a new canvas for each vendor, so the inset is never drawn into the
            // shared badge. A vendor without products keeps the bare badge.
            auto picture = Compose({badge}, LOGO);
            if (const auto found = firstPicture.find(id); found != firstPicture.end()) {
                // The product inset in the badge, at 70 % of its side, centred.
                PixelView view(found->second, true);
                // k is 0.7 * 128 / 512 = 0.175, which makes the inset 89.6 pixels wide. With a
                // margin of 19.2 on both sides that adds up to 128.
                const double k = 0.7 * LOGO / LARGE;
                picture->draw(view,
                              DisplayMatrix::Translation(0.15 * LOGO, 0.15 * LOGO) *
                                  DisplayMatrix::Scaling(k, k),
                              nullptr, true);
            }
            std::string png;
            if (!picture->encodePng(png, error)) throw ContentError(vendorsXml, 1, "", error);
            WriteFile(out / "img" / "vendor" / ("vendor" + id) / logo, png);
        }
    } catch (const ContentError& e) {
        // Pictures written before the fault stay on disk.
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace tulvane::content
