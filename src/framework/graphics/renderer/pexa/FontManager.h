#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/renderer/pexa/RegisteredBitmapFont.h"
#include "platform/gpu/GpuBitmap.h"

namespace tulvane {

// Bitmap fonts by face name and size. Each font is registered with the text fields
// under its key; a face's fonts are kept largest first.
class FontManager {
public:
    // As AtlasManager::LoadTextureAtlas, building a bitmap font from the texture and
    // its font description.
    static void LoadBitmapFont(const std::string& key, const std::string& imgPath,
                               const std::string& xmlPath, Callback allLoadedCallback = Callback());
    // A font from an image and a description already in memory; its texture is not
    // filed in the texture registry. False (with an error report) when the
    // description does not parse.
    static bool LoadEmbededBitmapFont(const std::string& key,
                                      const platform::gpu::GpuBitmap& fontImage,
                                      const std::string& fontXml);
    // Files the font under its face and registers it under `key`. A font added again
    // under a key already filed replaces that record.
    static void AddFont(const std::string& key,
                        const std::shared_ptr<platform::gpu::GpuBitmapFont>& font);

    // The face's first font of exactly that size; nothing otherwise (no nearest size).
    static std::optional<RegisteredBitmapFont> GetBestFont(const std::string& fontName,
                                                           double size);
    // That font's key, or the face name itself.
    static std::string GetBestFontName(const std::string& fontName, double size);
    static std::vector<RegisteredBitmapFont> FontsOf(const std::string& fontName);

    static void ResetForTests();

private:
    static std::map<std::string, std::vector<RegisteredBitmapFont>>& Fonts();
    static void Build(const std::string& key, const std::string& imgPath,
                      const std::string& xmlPath, const Callback& allLoadedCallback);
};

}  // namespace tulvane
