#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/core/utils/functionUtil/Callback.h"
#include "platform/gpu/GpuAtlas.h"

namespace tulvane {

// Texture atlases by key: those of asset packages under their image paths, those of
// the asset list under their ids.
class AtlasManager {
public:
    using AtlasPtr = std::shared_ptr<platform::gpu::GpuAtlas>;

    // Asks the asset source for the image and the description, each under its own
    // path as key; once both have arrived (in either order) the atlas is built from
    // the texture registry's texture of the image, filed under `key`, the description
    // is dropped from the source, and `allLoadedCallback(key)` runs. An image over the
    // texture size cap, a missing image or a description that does not parse is an
    // error report: nothing is filed, and the callback still runs so that the loading
    // that waits for it goes on (in developer mode the report's exception follows the
    // callback). The files wait for the caller to start the asset manager's queue.
    static void LoadTextureAtlas(const std::string& key, const std::string& imgPath,
                                 const std::string& xmlPath,
                                 Callback allLoadedCallback = Callback());
    // Replaces whatever was filed under the key, without releasing it.
    static void AddTextureAtlas(const std::string& key, AtlasPtr atlas);
    // Releases the atlas (and its texture) and forgets it; nothing for an unknown key.
    static void RemoveTextureAtlas(const std::string& key);
    // Forgets the key only while `atlas` is what is filed under it, and releases only
    // `atlas`: an owner of an atlas filed over by another of the same key (two packages
    // sharing an image path) then cannot release the other's texture.
    static void RemoveOwnTextureAtlas(const std::string& key, const AtlasPtr& atlas);
    static AtlasPtr GetTextureAtlas(const std::string& key);

    static void ResetForTests();

private:
    static std::map<std::string, AtlasPtr>& Atlases();
    static void Build(const std::string& key, const std::string& imgPath,
                      const std::string& xmlPath, const Callback& allLoadedCallback);
};

}  // namespace tulvane
