/*
 * Builds a PNG in memory over several frames. Both entry points only choose a pixel source and a
 * size, then share start(), which writes the signature and header and registers the frame
 * listener. The nonzero listener id is what encoding() reports, so a second start is refused until
 * the last row is done. Frames append raw rows to IDAT, and finish() then deflates them in one
 * call, closes the file and emits complete.
 */
#include "framework/graphics/PNGEncoderAsync.h"

#include <zlib.h>

namespace tulvane {

namespace {

// Appends the value high byte first, the order PNG uses for lengths, sizes and checksums: 13
// becomes 00 00 00 0D.
void Word(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

}  // namespace

PNGEncoderAsync::PNGEncoderAsync() {
    // Each entry is its index after eight steps of the bit-reversed CRC-32 polynomial, which lets
    // crc() take a whole byte per lookup. For n = 128, seven shifts leave 1 and the eighth gives
    // 0xEDB88320.
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
}

PNGEncoderAsync::~PNGEncoderAsync() {
    // The listener captures this, so it must not outlive the encoder when an image is abandoned
    // halfway.
    if (frameListener_) frameSource_.removeFrameListener(frameListener_);
}

std::uint32_t PNGEncoderAsync::crc(const std::string& bytes, std::size_t from) const {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = crcTable[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool PNGEncoderAsync::encode(std::shared_ptr<const platform::display::PixelData> bitmapData) {
    if (!bitmapData || bitmapData->disposed() || encoding()) return false;
    sourceBitmapData = std::move(bitmapData);
    sourceByteArray.reset();
    transparent = sourceBitmapData->transparent();
    width = sourceBitmapData->width();
    height = sourceBitmapData->height();
    start();
    return true;
}

bool PNGEncoderAsync::encodeByteArray(std::shared_ptr<const std::string> byteArray, int w, int h,
                                      bool isTransparent) {
    if (!byteArray || w < 1 || h < 1 || encoding()) return false;
    // Dividing instead of multiplying w by h keeps large sizes from overflowing. A 3 x 2 image
    // needs 24 bytes: 24 / 4 / 3 = 2 passes, while 23 gives 1 and is refused.
    if (byteArray->size() / 4 / static_cast<std::size_t>(w) < static_cast<std::size_t>(h))
        return false;
    sourceByteArray = std::move(byteArray);
    sourceBitmapData.reset();
    transparent = isTransparent;
    width = w;
    height = h;
    start();
    return true;
}

void PNGEncoderAsync::chunk(const char* type, const std::string& data) {
    Word(_png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts here, after the
    // length word.
    const std::size_t from = _png.size();
    _png.append(type, 4);
    _png += data;
    Word(_png, crc(_png, from));
}

void PNGEncoderAsync::start() {
    _png.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Word(header, static_cast<std::uint32_t>(width));
    Word(header, static_cast<std::uint32_t>(height));
    header += '\x08';        // bit depth
    header += '\x06';        // red, green, blue, alpha
    header.append(3, '\0');  // compression, filter, interlace
    chunk("IHDR", header);
    IDAT.clear();
    // One filter byte and four bytes a pixel for each row: 2 wide and 3 high takes 3 * (1 + 8) =
    // 27 bytes.
    IDAT.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
    y = 0;
    frameListener_ = frameSource_.addFrameListener([this] { onFrame(); });
}

void PNGEncoderAsync::onFrame() {
    for (int i = 0; i < ROWS_PER_FRAME && y < height; ++i) {
        writeRow();
        // Counted before the signal, so a listener that reads progress() sees the row just written
        // included.
        ++y;
        progressEvent.emit();
    }
    // The listener goes before finish() so that encoding() is already false when complete is
    // emitted. Twelve rows take three frames of 5, 5 and 2, and the third one finishes.
    if (y >= height && frameListener_) {
        frameSource_.removeFrameListener(frameListener_);
        frameListener_ = 0;
        finish();
    }
}

void PNGEncoderAsync::writeRow() {
    // Every PNG row begins with its filter type; 0 means unfiltered.
    IDAT += '\0';
    for (int x = 0; x < width; ++x) {
        std::uint32_t argb;
        if (sourceBitmapData) {
            argb = sourceBitmapData->getPixel32(x, y);
        } else {
            const auto* p = reinterpret_cast<const unsigned char*>(sourceByteArray->data()) +
                            (static_cast<std::size_t>(y) * width + x) * 4;
            argb = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                   std::uint32_t{p[2]} << 8 | p[3];
        }
        // PNG wants alpha last, so 0x80FF0000 is written as FF 00 00 80, or with FF as its last
        // byte when the source is not transparent.
        IDAT += static_cast<char>(argb >> 16);
        IDAT += static_cast<char>(argb >> 8);
        IDAT += static_cast<char>(argb);
        IDAT += static_cast<char>(transparent ? argb >> 24 : 0xFF);
    }
}

void PNGEncoderAsync::finish() {
    // compressBound gives the worst-case length, and compress2 replaces size with the length used,
    // to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(IDAT.size()));
    std::string compressed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
              reinterpret_cast<const Bytef*>(IDAT.data()), static_cast<uLong>(IDAT.size()),
              Z_DEFAULT_COMPRESSION);
    compressed.resize(size);
    chunk("IDAT", compressed);
    chunk("IEND", std::string());
    IDAT.clear();
    IDAT.shrink_to_fit();
    sourceBitmapData.reset();
    sourceByteArray.reset();
    complete.emit();
}

}  // namespace tulvane
