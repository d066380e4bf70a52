#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/comm/AssetContent.h"
#include "framework/comm/AssetRequest.h"
#include "framework/comm/ILocalCache.h"
#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "platform/net/BulkLoader.h"

namespace tulvane {

// Keyed loading of every file that is not built into the program: data files, images,
// sounds, asset packages and raw data, from the device cache, the application bundle
// or the content server (under versioned names). Requests wait on one shared loader
// queue; each caller is called back with its key once the file is stored. Files from
// the bundle or the server are handed to the local cache to be written to the device.
//
// A file whose handling fails (its storing, or the caller's callback throws) or whose
// download fails is downloaded again once the current batch has completed, at most
// MAX_RETRIES times per key; then the failure is reported as an error, which sets the
// global error state, so a loading bar never waits for ever. Movies are never built
// from downloaded data: they load only as converted packages.
class AssetManager : public Singleton {
    TULVANE_SINGLETON(AssetManager, Singleton)

public:
    static inline const std::string ASSET_LOCATION_CACHE = "CACHE";
    static inline const std::string ASSET_LOCATION_BUNDLE = "MAIN BUNDLE";
    static constexpr int MAX_RETRIES = 5;

    // Loader kinds; without one the file's extension decides.
    static inline const std::string LOADER_BINARY = "binary";
    static inline const std::string LOADER_IMAGE = "image";
    static inline const std::string LOADER_SOUND = "sound";
    static inline const std::string LOADER_TEXT = "text";
    static inline const std::string LOADER_XML = "xml";
    static inline const std::string LOADER_MOVIE = "movie";

    using ErrorCallback = std::function<void(const std::string& error, const std::string& url)>;

    explicit AssetManager(Token token);
    ~AssetManager() override;
    static AssetManager& Get() { return Singleton::GetIfExists<AssetManager>(); }

    // Chooses where the file comes from and makes the request; does not start the
    // queue. Throws GameError when the key is known with another url.
    void loadAsset(const std::string& key, const std::string& assetUrl,
                   Callback onComplete = Callback(), int fileWeight = -1, bool appendVersion = true,
                   int priority = 10, const std::string& loaderType = "",
                   const std::string& assetType = "");
    // Starts the queue unless every item in it is loaded.
    void start();
    // The weighted loaded fraction of the current batch.
    double progress() const { return progress_; }

    AssetContent getAsset(const std::string& key) const;
    bool hasAsset(const std::string& key) const;
    // A loaded parameter file ("data" rows with "id" and "value") as a bag of texts.
    Value getXMLAssetAsObject(const std::string& key) const;
    std::string getAssetUrlFromKey(const std::string& key) const;
    void unloadAsset(const std::string& key, bool removeLoader = false);
    // Content already in memory; the key is also its url.
    void loadEmbeddedAsset(const std::string& key, AssetContent asset);

    // Movies are not instantiated, so no key has classes: these answer as for a movie
    // without the class.
    Value getClass(const std::string& className, const std::string& key) const;
    Value getClip(const std::string& id, const std::string& key) const;
    bool hasClipAndKey(const std::string& id, const std::string& key) const;

    static std::string ConvertMovieToStfUrl(const std::string& url);
    std::string appendVersionToUrl(const std::string& assetUrl, const std::string& key = "") const;

    const std::shared_ptr<ILocalCache>& localCache() const { return cache_; }
    void setLocalCache(std::shared_ptr<ILocalCache> cache) { cache_ = std::move(cache); }
    bool shouldCacheForAsset(const std::string& key) const;
    // Re-points a file requested with its url as key to its cached copy.
    void updateLoadedAssetKey(const std::string& key, const std::string& url);

    // The expected signature of each data file by its content-relative path (a bag of
    // texts, or none), and the paths that must have one. Only builds that are not
    // mobile sign data files, so the device build keeps them unchecked.
    void setAssetHashObject(Value table) { assetHashes_ = std::move(table); }
    void addRequiredAssetHash(const std::string& path) { requiredHashes_.push_back(path); }

    // Forgets every key, content, retry and the local cache (which is reset first), and
    // empties the queue, whose callbacks then never come.
    void reset();

    void doLoadAsset(AssetRequest request);
    void doLoadAsset(const std::string& key, const std::string& assetUrl,
                     Callback onComplete = Callback(), int fileWeight = -1,
                     bool appendVersion = true, int priority = 10,
                     const std::string& loaderType = "", const std::string& assetType = "",
                     bool cacheFile = false, const std::string& location = "");
    // The request is made again, with its key forgotten, once the current batch has
    // completed.
    void queueAssetForRetry(AssetRequest request);
    void queueAssetForRetry(const std::string& key, const std::string& assetUrl,
                            Callback onComplete = Callback(), int fileWeight = -1,
                            bool appendVersion = true, int priority = 10,
                            const std::string& loaderType = "", const std::string& assetType = "",
                            bool cacheFile = false, const std::string& location = "");

    void pause();
    void resume();
    std::size_t itemsLeftToLoad() const;
    void deepStopAll() { deepStop_ = true; }
    // Called with the error text and the url of every item that fails.
    void setErrorCallback(ErrorCallback callback) { errorCallback_ = std::move(callback); }
    // The loader information of the key's movie: none, since no movie is ever loaded.
    Value getLoaderinfo(const std::string& key) const;

    platform::BulkLoader& loader() { return *loader_; }

private:
    ILocalCache& cache();
    std::string finalUrlOf(const AssetRequest& request) const;
    void waitFor(const AssetRequest& request, const std::string& finalUrl);
    void attach(const std::shared_ptr<platform::LoadItem>& item, const AssetRequest& request,
                const std::string& finalUrl);
    void onItemComplete(platform::LoadItem& item, const std::shared_ptr<platform::LoadItem>& self,
                        const AssetRequest& request, const std::string& finalUrl);
    void onItemError(platform::LoadItem& item, const std::shared_ptr<platform::LoadItem>& self,
                     const AssetRequest& request, const std::string& finalUrl);
    // Stores the item's content under the key's url (unless valid content is there)
    // and calls back; gives what is stored and, for an image to cache, a copy of it.
    // `toCache`: the content goes to the cache after (the item's bytes, or the copy).
    AssetContent store(const platform::LoadItem& item, const AssetRequest& request, bool toCache,
                       const std::string& signature, AssetContent& imageCopy);
    void checkSignature(const std::string& url, const std::string& signature) const;
    void handToCache(const platform::LoadItem& item, const AssetRequest& request,
                     const AssetContent& stored, const AssetContent& imageCopy);
    void handlingFailed(const AssetRequest& request, const std::string& finalUrl,
                        const std::shared_ptr<const platform::LoadItem>& item,
                        std::exception_ptr error);
    // The request made again from the content server.
    AssetRequest fromServer(AssetRequest request);
    void onBatchComplete();
    const AssetContent* stored(const std::string& url) const;
    bool isValid(const std::string& key, const std::string& url, const AssetContent& content) const;
    static void CallBack(const AssetRequest& request);
    static bool DevMode();

    // Shared by every instance: "stf/" + screen class + "/".
    static inline std::string sPackagePrefix;

    std::unordered_map<std::string, std::string> urls_;
    std::unordered_map<std::string, AssetContent> contents_;
    std::vector<AssetRequest> retryQueue_;
    std::unordered_map<std::string, int> retryCounts_;
    // The failure each key counted last. Every request waiting on one item sees its
    // failure; the first decides, the others follow, so that the count is per key.
    struct CountedFailure {
        std::weak_ptr<const platform::LoadItem> item;
        bool retried = false;
    };
    std::unordered_map<std::string, CountedFailure> countedFailures_;
    Value assetHashes_;
    std::vector<std::string> requiredHashes_;
    double progress_ = 0;
    bool deepStop_ = false;
    ErrorCallback errorCallback_;
    std::shared_ptr<ILocalCache> cache_;
    std::unique_ptr<platform::BulkLoader> loader_;
    // Moves on with every reset, so that a handler running across one stops.
    std::uint64_t generation_ = 0;
};

}  // namespace tulvane
