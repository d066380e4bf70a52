#pragma once

#include <string>

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// One call of AssetManager::loadAsset, with where the file is to come from; kept
// whole so that a retry makes the same request again.
struct AssetRequest {
    std::string key;
    std::string assetUrl;
    Callback onComplete;
    int fileWeight = -1;
    bool appendVersion = true;
    // Carried along; it does not change the order of loading.
    int priority = 10;
    std::string loaderType;
    std::string assetType;
    // Hand the loaded file to the local cache.
    bool cacheFile = false;
    // AssetManager::ASSET_LOCATION_CACHE, ASSET_LOCATION_BUNDLE, or "" for the content
    // server.
    std::string location;
};

}  // namespace tulvane
