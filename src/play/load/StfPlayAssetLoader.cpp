/*
 * Turns a visit's load requests into calls to StfManager for packages and AssetManager for
 * thumbnails, wrapping each plain function in a Callback. A thumbnail that can't be requested
 * still reports done, because the caller has already counted it.
 */
#include "play/load/StfPlayAssetLoader.h"

#include <utility>

#include "data/GameSessionData.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/comm/AssetManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"

namespace tulvane {

void StfPlayAssetLoader::loadPackage(const std::string& key, const std::string& url,
                                     std::function<void()> done) {
    StfManager::Get().loadStf(key, url, Callback([done = std::move(done)] { done(); }));
}

void StfPlayAssetLoader::loadThumbnail(const std::string& product, std::function<void()> done) {
    const auto item = ItemStaticDataObject::Get(product);
    // An unknown product must call back too: PlayLoadStateAssets raised its count before this
    // call, and a plain return would leave that load incomplete for good.
    if (!item) return done();
    const std::string thumb = item->thumbPath();
    // A path refused by the catalogue's url rules is "": nothing to load.
    if (thumb.empty()) return done();
    const std::string loaderType = GameSessionData::Get().shouldUseEchoImage() ? "image" : "";
    AssetManager::Get().loadAsset(thumb, thumb, Callback([done = std::move(done)] { done(); }), -1,
                                  false, 10, loaderType);
}

void StfPlayAssetLoader::start() {
    AssetManager::Get().start();
}

double StfPlayAssetLoader::progress() {
    return AssetManager::Get().progress();
}

}  // namespace tulvane
