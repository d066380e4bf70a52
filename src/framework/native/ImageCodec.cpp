/*
 * Turns image bytes into bitmaps and bitmaps into PNG bytes. Decoding picks the format from the
 * leading bytes and reports unusable input as a GameError. JPEG goes through libjpeg, whose errors
 * leave by a long jump and become an exception after cleanup. Encoding has one core that returns
 * false with an error text, and a throwing form on top of it.
 */
#include "framework/native/ImageCodec.h"

// libjpeg's header needs these before it.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/debug/GameError.h"
#include "platform/runtime/PngCodec.h"

namespace tulvane {

namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G'};

bool StartsWith(std::string_view bytes, const unsigned char* magic, std::size_t size) {
    // Short or empty input does not match, and the loop below stays inside the data.
    if (bytes.size() < size) return false;
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) != magic[i]) return false;
    return true;
}

struct JpegFailure {
    // Must stay the first member: the error handler gets a pointer to the manager and casts it to
    // the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    // The libjpeg error exit must not return. The message is written before the jump because the
    // decoder then destroys the codec state.
    std::longjmp(failure->jump, 1);
}

std::mutex gEncodersMutex;
std::vector<std::thread::id> gEncoders;

// Called before an encoding is checked, so failed attempts count too. The lock is needed because
// encodings may run on several threads.
void NoteEncoder() {
    std::lock_guard lock(gEncodersMutex);
    gEncoders.push_back(std::this_thread::get_id());
}

}  // namespace

std::shared_ptr<Bitmap> ImageCodec::Decode(std::string_view bytes) {
    static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (StartsWith(bytes, kPngSignature, sizeof kPngSignature)) return DecodePng(bytes);
    if (StartsWith(bytes, kJpeg, sizeof kJpeg)) return DecodeJpeg(bytes);
    throw GameError("Image data is neither PNG nor JPEG (" + std::to_string(bytes.size()) +
                    " bytes)");
}

std::shared_ptr<Bitmap> ImageCodec::DecodePng(std::string_view bytes) {
    platform::PngCodec::Image image;
    std::string error;
    if (!platform::PngCodec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), image, error)) {
        throw GameError("Unreadable PNG image: " + error);
    }
    return std::make_shared<Bitmap>(image.width, image.height, std::move(image.rgba));
}

std::shared_ptr<Bitmap> ImageCodec::DecodeJpeg(std::string_view bytes) {
    // Zeroed at the start, since an error during creation already jumps to the branch that
    // destroys it.
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    // Made before the jump point and not reassigned after it, so that its value is
    // still good when a decoding error jumps back.
    const auto rgba = std::make_unique<std::vector<std::uint8_t>>();
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        throw GameError(std::string("Unreadable JPEG image: ") + failure.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The header alone must not make us allocate gigabytes: image bytes come from the
    // network.
    if (!platform::PngCodec::WithinLimits(info.image_width, info.image_height)) {
        const std::string size =
            std::to_string(info.image_width) + "x" + std::to_string(info.image_height);
        jpeg_destroy_decompress(&info);
        throw GameError("Unreadable JPEG image: " + size + " is too large");
    }
    // Set between reading the header, which chooses a default, and the start, which fixes the
    // output. Each pixel then takes four bytes, as a bitmap needs.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is valid once decompression has started. A width of 3 gives 12 bytes a row,
    // so row 2 begins at byte 24.
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    rgba->resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgba->data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    // Released before the bitmap is made, since an exception from there would skip it.
    jpeg_destroy_decompress(&info);
    return std::make_shared<Bitmap>(width, height, std::move(*rgba));
}

std::string ImageCodec::EncodePng(const Bitmap& bitmap) {
    std::string out, error;
    if (!EncodePng(bitmap, out, error)) throw GameError(error);
    return out;
}

bool ImageCodec::EncodePng(const Bitmap& bitmap, std::string& out, std::string& error) {
    NoteEncoder();
    // A disposed bitmap keeps its size but has no pixels: 2 by 2 would need 16 bytes and has none.
    if (bitmap.disposed()) {
        error = "Cannot encode a disposed bitmap";
        return false;
    }
    if (!platform::PngCodec::Encode(bitmap.width(), bitmap.height(), bitmap.pixels(), out, error)) {
        error = "Could not encode PNG: " + error;
        return false;
    }
    return true;
}

std::vector<std::thread::id> ImageCodec::EncodersForTests() {
    std::lock_guard lock(gEncodersMutex);
    return gEncoders;
}

void ImageCodec::ResetForTests() {
    std::lock_guard lock(gEncodersMutex);
    gEncoders.clear();
}

}  // namespace tulvane
