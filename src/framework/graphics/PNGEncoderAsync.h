#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/PixelData.h"
#include "platform/display/VectorShape.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// Turns pixels into the bytes of a PNG file without holding up a frame: five rows
// each frame of the runtime's display list, then, in the frame of the last row, the
// whole image data compressed once as the file's one "IDAT" chunk. Eight-bit RGBA,
// rows unfiltered. One encoder serves one image.
//
// A start without rows to write (a height or width of 0, or a byte source shorter
// than the size needs) is refused: it returns false and nothing is dispatched.
class PNGEncoderAsync {
public:
    PNGEncoderAsync();
    ~PNGEncoderAsync();
    PNGEncoderAsync(const PNGEncoderAsync&) = delete;
    PNGEncoderAsync& operator=(const PNGEncoderAsync&) = delete;

    const std::string& contentType() const { return CONTENT_TYPE; }
    // The encoder keeps the pixels alive until it completes.
    bool encode(std::shared_ptr<const platform::display::PixelData> bitmapData);
    // Raw pixels: one big-endian word a pixel, alpha, red, green, blue, rows top first.
    bool encodeByteArray(std::shared_ptr<const std::string> byteArray, int width, int height,
                         bool transparent = true);

    // After each row written.
    platform::Signal<> progressEvent;
    // After the last row, once `png` is complete.
    platform::Signal<> complete;

    const std::string& png() const { return _png; }
    double progress() const { return height > 0 ? static_cast<double>(y) / height : 0; }
    bool encoding() const { return frameListener_ != 0; }

    static constexpr int ROWS_PER_FRAME = 5;
    // The CRC of the PNG format over the bytes, with this encoder's table.
    std::uint32_t crc(const std::string& bytes, std::size_t from = 0) const;

private:
    static inline const std::string CONTENT_TYPE = "image/png";

    void start();
    void onFrame();
    void writeRow();
    void finish();
    void chunk(const char* type, const std::string& data);

    std::array<std::uint32_t, 256> crcTable{};
    std::string IDAT;
    std::shared_ptr<const platform::display::PixelData> sourceBitmapData;
    std::shared_ptr<const std::string> sourceByteArray;
    bool transparent = true;
    int width = 0, height = 0;
    int y = 0;
    std::string _png;
    // Only the source of the display list's frames.
    platform::display::VectorShape frameSource_;
    platform::display::DisplayNode::ListenerId frameListener_ = 0;
};

}  // namespace tulvane
