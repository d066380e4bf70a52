#pragma once

#include <functional>
#include <string>

#include "framework/comm/AssetContent.h"

namespace tulvane {

// The local cache behind the asset manager: where a file lies on the device, whether
// a device copy is stale, and the writing of every loaded file. Urls are asset urls as
// the asset manager got them. Addresses are file addresses ("storage:..." or
// "bundle:...") that the loader reads; "" means none.
class ILocalCache {
public:
    virtual ~ILocalCache() = default;

    virtual void reset() = 0;
    virtual void init(std::function<void()> callback) = 0;
    virtual std::string getCachedAssetPath(const std::string& url) const = 0;
    virtual bool cachedAssetExists(const std::string& url) const = 0;
    virtual std::string getPackagedAssetPath(const std::string& url) const = 0;
    virtual bool packagedAssetExists(const std::string& url) const = 0;
    virtual bool isValidHash(const std::string& url, const std::string& hash) const = 0;
    // Whether isValidHash reads the hash for that url: when it does not, the hash of the
    // file (a pass over all its bytes) need not be computed.
    virtual bool checksHash(const std::string& url) const {
        (void)url;
        return true;
    }
    virtual bool shouldUpdateCachedAsset(const std::string& url) const = 0;
    virtual bool shouldUseCacheForAsset(const std::string& url) const = 0;
    virtual bool assetQueuedForCache(const std::string& url) const = 0;
    // `format` is "binary", "image" or "text".
    virtual void cacheFile(const std::string& key, const std::string& url, const AssetContent& data,
                           const std::string& format) = 0;
    virtual void queueCacheFile(const std::string& key, const std::string& url,
                                const AssetContent& data, const std::string& format) = 0;
    virtual void cacheAllQueuedFiles() = 0;
    virtual void pauseCacheQueue(bool pause) = 0;
    virtual bool isReady() const = 0;
};

}  // namespace tulvane
