/*
 * Connects the graphics registries' asset hooks to the asset manager. Install() hands over a set
 * of functions, and each fetches the manager when it is called instead of keeping a reference.
 * Load queues a file with the loader that suits its kind, and Find later turns the stored asset
 * into a bitmap or bytes.
 */
#include "framework/graphics/renderer/pexa/AssetGraphicsSource.h"

#include <pugixml.hpp>

#include <memory>
#include <sstream>

#include "framework/comm/AssetManager.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"

namespace tulvane {

namespace {

void Load(const std::string& key, const std::string& url, GraphicsAssetSource::Kind kind,
          GraphicsAssetSource::Arrived arrived, bool start) {
    auto& assets = AssetManager::Get();
    const std::string& loader =
        kind == GraphicsAssetSource::Kind::Image    ? AssetManager::LOADER_IMAGE
        : kind == GraphicsAssetSource::Kind::Binary ? AssetManager::LOADER_BINARY
                                                    : AssetManager::LOADER_TEXT;
    // The manager's callback is given no arguments here, so the key is captured by value and
    // passed on to arrived.
    assets.loadAsset(key, url, Callback([arrived, key] { arrived(key); }), -1, true, 10, loader);
    // Without start the file only waits in the queue, which lets a caller add several before
    // starting it.
    if (start) assets.start();
}

GraphicsAssetSource::Content Find(const std::string& key) {
    GraphicsAssetSource::Content content;
    const AssetContent asset = AssetManager::Get().getAsset(key);
    // A disposed bitmap is passed over and the other forms are tried; if none is there, the
    // content goes back with neither field set.
    if (const auto& bitmap = asset.bitmap(); bitmap && !bitmap->disposed()) {
        content.bitmap = std::make_shared<const platform::gpu::GpuBitmap>(
            platform::gpu::GpuBitmap::FromStraightRgba(bitmap->width(), bitmap->height(),
                                                       bitmap->pixels()));
    } else if (const auto& bytes = asset.bytes()) {
        content.bytes = bytes;
    } else if (const auto& xml = asset.xml()) {
        // A description stored as a parsed document is written back to text, since content carries
        // only a bitmap or bytes. format_raw adds no indentation or line breaks.
        std::ostringstream text;
        xml->save(text, "", pugi::format_raw);
        content.bytes = std::make_shared<const std::string>(text.str());
    }
    return content;
}

}  // namespace

void AssetGraphicsSource::Install() {
    // The hooks are matched by position, so their order here must follow that of the Hooks
    // members.
    GraphicsAssetSource::Install(GraphicsAssetSource::Hooks{
        Load, Find, [](const std::string& key) { AssetManager::Get().unloadAsset(key); },
        [](const std::string& key) { return AssetManager::Get().getAssetUrlFromKey(key); },
        [](const std::string& key) { return AssetManager::Get().shouldCacheForAsset(key); },
        [](const std::string& key, std::shared_ptr<std::string> bytes) {
            AssetManager::Get().loadEmbeddedAsset(key, AssetContent::Bytes(std::move(bytes)));
        }});
}

}  // namespace tulvane
