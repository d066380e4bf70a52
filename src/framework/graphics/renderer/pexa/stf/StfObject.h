#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuBitmap.h"

namespace tulvane {

// One loaded package: its symbol definitions by name and its atlases by image path,
// which are also filed in the atlas registry while the package lives.
class StfObject {
public:
    using AtlasPtr = std::shared_ptr<platform::gpu::GpuAtlas>;
    using Definition = std::shared_ptr<const std::string>;

    explicit StfObject(bool useMipMaps = false) : mUseMipMaps(useMipMaps) {}
    StfObject(const StfObject&) = delete;
    StfObject& operator=(const StfObject&) = delete;

    // A later definition of the same name replaces the earlier; ignored once disposed.
    void addSymbolDefinition(const std::string& name, Definition document);
    // Null for a missing or freed definition.
    Definition getSymbolDefinition(const std::string& name) const;
    // Frees the definition; nothing for a missing or freed one.
    void disposeSymbolDefinition(const std::string& name);

    // Registers an image decode of the atlas description; returns its id.
    int preparePNGTextureAtlas(std::string description);
    // The decode's end: makes the texture and the atlas and files them, unless the
    // package was disposed meanwhile. False, with the reason, when nothing was filed.
    bool completePNGTextureAtlas(int decodeId, platform::gpu::GpuBitmap bitmap, std::string& error);

    // Takes every atlas of the package out of the atlas registry (only where the
    // registry still holds that one) and releases it, forgets pending decodes and
    // frees every definition.
    void dispose();
    bool isDisposed() const { return mDisposed; }
    bool useMipMaps() const { return mUseMipMaps; }
    const std::map<std::string, AtlasPtr>& atlases() const { return mAtlii; }

private:
    std::map<std::string, Definition> mDefinitions;
    std::map<std::string, AtlasPtr> mAtlii;
    std::map<int, std::string> mLoaderToAtlasXmlMap;
    int mNextDecode = 0;
    bool mUseMipMaps;
    bool mDisposed = false;
};

}  // namespace tulvane
