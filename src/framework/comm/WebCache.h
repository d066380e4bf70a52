#pragma once

#include "framework/comm/ILocalCache.h"

namespace tulvane {

// The cache of builds without a device cache, and of the device until its boot sets
// one: keeps nothing, is never ready and accepts every digest.
class WebCache final : public ILocalCache {
public:
    void reset() override {}
    void init(std::function<void()> callback) override;
    std::string getCachedAssetPath(const std::string&) const override { return ""; }
    bool cachedAssetExists(const std::string&) const override { return false; }
    std::string getPackagedAssetPath(const std::string&) const override { return ""; }
    bool packagedAssetExists(const std::string&) const override { return false; }
    bool isValidHash(const std::string&, const std::string&) const override { return true; }
    bool checksHash(const std::string&) const override { return false; }
    bool shouldUpdateCachedAsset(const std::string&) const override { return false; }
    bool shouldUseCacheForAsset(const std::string&) const override { return false; }
    bool assetQueuedForCache(const std::string&) const override { return false; }
    void cacheFile(const std::string&, const std::string&, const AssetContent&,
                   const std::string&) override {}
    void queueCacheFile(const std::string&, const std::string&, const AssetContent&,
                        const std::string&) override {}
    void cacheAllQueuedFiles() override {}
    void pauseCacheQueue(bool) override {}
    bool isReady() const override { return false; }
};

}  // namespace tulvane
