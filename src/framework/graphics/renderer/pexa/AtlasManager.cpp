/*
 * Keeps texture atlases in one map by key and builds them from an image and a description. Loading
 * waits for both files, then Build() parses them and files the result through AddTextureAtlas().
 * Removal comes in two forms, one by key alone and one that also checks which atlas is filed
 * there.
 */
#include "framework/graphics/renderer/pexa/AtlasManager.h"

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/PairedArrival.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "platform/gpu/GpuFontRegistry.h"

namespace tulvane {

std::map<std::string, AtlasManager::AtlasPtr>& AtlasManager::Atlases() {
    static std::map<std::string, AtlasPtr> atlases;
    return atlases;
}

void AtlasManager::ResetForTests() {
    Atlases().clear();
}

void AtlasManager::LoadTextureAtlas(const std::string& key, const std::string& imgPath,
                                    const std::string& xmlPath, Callback allLoadedCallback) {
    // Captured by value, because the files can arrive after the caller's strings are gone.
    PairedArrival::Load(imgPath, xmlPath, [=] { Build(key, imgPath, xmlPath, allLoadedCallback); });
}

void AtlasManager::Build(const std::string& key, const std::string& imgPath,
                         const std::string& xmlPath, const Callback& allLoadedCallback) {
    PairedArrival::BuildThenCallBack(
        key,
        [&] {
            std::string xml, error;
            // Take also fills xml; without a texture nothing is parsed or filed.
            auto texture = PairedArrival::Take("Texture atlas", key, imgPath, xmlPath, xml);
            if (texture) {
                if (auto atlas = platform::gpu::GpuAtlas::Parse(xml, texture, error)) {
                    AddTextureAtlas(key, std::move(atlas));
                } else {
                    Debug::Error("Texture atlas " + key + " not built from " + xmlPath + ": " +
                                 error);
                }
            }
        },
        allLoadedCallback);
}

void AtlasManager::AddTextureAtlas(const std::string& key, AtlasPtr atlas) {
    // Offered before the move below, which leaves atlas empty.
    platform::gpu::GpuFontRegistry::OfferPages(atlas);
    Atlases()[key] = std::move(atlas);
}

void AtlasManager::RemoveTextureAtlas(const std::string& key) {
    auto it = Atlases().find(key);
    if (it == Atlases().end()) return;
    // A null atlas can be filed, hence the check. Holders of other pointers to the atlas keep the
    // object, but in its released state.
    if (it->second) it->second->release();
    Atlases().erase(it);
}

void AtlasManager::RemoveOwnTextureAtlas(const std::string& key, const AtlasPtr& atlas) {
    if (!atlas) return;
    auto it = Atlases().find(key);
    // Compares pointers, not contents. If a second atlas was filed over the first under one key,
    // removing the first leaves the entry in place and still releases the first below.
    if (it != Atlases().end() && it->second == atlas) Atlases().erase(it);
    atlas->release();
}

AtlasManager::AtlasPtr AtlasManager::GetTextureAtlas(const std::string& key) {
    auto it = Atlases().find(key);
    return it == Atlases().end() ? nullptr : it->second;
}

}  // namespace tulvane
