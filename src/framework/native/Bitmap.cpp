#include "framework/native/Bitmap.h"

#include <stdexcept>
#include <utility>

namespace tulvane {

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw std::invalid_argument("Bitmap: pixel count does not match the size");
}

std::shared_ptr<Bitmap> Bitmap::clone() const {
    // A disposed bitmap has given its pixels back: the copy is as disposed as it is,
    // not a size check that fails.
    return std::make_shared<Bitmap>(*this);
}

void Bitmap::dispose() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    disposed_ = true;
}

}  // namespace tulvane
