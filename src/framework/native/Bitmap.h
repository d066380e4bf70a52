#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tulvane {

// Decoded pixels: RGBA, 8 bits a channel, rows top first, not premultiplied. A loaded
// image is held as one; whoever makes a texture of it may dispose of its pixels, so a
// holder that still needs them takes a clone first.
class Bitmap {
public:
    Bitmap(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool disposed() const { return disposed_; }

    std::shared_ptr<Bitmap> clone() const;
    // Frees the pixels; the size stays.
    void dispose();

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    bool disposed_ = false;
};

}  // namespace tulvane
