#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/comm/CacheManifest.h"
#include "framework/comm/ILocalCache.h"
#include "platform/runtime/Timers.h"

namespace tulvane {

// The device asset cache: copies of loaded files in the storage folder at their
// content-relative paths (see CachePath), a local manifest of what it holds, and the
// content server's manifest for the screen class, which says which copies are stale.
//
// Writes go through a queue that a per-second callback of the game loop drains, at
// most NUM_SIMULTANEOUS_CACHE_WRITES at a time; the local manifest is rewritten by a
// repeating timer when something was written, and at once at reset and whenever
// writeManifestNow is called. A write that fails gives its place back; a local
// manifest that does not parse counts as empty and is replaced.
//
// Completions hold it weakly: make it with std::make_shared.
class MobileCache final : public ILocalCache, public std::enable_shared_from_this<MobileCache> {
public:
    static inline const std::string LOCAL_MANIFEST_PATH = "manifests/MobileCacheManifest.xml";
    static inline const std::string REMOTE_MANIFEST_PATH_LOW =
        "manifests/MobileCacheManifestLow.xml";
    static inline const std::string REMOTE_MANIFEST_PATH_HIGH =
        "manifests/MobileCacheManifestHigh.xml";
    static constexpr int LOCAL_MANIFEST_WRITE_FREQUENCY = 10000;
    static constexpr int NUM_SIMULTANEOUS_CACHE_WRITES = 2;
    static constexpr int MAX_REMOTE_ATTEMPTS = 5;

    MobileCache();
    ~MobileCache() override;

    void reset() override;
    void init(std::function<void()> callback) override;
    std::string getCachedAssetPath(const std::string& url) const override;
    bool cachedAssetExists(const std::string& url) const override;
    std::string getPackagedAssetPath(const std::string& url) const override;
    bool packagedAssetExists(const std::string& url) const override;
    bool isValidHash(const std::string& url, const std::string& hash) const override;
    // Only a file that the server's manifest lists has its hash compared.
    bool checksHash(const std::string& url) const override;
    bool shouldUpdateCachedAsset(const std::string& url) const override;
    bool shouldUseCacheForAsset(const std::string& url) const override;
    bool assetQueuedForCache(const std::string& url) const override;
    void cacheFile(const std::string& key, const std::string& url, const AssetContent& data,
                   const std::string& format) override;
    void queueCacheFile(const std::string& key, const std::string& url, const AssetContent& data,
                        const std::string& format) override;
    void cacheAllQueuedFiles() override;
    // Stops the manifest timer; un-pausing starts it again.
    void pauseCacheQueue(bool pause) override;
    bool isReady() const override { return local_.has_value() && remote_.has_value(); }

    // The manifest timer's handler.
    void writeLocalManifest();
    // Writes the local manifest at once, synchronously, when it holds anything not yet
    // on disk: for when the program may end before the next tick (deactivation, the
    // program's end), and at reset. A copy whose write is still on its way is listed
    // without a hash, so that it counts as stale once the remote manifest lists it.
    void writeManifestNow();

    int writesInProgress() const { return writes_; }
    std::size_t queuedWrites() const { return queue_ ? queue_->size() : 0; }

private:
    struct Entry {
        std::string url;
        AssetContent data;
        std::string key;
        std::string format;
    };

    void trace(const std::string& text);
    void onLocalManifest(const std::string& text, std::uint64_t generation);
    void requestRemoteManifest();
    void onRemoteManifest(std::uint64_t generation);
    void checkReady();
    void pump();
    void writeNext();
    void write(Entry entry);
    void onWritten(const Entry& entry, std::uint64_t generation);
    // Notes a written file in the local manifest and frees the bytes of a package.
    void record(const Entry& entry);
    void onWriteFailed(const Entry& entry, std::uint64_t generation, const std::string& reason);
    // A write of this generation has ended: its place goes to the next queued entry.
    void writeEnded(const Entry& entry);
    std::string remoteManifestUrl() const;

    std::optional<CacheManifest::Entries> local_;
    std::optional<CacheManifest::Entries> remote_;
    std::optional<std::deque<Entry>> queue_;
    int writes_ = 0;
    // The paths of the writes in progress.
    std::multiset<std::string> writingPaths_;
    bool dirty_ = false;
    bool writing_ = false;
    int attempts_ = 0;
    std::function<void()> initCallback_;
    platform::RepeatingTimer timer_;
    // Moves on with every reset, so that completions of before it change nothing.
    std::uint64_t generation_ = 0;
};

}  // namespace tulvane
