/*
 * Holds what one package provides and keeps the atlas registry in step with it. An atlas arrives
 * in two steps: its description is stored under a decode id, and the finished bitmap later picks
 * it up by that id. Disposal is final: afterwards new definitions and finished decodes are turned
 * away.
 */
#include "framework/graphics/renderer/pexa/stf/StfObject.h"

#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane {

void StfObject::addSymbolDefinition(const std::string& name, Definition document) {
    if (mDisposed) return;
    mDefinitions[name] = std::move(document);
}

StfObject::Definition StfObject::getSymbolDefinition(const std::string& name) const {
    const auto it = mDefinitions.find(name);
    return it == mDefinitions.end() ? nullptr : it->second;
}

void StfObject::disposeSymbolDefinition(const std::string& name) {
    const auto it = mDefinitions.find(name);
    // Only the pointer is cleared, so the name stays in the map with null. A caller that already
    // holds the document keeps it.
    if (it != mDefinitions.end()) it->second.reset();
}

int StfObject::preparePNGTextureAtlas(std::string description) {
    const int id = ++mNextDecode;
    mLoaderToAtlasXmlMap[id] = std::move(description);
    return id;
}

bool StfObject::completePNGTextureAtlas(int decodeId, platform::gpu::GpuBitmap bitmap,
                                        std::string& error) {
    const auto pending = mLoaderToAtlasXmlMap.find(decodeId);
    if (mDisposed || pending == mLoaderToAtlasXmlMap.end()) {
        error = "the package was unloaded";
        return false;
    }
    const std::string description = std::move(pending->second);
    mLoaderToAtlasXmlMap.erase(pending);
    // `error` is left as it came in, so the decoder's own reason reaches the caller.
    if (bitmap.empty()) return false;
    // Mipmaps are not made: the renderer samples linearly at every scale.
    auto atlas = platform::gpu::GpuAtlas::Parse(
        description, platform::gpu::GpuTexture::FromBitmap(std::move(bitmap)), error);
    if (!atlas) return false;
    const std::string path = atlas->imagePath();
    // Two images may name the same path; the earlier atlas is taken out of the registry before the
    // later one is filed in its place.
    if (auto old = mAtlii.find(path); old != mAtlii.end())
        AtlasManager::RemoveOwnTextureAtlas(path, old->second);
    mAtlii[path] = atlas;
    AtlasManager::AddTextureAtlas(path, atlas);
    return true;
}

void StfObject::dispose() {
    if (mDisposed) return;
    // Must run before mAtlii is cleared, since the registry is given both the path and the atlas
    // to remove.
    for (const auto& [path, atlas] : mAtlii) AtlasManager::RemoveOwnTextureAtlas(path, atlas);
    mAtlii.clear();
    mLoaderToAtlasXmlMap.clear();
    mDefinitions.clear();
    mDisposed = true;
}

}  // namespace tulvane
