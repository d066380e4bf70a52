#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/native/Bitmap.h"

namespace tulvane {

// PNG and JPEG files to bitmaps, and bitmaps to PNG files.
class ImageCodec {
public:
    // Throws GameError naming the problem when the bytes are no PNG or JPEG image.
    static std::shared_ptr<Bitmap> Decode(std::string_view bytes);
    // Throws GameError for a disposed bitmap.
    static std::string EncodePng(const Bitmap& bitmap);
    // The same without an exception, for any thread (a GameError records the main
    // program's call stack): false, with the reason in `error`.
    static bool EncodePng(const Bitmap& bitmap, std::string& out, std::string& error);

    // The thread of each PNG encoding since the last reset, oldest first: tests check
    // where encoding happens.
    static std::vector<std::thread::id> EncodersForTests();
    static void ResetForTests();

private:
    static std::shared_ptr<Bitmap> DecodePng(std::string_view bytes);
    static std::shared_ptr<Bitmap> DecodeJpeg(std::string_view bytes);
};

}  // namespace tulvane
