#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvex/clipdata/ClipDocument.h"
#include "platform/display/PixelData.h"
#include "platform/gpu/GpuPicture.h"

namespace tulvane::orvex {

// One distinct captured picture, margin included: its pixels, their checksum, the
// region name (the first object captured with these pixels), the GPU pictures and the
// clip-data image objects that show it, and its place once packed.
class BitmapInfo {
public:
    // An image object of a document: the document and the object's index.
    using ImageRef = std::pair<std::shared_ptr<ClipDocument>, int>;

    std::shared_ptr<platform::display::PixelData> _bitmapData;
    std::uint32_t _crc = 0;
    std::string _name;
    // GPU pictures that take this picture's region when atlases are built in memory.
    std::vector<std::shared_ptr<platform::gpu::GpuPicture>> _imageList;
    std::vector<ImageRef> _xmlList;
    int _atlasX = 0, _atlasY = 0;
    int _atlasIndex = 0;

    int width() const { return _bitmapData ? _bitmapData->width() : 0; }
    int height() const { return _bitmapData ? _bitmapData->height() : 0; }
    long long area() const { return static_cast<long long>(width()) * height(); }
    void dispose();
};

}  // namespace tulvane::orvex
