/*
 * Keeps bitmap fonts in lists by face name and mirrors each one in the platform's font registry
 * under its key. Fonts come from a pair of loaded files or from memory, and both ways end in
 * AddFont(), which keeps the lists ordered and the keys unique. Lookups go by face and exact size
 * and yield the key under which the font was registered.
 */
#include "framework/graphics/renderer/pexa/FontManager.h"

#include <algorithm>

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/PairedArrival.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "platform/gpu/GpuFontRegistry.h"

namespace tulvane {

using platform::gpu::GpuBitmapFont;

std::map<std::string, std::vector<RegisteredBitmapFont>>& FontManager::Fonts() {
    static std::map<std::string, std::vector<RegisteredBitmapFont>> fonts;
    return fonts;
}

void FontManager::ResetForTests() {
    // The registry holds its own entries, so each key is unregistered while the records that name
    // it still exist.
    for (const auto& [face, records] : Fonts())
        for (const auto& record : records) platform::gpu::GpuFontRegistry::Unregister(record.key);
    Fonts().clear();
}

void FontManager::LoadBitmapFont(const std::string& key, const std::string& imgPath,
                                 const std::string& xmlPath, Callback allLoadedCallback) {
    // Captured by value, because Build() can run after the caller's strings are gone.
    PairedArrival::Load(imgPath, xmlPath, [=] { Build(key, imgPath, xmlPath, allLoadedCallback); });
}

void FontManager::Build(const std::string& key, const std::string& imgPath,
                        const std::string& xmlPath, const Callback& allLoadedCallback) {
    PairedArrival::BuildThenCallBack(
        key,
        [&] {
            std::string xml, error;
            // Take also fills xml; without a texture no font is parsed or added.
            auto texture = PairedArrival::Take("Bitmap font", key, imgPath, xmlPath, xml);
            if (texture) {
                if (auto font = GpuBitmapFont::Parse(xml, texture, error)) {
                    AddFont(key, font);
                } else {
                    Debug::Error("Bitmap font " + key + " not built from " + xmlPath + ": " +
                                 error);
                }
            }
        },
        allLoadedCallback);
}

bool FontManager::LoadEmbededBitmapFont(const std::string& key,
                                        const platform::gpu::GpuBitmap& fontImage,
                                        const std::string& fontXml) {
    std::string error;
    // The texture is made from the image directly, with no wait for files, so the result is known
    // on return.
    auto font =
        GpuBitmapFont::Parse(fontXml, platform::gpu::GpuTexture::FromBitmap(fontImage), error);
    if (!font) {
        Debug::Error("Bitmap font " + key + " not built: " + error);
        return false;
    }
    AddFont(key, font);
    return true;
}

// A key is unique across all faces, not just within one. The old record is looked for in every
// list because the new font may name another face: a key first filed under face A and added again
// with face B leaves A's list and appears only in B's.
void FontManager::AddFont(const std::string& key, const std::shared_ptr<GpuBitmapFont>& font) {
    if (!font) return;
    // Loading the same key again (the restart loads the asset list again) replaces it.
    for (auto& [face, records] : Fonts())
        std::erase_if(records, [&](const RegisteredBitmapFont& r) { return r.key == key; });
    auto& records = Fonts()[font->face()];
    records.push_back({font, key});
    // Largest first: adding 18 to 24 and 12 gives 24, 18, 12. The sort is stable, so of two fonts
    // with equal size the one added earlier stays ahead and is the one GetBestFont() returns.
    std::stable_sort(records.begin(), records.end(),
                     [](const RegisteredBitmapFont& a, const RegisteredBitmapFont& b) {
                         return a.font->size() > b.font->size();
                     });
    platform::gpu::GpuFontRegistry::Register(key, font);
}

std::optional<RegisteredBitmapFont> FontManager::GetBestFont(const std::string& fontName,
                                                             double size) {
    // find() instead of operator[], so that asking for an unknown face does not leave an empty
    // list behind.
    auto it = Fonts().find(fontName);
    if (it == Fonts().end()) return std::nullopt;
    for (const auto& record : it->second)
        if (record.font->size() == size) return record;
    return std::nullopt;
}

std::string FontManager::GetBestFontName(const std::string& fontName, double size) {
    const auto best = GetBestFont(fontName, size);
    return best ? best->key : fontName;
}

std::vector<RegisteredBitmapFont> FontManager::FontsOf(const std::string& fontName) {
    auto it = Fonts().find(fontName);
    // A copy, so the caller's list is not affected by fonts added or replaced later, though the
    // fonts themselves are shared.
    return it == Fonts().end() ? std::vector<RegisteredBitmapFont>() : it->second;
}

}  // namespace tulvane
