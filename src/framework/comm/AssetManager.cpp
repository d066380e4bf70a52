/*
 * Loads files by key through two tables: urls_ maps a key to its url and contents_ maps that url
 * to decoded content, so keys that name one url share one content. A request gets its source, is
 * answered from contents_ or attaches handlers to a loader item, and then waits for start(). A
 * finished item is decoded, stored, announced to the caller and perhaps handed to the local cache.
 * Failed requests gather in retryQueue_, which the end of a batch turns into the next batch.
 * Callbacks run in the middle of this work and may call reset(), so code that goes on after them
 * compares generation_.
 */
#include "framework/comm/AssetManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <utility>

#include "framework/comm/WebCache.h"
#include "framework/core/SessionData.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/native/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

// A text shorter than the prefix is compared as far as it goes and comes out unequal, so no length
// check is needed.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The length test must come first: for a shorter text the subtraction would wrap round and compare
// would throw.
bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The text after the last "." of a url.
std::string ExtensionOf(const std::string& url) {
    // The last dot counts wherever it stands: "a/b.c.xml" gives "xml", but "a.b/c" gives "b/c",
    // which matches no known extension.
    const std::size_t dot = url.rfind('.');
    return dot == std::string::npos ? std::string() : url.substr(dot + 1);
}

void ReplaceFirst(std::string& text, std::string_view what, std::string_view with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

platform::LoadKind KindFor(const AssetRequest& request, const std::string& finalUrl) {
    // An explicit loader type wins over the url. Sounds travel as Binary, so Decode has to look at
    // the loader type again to tell them from raw bytes.
    const std::string& type = request.loaderType;
    if (type == AssetManager::LOADER_BINARY || type == AssetManager::LOADER_SOUND)
        return platform::LoadKind::Binary;
    if (type == AssetManager::LOADER_IMAGE) return platform::LoadKind::Image;
    if (type == AssetManager::LOADER_TEXT) return platform::LoadKind::Text;
    if (type == AssetManager::LOADER_XML) return platform::LoadKind::Xml;
    return platform::KindForUrl(finalUrl);
}

// Bytes, texts and sounds keep the loaded bytes themselves, shared with the loader's
// item (which drops them when its batch ends); only a document is made anew. When
// nothing reads the bytes after (no copy of them goes to the cache), a document is
// parsed in them where they lie, and keeps them.
AssetContent Decode(const platform::LoadItem& item, const AssetRequest& request, bool bytesKept) {
    const std::string& data = item.data();
    // Tested before the item's kind, which is Binary for a sound and would make it plain Bytes.
    if (request.loaderType == AssetManager::LOADER_SOUND)
        return AssetContent::Sound(item.sharedData());
    switch (item.kind()) {
        case platform::LoadKind::Xml: {
            std::shared_ptr<pugi::xml_document> document;
            pugi::xml_parse_result parsed;
            if (const std::shared_ptr<std::string>& bytes = item.sharedData();
                bytes && !bytesKept) {
                // Parsing in place leaves the document pointing into the buffer. The deleter holds
                // a reference to the bytes, so they live until the document has been deleted, even
                // after the loader's item is gone.
                document = std::shared_ptr<pugi::xml_document>(
                    new pugi::xml_document(),
                    [bytes](pugi::xml_document* parsedIn) { delete parsedIn; });
                // This parse writes into the buffer, so the original characters cannot be relied
                // on afterwards.
                parsed = document->load_buffer_inplace(bytes->data(), bytes->size());
            } else {
                // load_buffer parses a private copy and leaves the item's bytes unchanged for the
                // cache to write.
                document = std::make_shared<pugi::xml_document>();
                parsed = document->load_buffer(data.data(), data.size());
            }
            // Outside dev mode onItemComplete catches this and treats it as a failed load, so a
            // malformed document is fetched again.
            if (!parsed)
                throw GameError("AssetManager: " + item.url() +
                                " is not a well-formed XML document: " + parsed.description());
            return AssetContent::Xml(std::move(document));
        }
        case platform::LoadKind::Image:
            return AssetContent::Image(ImageCodec::Decode(data));
        case platform::LoadKind::Text:
            return AssetContent::Text(item.sharedData());
        case platform::LoadKind::Binary:
            break;
    }
    return AssetContent::Bytes(item.sharedData());
}

}  // namespace

AssetManager::AssetManager(Token token) : Singleton(token) {
    // Read once here; ConvertMovieToStfUrl is static and would replace "movie/" with nothing if it
    // ran before this.
    sPackagePrefix = "stf/" + StageManager::getScreenSize() + "/";
    loader_ = std::make_unique<platform::BulkLoader>(
        "AssetManager", platform::HttpClient::Default(), platform::FileStore::Default(),
        platform::Runtime::completions());
    loader_->addProgressListener([this](double fraction) { progress_ = fraction; });
    loader_->addCompleteListener([this] { onBatchComplete(); });
}

AssetManager::~AssetManager() = default;

// Existence is tested first because assets can be requested before there is a session; without one
// the answer is false.
bool AssetManager::DevMode() {
    return Singleton::Exists<SessionData>() && SessionData::Get().devMode();
}

// Creates the fallback on first need. Since reset() drops the cache, a cache meant to be used
// afterwards has to be set before the next request, or this puts a WebCache in its place.
ILocalCache& AssetManager::cache() {
    if (!cache_) {
        Debug::Get().print(this, "no local cache found defaulting to web cache");
        cache_ = std::make_shared<WebCache>();
    }
    return *cache_;
}

void AssetManager::loadAsset(const std::string& key, const std::string& assetUrl,
                             Callback onComplete, int fileWeight, bool appendVersion, int priority,
                             const std::string& loaderType, const std::string& assetType) {
    AssetRequest request{key,        assetUrl,      std::move(onComplete),
                         fileWeight, appendVersion, priority,
                         loaderType, assetType,     false,
                         ""};
    ILocalCache& local = cache();
    // A cache that is not ready leaves the location empty and cacheFile false: the file comes from
    // the server and is not written to the device.
    if (local.isReady()) {
        request.cacheFile = true;
        const bool cached = local.cachedAssetExists(assetUrl);
        // A current cached copy is read and not written again. A stale one keeps the empty
        // location, so the server's file is fetched and handed to the cache. The bundle is used
        // only when nothing is cached, and its file is then cached too.
        if (cached && !local.shouldUpdateCachedAsset(assetUrl)) {
            request.cacheFile = false;
            request.location = ASSET_LOCATION_CACHE;
        } else if (!cached && local.packagedAssetExists(assetUrl)) {
            request.location = ASSET_LOCATION_BUNDLE;
        }
    }
    doLoadAsset(std::move(request));
}

void AssetManager::doLoadAsset(const std::string& key, const std::string& assetUrl,
                               Callback onComplete, int fileWeight, bool appendVersion,
                               int priority, const std::string& loaderType,
                               const std::string& assetType, bool cacheFile,
                               const std::string& location) {
    doLoadAsset(AssetRequest{key, assetUrl, std::move(onComplete), fileWeight, appendVersion,
                             priority, loaderType, assetType, cacheFile, location});
}

std::string AssetManager::finalUrlOf(const AssetRequest& request) const {
    // Only server addresses get a version. A request with a location keeps the plain name, because
    // that name is what the cache uses to look up its path.
    const bool versioned =
        request.location.empty() && StartsWith(request.assetUrl, "http") && request.appendVersion;
    return ConvertMovieToStfUrl(versioned ? appendVersionToUrl(request.assetUrl, request.key)
                                          : request.assetUrl);
}

void AssetManager::doLoadAsset(AssetRequest request) {
    std::string finalUrl = finalUrlOf(request);
    // The key is converted like the url, so the tables and the callback use the converted form,
    // and lookups such as getAsset must be given that form.
    request.key = ConvertMovieToStfUrl(request.key);
    if (!request.location.empty()) {
        const bool bundle = request.location == ASSET_LOCATION_BUNDLE;
        const std::string address =
            bundle ? cache().getPackagedAssetPath(finalUrl) : cache().getCachedAssetPath(finalUrl);
        if (address.empty()) {
            // The converted url has no place on the device: take it from the server.
            request.location.clear();
            request.cacheFile = cache().isReady();
            // Worked out again because the location is now empty, so the version that was left out
            // for the device may have to go in.
            finalUrl = finalUrlOf(request);
        } else {
            finalUrl = address;
        }
    }
    // Refused before the key is recorded, so the key stays unknown and the request's callback does
    // not run.
    if (request.loaderType == LOADER_MOVIE || ExtensionOf(finalUrl) == "movie") {
        Debug::Error("AssetManager: the movie " + finalUrl + " (key " + request.key +
                     ") is refused: movies are loaded only as converted packages (forceStf)");
        return;
    }

    const std::string& key = request.key;
    if (auto known = urls_.find(key); known != urls_.end()) {
        const std::string recorded = known->second;
        // Either form is accepted because updateLoadedAssetKey may have replaced the recorded url
        // with the cached path, which is then the final url of a request from the cache.
        if (recorded != request.assetUrl && recorded != finalUrl)
            throw GameError("Attempting to load an asset using an existing key (" + key +
                            ") for a different assetUrl (" + request.assetUrl + " != " + recorded +
                            "). Was this asset cached but omitted from the manifest?");
        // The callback runs at once, before the request call returns, so callers must be ready for
        // it by then.
        if (stored(request.assetUrl) || stored(finalUrl)) {
            CallBack(request);
            return;
        }
        // The key is already being loaded by an earlier request. Another pair of handlers is only
        // worth attaching when there is someone to call back.
        if (request.onComplete) waitFor(request, finalUrl);
        return;
    }
    // Recorded before the file arrives, so a second request for the key is recognised while the
    // first is still waiting.
    urls_[key] = request.assetUrl;
    // Another key may have loaded this url already. If "a" and "b" name the same url, "b" is
    // answered here without a download, unless the content is an empty byte array or sound, which
    // is loaded again.
    if (const AssetContent* content = stored(request.assetUrl);
        content && isValid(key, request.assetUrl, *content)) {
        CallBack(request);
        return;
    }
    waitFor(request, finalUrl);
}

void AssetManager::waitFor(const AssetRequest& request, const std::string& finalUrl) {
    // Items are found by final url, so requests from several keys can wait on one download.
    std::shared_ptr<platform::LoadItem> item = loader_->get(finalUrl);
    if (!item) {
        Debug::Assert(!EndsWith(request.assetUrl, "/"), "Invalid asset url!!", Debug::LEVEL_ERROR);
        item = loader_->add(finalUrl, KindFor(request, finalUrl), request.fileWeight);
    } else if (item->finished()) {
        // Its events have passed: ask again once this batch has completed.
        queueAssetForRetry(request);
        return;
    }
    attach(item, request, finalUrl);
}

void AssetManager::attach(const std::shared_ptr<platform::LoadItem>& item,
                          const AssetRequest& request, const std::string& finalUrl) {
    // Each request detaches its own pair of handlers when one of them runs.
    auto ids = std::make_shared<
        std::pair<platform::LoadItem::ListenerId, platform::LoadItem::ListenerId>>();
    // The ids are shared because each handler needs both, and they are known only after the
    // handlers have been added.
    auto detach = [ids](platform::LoadItem& it) {
        it.removeListener(ids->first);
        it.removeListener(ids->second);
    };
    // Weakly: the item is the loader's, and its identity tells its failures apart.
    std::weak_ptr<platform::LoadItem> weak = item;
    // The request is captured by value because it outlives this call. The pointer from lock()
    // lasts for the whole handler call, so the item stays alive even if a callback empties the
    // loader.
    ids->first =
        item->addCompleteListener([this, request, finalUrl, detach, weak](platform::LoadItem& it) {
            detach(it);
            onItemComplete(it, weak.lock(), request, finalUrl);
        });
    ids->second =
        item->addErrorListener([this, request, finalUrl, detach, weak](platform::LoadItem& it) {
            detach(it);
            onItemError(it, weak.lock(), request, finalUrl);
        });
}

void AssetManager::onItemComplete(platform::LoadItem& item,
                                  const std::shared_ptr<platform::LoadItem>& self,
                                  const AssetRequest& request, const std::string& finalUrl) {
    const bool dataFile = ExtensionOf(request.assetUrl) == "xml";
    const bool fromDevice =
        request.location == ASSET_LOCATION_CACHE || request.location == ASSET_LOCATION_BUNDLE;
    // Data files read from the device are compared with the hash the cache expects. The digest is
    // computed only where the cache asks for one; otherwise it gets an empty text to judge.
    if (dataFile && fromDevice && !DevMode()) {
        ILocalCache& local = cache();
        const std::string hash =
            local.checksHash(request.assetUrl) ? platform::Md5::Hex(item.data()) : std::string();
        if (!local.isValidHash(request.assetUrl, hash)) {
            // This does not count towards MAX_RETRIES. It cannot repeat for the same request,
            // since the new one has no device location and skips this check.
            queueAssetForRetry(fromServer(request));
            return;
        }
    }
    // Signed only where a check can use it: the key is not set before the session.
    const bool checked = !assetHashes_.isNone() || !requiredHashes_.empty();
    // Must be taken before store(), whose parse in place may rewrite the very bytes being signed.
    const std::string signature = dataFile && !Config::IsMobile && checked
                                      ? CommUtil::GenerateHMACFromString(item.data())
                                      : "";
    // Asked before storing, because toCache tells store() whether to keep the bytes intact and
    // copy the image. When several requests wait on one item, those that find the file already
    // queued do not queue it again.
    const bool queued = cache().assetQueuedForCache(request.assetUrl);
    const bool toCache = request.cacheFile && !queued;
    const std::uint64_t generation = generation_;
    AssetContent content, imageCopy;
    auto step = [&] { content = store(item, request, toCache, signature, imageCopy); };
    // In dev mode an exception from decoding or from the caller's callback passes straight out;
    // otherwise it becomes a failure that can be retried.
    if (DevMode()) {
        step();
    } else {
        try {
            step();
        } catch (...) {
            handlingFailed(request, finalUrl, self, std::current_exception());
            return;
        }
    }
    // A changed generation means the callback called reset(), and the file must not reach a cache
    // set up after it.
    if (generation != generation_ || !request.cacheFile || queued) return;
    handToCache(item, request, content, imageCopy);
}

AssetContent AssetManager::store(const platform::LoadItem& item, const AssetRequest& request,
                                 bool toCache, const std::string& signature,
                                 AssetContent& imageCopy) {
    const auto known = urls_.find(request.key);
    // The url recorded now is used, not the one at request time, so a key re-pointed while loading
    // gets its content under the new url. A key unloaded meanwhile falls back to the requested
    // url.
    const std::string url = known != urls_.end() ? known->second : request.assetUrl;
    if (const AssetContent* content = stored(url); content && isValid(request.key, url, *content)) {
        // Copied before the callback, which may unload the key and leave the pointer dangling. The
        // copy only shares the content.
        const AssetContent kept = *content;
        CallBack(request);
        return kept;
    }
    AssetContent content = Decode(item, request, toCache);
    // The texture registry disposes of a stored bitmap's pixels: the cache writes a copy.
    if (toCache && content.kind() == AssetContent::Kind::Image)
        imageCopy = AssetContent::Image(content.bitmap()->clone());
    // Stored before the callback so that getAsset(key) works inside it. If the callback throws,
    // the content remains until the retry unloads the key.
    contents_[url] = content;
    checkSignature(url, signature);
    CallBack(request);
    return content;
}

void AssetManager::checkSignature(const std::string& url, const std::string& signature) const {
    // An empty signature means the file was not signed, so there is nothing to compare.
    if (signature.empty() || !Singleton::Exists<SessionData>()) return;
    const std::string path = SessionData::Get().stripAssetPathFromUrl(url);
    const bool listed = !assetHashes_.isNone() && assetHashes_.has(path);
    // A path without an expected signature is reported only if it was registered as required;
    // other unlisted paths pass silently.
    if (!listed) {
        if (std::find(requiredHashes_.begin(), requiredHashes_.end(), path) !=
            requiredHashes_.end())
            Debug::Error("Hash validation missing for asset " + path);
        return;
    }
    if (Lang::ToText(assetHashes_[path]) != signature)
        Debug::Error("Hash validation failed for asset " + path);
}

void AssetManager::handToCache(const platform::LoadItem& item, const AssetRequest& request,
                               const AssetContent& stored, const AssetContent& imageCopy) {
    // Read directly, because cache() would create a WebCache if the callback had just removed the
    // cache.
    if (!cache_) return;
    if (stored.kind() == AssetContent::Kind::Image) {
        // The copy is missing when store() found the image already there; the stored bitmap is not
        // handed over in its place.
        if (!imageCopy.isNone())
            cache_->queueCacheFile(request.key, request.assetUrl, imageCopy, "image");
        return;
    }
    if (stored.kind() == AssetContent::Kind::Sound) return;
    // A document is cached as its original characters from the item, which is why store() does not
    // parse in place when the file is to be cached. Raw bytes are passed as stored.
    const AssetContent data =
        stored.kind() == AssetContent::Kind::Bytes ? stored : AssetContent::Text(item.sharedData());
    cache_->queueCacheFile(request.key, request.assetUrl, data, std::string(item.format()));
}

void AssetManager::onItemError(platform::LoadItem& item,
                               const std::shared_ptr<platform::LoadItem>& self,
                               const AssetRequest& request, const std::string& finalUrl) {
    // Runs once for each request waiting on the item, so two waiting keys report the same url
    // twice.
    if (errorCallback_) errorCallback_(item.error(), item.url());
    Debug::Get().print(true, "ERROR: " + item.error());
    handlingFailed(request, finalUrl, self, std::make_exception_ptr(GameError(item.error())));
}

void AssetManager::handlingFailed(const AssetRequest& request, const std::string& finalUrl,
                                  const std::shared_ptr<const platform::LoadItem>& item,
                                  std::exception_ptr error) {
    CountedFailure& counted = countedFailures_[request.key];
    // A different item, or none, is a new failure of the key. The same item means another request
    // of this key has already counted it. An expired item locks to null and so counts as
    // different.
    if (!item || counted.item.lock() != item) {
        int& count = retryCounts_[request.key];
        // With MAX_RETRIES at 5, the first failure sees 0 and is retried, the fifth sees 4 and is
        // retried, and the sixth sees 5 and is given up. Success does not lower the count; only
        // reset() clears it.
        counted = CountedFailure{item, count < MAX_RETRIES};
        if (!counted.retried) {
            // The report may restart the program, which empties these tables.
            ErrorManager::Get().onError(
                "AssetManager Error during asset:  at: " + finalUrl + ". Giving up.\n", error);
            // Return at once: after a restart the references into the tables would dangle.
            return;
        }
        ++count;
    } else if (!counted.retried) {
        // The first request already reported giving up on this item, so the others end quietly.
        return;
    }
    // Each waiting request is queued on its own, so every callback is still served. The retry
    // skips the device, whose copy may be what failed.
    queueAssetForRetry(fromServer(request));
}

AssetRequest AssetManager::fromServer(AssetRequest request) {
    request.location.clear();
    // A cache that is not ready yet cannot tell where the file belongs.
    request.cacheFile = cache().isReady();
    return request;
}

void AssetManager::queueAssetForRetry(AssetRequest request) {
    retryQueue_.push_back(std::move(request));
}

void AssetManager::queueAssetForRetry(const std::string& key, const std::string& assetUrl,
                                      Callback onComplete, int fileWeight, bool appendVersion,
                                      int priority, const std::string& loaderType,
                                      const std::string& assetType, bool cacheFile,
                                      const std::string& location) {
    queueAssetForRetry(AssetRequest{key, assetUrl, std::move(onComplete), fileWeight, appendVersion,
                                    priority, loaderType, assetType, cacheFile, location});
}

void AssetManager::onBatchComplete() {
    // Finished items must go first. A retry that found its old item would be queued again by
    // waitFor instead of downloading.
    loader_->removeAll();
    // Retries made while these run wait for the batch they start.
    std::vector<AssetRequest> retries;
    retries.swap(retryQueue_);
    if (retries.empty()) return;
    const std::uint64_t generation = generation_;
    for (AssetRequest& retry : retries) {
        // Forgetting the key drops content left by a failed callback, which would otherwise answer
        // the retry without a download.
        unloadAsset(retry.key);
        doLoadAsset(std::move(retry));
        // A callback run by the request may have called reset(); the remaining retries belong to
        // the old state and are dropped.
        if (generation != generation_) return;
    }
    // The new batch has to be started here, since callers started only the first one.
    loader_->start();
}

void AssetManager::CallBack(const AssetRequest& request) {
    if (request.onComplete)
        FunctionUtil::CallWithOptionalArgs(request.onComplete, Value(request.key));
}

// The pointer stays good while other urls are added but not once this one is erased, so callers
// copy the content before they run a callback.
const AssetContent* AssetManager::stored(const std::string& url) const {
    const auto it = contents_.find(url);
    return it == contents_.end() ? nullptr : &it->second;
}

bool AssetManager::isValid(const std::string& key, const std::string& url,
                           const AssetContent& content) const {
    if (content.valid()) return true;
    // Only raw bytes are worth a warning; an empty sound is turned down silently.
    if (content.kind() == AssetContent::Kind::Bytes)
        Debug::Warning("AssetManager: Invalid byte data found for key " + key + ", url " + url);
    return false;
}

void AssetManager::start() {
    // Also covers an empty queue, 0 of 0, and leaves the progress as it was instead of setting it
    // back to 0.
    if (loader_->itemCount() == loader_->loadedCount()) return;
    progress_ = 0;
    loader_->start();
}

AssetContent AssetManager::getAsset(const std::string& key) const {
    const auto known = urls_.find(key);
    // An unknown key gives empty content without a word, while a known key whose file has not
    // arrived is logged below.
    if (known == urls_.end()) return AssetContent();
    if (const AssetContent* content = stored(known->second)) return *content;
    Debug::DTrace(Debug::LEVEL_WARNING, "asset not loaded for key " + key);
    return AssetContent();
}

bool AssetManager::hasAsset(const std::string& key) const {
    const auto known = urls_.find(key);
    // False while the file is still loading, even though the key is known.
    return known != urls_.end() && stored(known->second) != nullptr;
}

Value AssetManager::getXMLAssetAsObject(const std::string& key) const {
    const AssetContent content = getAsset(key);
    // The kind is tested first because other kinds hold no document to read.
    if (content.kind() != AssetContent::Kind::Xml) return Value();
    return ObjectUtil::XMLToObject(content.xml()->document_element());
}

std::string AssetManager::getAssetUrlFromKey(const std::string& key) const {
    const auto known = urls_.find(key);
    return known == urls_.end() ? std::string() : known->second;
}

void AssetManager::unloadAsset(const std::string& key, bool removeLoader) {
    const auto known = urls_.find(key);
    if (known == urls_.end()) return;
    const std::string url = known->second;
    if (removeLoader) loader_->remove(url);
    // Content belongs to the url, so other keys naming it lose it too and read as not loaded. The
    // key's retry count is kept.
    contents_.erase(url);
    urls_.erase(key);
}

void AssetManager::loadEmbeddedAsset(const std::string& key, AssetContent asset) {
    // The key stands as its own url so that the usual lookup through both tables finds the
    // content. Earlier content under it is replaced.
    urls_[key] = key;
    contents_[key] = std::move(asset);
}

Value AssetManager::getClass(const std::string& /*className*/, const std::string& key) const {
    if (!hasAsset(key)) throw GameError("requested class for non existent asset " + key);
    return Value();
}

Value AssetManager::getClip(const std::string& id, const std::string& key) const {
    // With no classes to find, this throws for a loaded key as well; a key that is not loaded has
    // already thrown in getClass.
    if (getClass(id, key).isNone())
        throw GameError("Clip was not found. " + id + " in asset: " + key);
    return Value();
}

bool AssetManager::hasClipAndKey(const std::string& id, const std::string& key) const {
    // hasAsset goes first to keep getClass from throwing for a missing key.
    return hasAsset(key) && !getClass(id, key).isNone();
}

std::string AssetManager::ConvertMovieToStfUrl(const std::string& url) {
    if (!Singleton::Exists<SessionData>() || !SessionData::Get().forceStf()) return url;
    std::string converted = url;
    // With the prefix "stf/large/", "movie/ui/menu.movie" becomes "stf/large/ui/menu.stf". Nothing
    // is left to replace in that result, so a retry can convert its key a second time without
    // changing it.
    ReplaceFirst(converted, "movie/", sPackagePrefix);
    ReplaceFirst(converted, ".movie", ".stf");
    return converted;
}

std::string AssetManager::appendVersionToUrl(const std::string& assetUrl,
                                             const std::string& /*key*/) const {
    if (Config::IsLocal) return assetUrl;
    const std::string version = SessionData::Get().globalVersion();
    // Without a version there is nothing to put in front of the name.
    if (version.empty()) return assetUrl;
    // The version goes in front of the file name and the folders stay: with version "12",
    // "data/items.xml" becomes "data/12__items.xml", and a bare "items.xml" becomes
    // "12__items.xml".
    const std::size_t slash = assetUrl.rfind('/');
    if (slash == std::string::npos) return version + "__" + assetUrl;
    return assetUrl.substr(0, slash + 1) + version + "__" + assetUrl.substr(slash + 1);
}

bool AssetManager::shouldCacheForAsset(const std::string& key) const {
    // Without a cache the answer is false, and none is created just to ask.
    return cache_ && cache_->shouldUseCacheForAsset(getAssetUrlFromKey(key));
}

void AssetManager::updateLoadedAssetKey(const std::string& key, const std::string& url) {
    const auto known = urls_.find(key);
    // Nothing changes unless the key is known under another url and the new url is exactly the
    // path the cache gives for the key.
    if (known == urls_.end() || known->second == url || !cache_ ||
        cache_->getCachedAssetPath(key) != url)
        return;
    // The content is looked up by key because such a file was requested with its url as key. If it
    // has not arrived yet, only the record changes and store() follows it.
    if (auto content = contents_.find(key); content != contents_.end()) {
        // Taken out before the insertion below, which may rehash the table and invalidate the
        // iterator.
        AssetContent moved = std::move(content->second);
        contents_.erase(content);
        contents_[url] = std::move(moved);
    }
    known->second = url;
}

void AssetManager::reset() {
    // Tells handlers and retry loops further up the call stack that their state is gone.
    ++generation_;
    urls_.clear();
    contents_.clear();
    errorCallback_ = nullptr;
    retryQueue_.clear();
    retryCounts_.clear();
    countedFailures_.clear();
    assetHashes_ = Value();
    requiredHashes_.clear();
    deepStop_ = false;
    if (cache_) {
        // The cache gets its own reset before this reference is dropped, since others may still
        // hold it.
        cache_->reset();
        cache_.reset();
    }
    loader_->removeAll();
}

Value AssetManager::getLoaderinfo(const std::string& /*key*/) const {
    return Value();
}

void AssetManager::pause() {
    loader_->pauseAll();
}

void AssetManager::resume() {
    loader_->resumeAll();
}

std::size_t AssetManager::itemsLeftToLoad() const {
    // Counts the loader's items only; requests in retryQueue_ are not included until the next
    // batch takes them up.
    return loader_->itemCount() - loader_->loadedCount();
}

}  // namespace tulvane
