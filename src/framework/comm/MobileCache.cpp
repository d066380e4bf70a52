/*
 * Keeps device copies of loaded files and decides whether a copy is still current. init reads the
 * local manifest and requests the server's; once both are there, pump turns queued entries into
 * writes, each success records the server's hash in local_, and a timer saves local_ when dirty_
 * is set. Staleness is judged by comparing the two manifests, not by reading the copies. The
 * callbacks of asynchronous loads and saves carry a weak pointer and the generation they were made
 * in, so that those from before a reset do nothing.
 */
#include "framework/comm/MobileCache.h"

#include <pugixml.hpp>

#include <utility>

#include "framework/comm/AssetManager.h"
#include "framework/comm/CachePath.h"
#include "framework/comm/PackageRegistry.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/StageManager.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/GameError.h"
#include "framework/native/FileUtilNative.h"
#include "platform/files/FileAddress.h"
#include "platform/files/FileStore.h"
#include "platform/files/RelativePath.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

// Drops the reason for a refusal; callers that go on to touch files test for the empty path
// instead.
std::string PathOf(const std::string& url) {
    return CachePath::ForUrl(url);
}

// Has three outcomes: a null pointer when there is no manifest or the path is not listed, a
// pointer to an empty optional when it is listed without a hash, and otherwise the hash. The
// pointer leads into the manifest and must not be kept once that is replaced.
const std::optional<std::string>* HashIn(const std::optional<CacheManifest::Entries>& manifest,
                                         const std::string& path) {
    if (!manifest) return nullptr;
    const auto it = manifest->find(path);
    return it == manifest->end() ? nullptr : &it->second;
}

}  // namespace

MobileCache::MobileCache()
    : timer_(platform::Runtime::timers(), LOCAL_MANIFEST_WRITE_FREQUENCY,
             [this] { writeLocalManifest(); }) {
    reset();
}

MobileCache::~MobileCache() {
    // The pump is keyed by this address: a later cache made at the same place must be
    // able to register its own.
    if (Singleton::Exists<GameLoop>())
        GameLoop::Get().unregisterUpdate(Callback::Keyed(this, [] {}), Value(), true);
}

void MobileCache::trace(const std::string& text) {
    Debug::Get().print(this, text);
}

void MobileCache::reset() {
    // Copies recorded since the last rewrite would otherwise be forgotten, and served
    // without a staleness check from then on.
    writeManifestNow();
    // Makes late callbacks harmless. A write begun in generation 3 that ends in generation 4 is
    // ignored; otherwise it would lower writes_, set to 0 below, once too often.
    ++generation_;
    initCallback_ = nullptr;
    local_.reset();
    remote_.reset();
    dirty_ = false;
    writing_ = false;
    attempts_ = 0;
    writes_ = 0;
    writingPaths_.clear();
    timer_.stop();
}

void MobileCache::init(std::function<void()> callback) {
    // Without a shared owner each weak pointer made below would be expired from the start, and the
    // callbacks would silently do nothing.
    if (weak_from_this().expired()) throw GameError("MobileCache must be made with make_shared");
    trace("*** Initializing MobileCache ***");
    initCallback_ = std::move(callback);
    const std::uint64_t generation = generation_;
    std::weak_ptr<MobileCache> weak = weak_from_this();
    FileUtilNative& files = FileUtilNative::Get();
    if (files.exists(LOCAL_MANIFEST_PATH)) {
        files.readBinaryFile(
            LOCAL_MANIFEST_PATH, true,
            [weak, generation](const FileUtilNative::Bytes& bytes) {
                if (auto self = weak.lock()) self->onLocalManifest(*bytes, generation);
            },
            FileUtilNative::DIR_APP_STORAGE,
            [weak, generation](const std::string&) {
                // Unreadable: start as on a first start.
                if (auto self = weak.lock()) self->onLocalManifest("", generation);
            });
    } else {
        // No checkReady is needed here: the server's manifest is requested only afterwards, and
        // its arrival makes that call.
        local_ = CacheManifest::Entries{};
    }
    requestRemoteManifest();
    // Until this point queueCacheFile drops what it is given, because there is no queue to hold
    // it.
    queue_.emplace();
    timer_.start();
    GameLoop::Get().registerUpdate(Callback::Keyed(this,
                                                   [weak] {
                                                       if (auto self = weak.lock()) self->pump();
                                                   }),
                                   Value(), true, 0, "MobileCache");
}

void MobileCache::onLocalManifest(const std::string& text, std::uint64_t generation) {
    if (generation != generation_) return;
    local_ = CacheManifest::FromText(text);
    // The empty text passed on after a failed read also ends here, since it is no well-formed
    // manifest.
    if (!local_) {
        Debug::Warning(
            "MobileCache: the local manifest cannot be read; starting from an empty one");
        local_ = CacheManifest::Entries{};
        // Replace the broken file at the next rewrite.
        dirty_ = true;
    }
    trace("local manifest loaded");
    checkReady();
}

std::string MobileCache::remoteManifestUrl() const {
    const bool high = StageManager::getScreenSize() == StageManager::SCREEN_SIZE_LARGE;
    return SessionData::Get().addAssetPath(
        Value(high ? REMOTE_MANIFEST_PATH_HIGH : REMOTE_MANIFEST_PATH_LOW));
}

// The url doubles as the asset key, and onRemoteManifest builds it again to fetch the text, so
// remoteManifestUrl must give the same result at both times.
void MobileCache::requestRemoteManifest() {
    ++attempts_;
    const std::string url = remoteManifestUrl();
    std::weak_ptr<MobileCache> weak = weak_from_this();
    const std::uint64_t generation = generation_;
    Callback arrived([weak, generation] {
        if (auto self = weak.lock()) self->onRemoteManifest(generation);
    });
    AssetManager& assets = AssetManager::Get();
    // As text, so that a file that does not parse comes here rather than failing in
    // the asset manager, which would only download it again.
    const std::string& text = AssetManager::LOADER_TEXT;
    if (attempts_ == 1) {
        assets.loadAsset(url, url, arrived, -1, true, 10, text);
        assets.start();
    } else {
        assets.queueAssetForRetry(url, url, arrived, -1, true, 10, text);
    }
}

void MobileCache::onRemoteManifest(std::uint64_t generation) {
    if (generation != generation_) return;
    const AssetContent content = AssetManager::Get().getAsset(remoteManifestUrl());
    std::string problem;
    if (content.kind() == AssetContent::Kind::Text) {
        remote_ = CacheManifest::FromText(content.text(), &problem);
    } else {
        remote_.reset();
        problem = content.isNone() ? "nothing was loaded" : "the file is not a text";
    }
    if (!remote_) {
        const std::string attempt = "Error while parsing remote manifest on attempt " +
                                    std::to_string(attempts_) + " (" + problem + "), ";
        // attempts_ already includes the try that has just failed: with a maximum of 3, failures 1
        // and 2 ask again and failure 3 reports the error.
        if (attempts_ < MAX_REMOTE_ATTEMPTS) {
            Debug::Assert(false, attempt + "retrying", Debug::LEVEL_WARNING);
            requestRemoteManifest();
        } else {
            Debug::Assert(false, attempt + "restarting app", Debug::LEVEL_ERROR);
        }
    }
    trace("remote manifest loaded");
    checkReady();
}

void MobileCache::checkReady() {
    if (!isReady() || !initCallback_) return;
    // The copy keeps the function alive while it runs, even if it calls reset, which clears
    // initCallback_.
    auto callback = initCallback_;
    callback();
}

std::string MobileCache::getCachedAssetPath(const std::string& url) const {
    // An address that already points into storage is returned as it stands; mapping it as a url
    // would treat its prefix as part of the path.
    if (url.rfind(platform::FileAddress::kStoragePrefix, 0) == 0) return url;
    const std::string path = PathOf(url);
    return path.empty() ? "" : platform::FileAddress::Of(platform::Folder::Storage, path);
}

bool MobileCache::cachedAssetExists(const std::string& url) const {
    const std::string path = PathOf(url);
    if (path.empty()) return false;
    const auto size = platform::FileStore::Default().size(platform::Folder::Storage, path);
    // An empty file counts as absent, and so does one whose size cannot be read.
    return size.ok() && size.value() > 0;
}

std::string MobileCache::getPackagedAssetPath(const std::string& url) const {
    const std::string path = PathOf(url);
    if (path.empty()) return "";
    // The package folder is a launch parameter, which the server's session may set.
    const std::string packaged = SessionData::Get().packageAssetPath() + path;
    // ForUrl has checked only the part that comes from the url, so the joined path needs a check
    // of its own.
    if (!platform::RelativePath::Acceptable(packaged)) return "";
    return platform::FileAddress::Of(platform::Folder::Bundle, packaged);
}

bool MobileCache::packagedAssetExists(const std::string& url) const {
    const auto address = platform::FileAddress::Parse(getPackagedAssetPath(url));
    if (!address) return false;
    const auto found = platform::FileStore::Default().exists(address->folder(), address->path());
    return found.ok() && found.value();
}

bool MobileCache::isValidHash(const std::string& url, const std::string& hash) const {
    if (!isReady()) return false;
    const auto* remote = HashIn(remote_, PathOf(url));
    // The hash must match the server's manifest, not the local one. A file that is not listed
    // there, or is listed without a hash, is not valid.
    return remote && *remote && **remote == hash;
}

// Repeats the conditions of isValidHash up to the comparison; a change to one must be made in the
// other, or callers would skip a hash that is needed.
bool MobileCache::checksHash(const std::string& url) const {
    if (!isReady()) return false;
    const auto* remote = HashIn(remote_, PathOf(url));
    return remote && *remote;
}

bool MobileCache::shouldUpdateCachedAsset(const std::string& url) const {
    if (!isReady()) return false;
    const std::string path = PathOf(url);
    const auto* local = HashIn(local_, path);
    const auto* remote = HashIn(remote_, path);
    // A path missing from either manifest gives nothing to compare and is not called stale. Local
    // "a1" against remote "b2" is stale, and so is a local entry without a hash against remote
    // "b2".
    if (!local || !remote || *local == *remote) return false;
    Debug::Get().print(this, "Hash mismatch, redownloading asset: " + path);
    return true;
}

// True means that a fresh copy is wanted, because the device has none or a stale one. Before the
// cache is ready the answer is false, even for a missing file.
bool MobileCache::shouldUseCacheForAsset(const std::string& url) const {
    return isReady() && (!cachedAssetExists(url) || shouldUpdateCachedAsset(url));
}

bool MobileCache::assetQueuedForCache(const std::string& url) const {
    if (!queue_) return false;
    // Compares the urls as given, not the paths they map to. Entries already taken out for writing
    // are no longer found.
    for (const Entry& entry : *queue_)
        if (entry.url == url) return true;
    return false;
}

void MobileCache::queueCacheFile(const std::string& key, const std::string& url,
                                 const AssetContent& data, const std::string& format) {
    // The first entry for a url wins: later data for it is dropped while that entry waits.
    if (!queue_ || assetQueuedForCache(url)) return;
    std::string problem;
    if (CachePath::ForUrl(url, &problem).empty()) {
        Debug::Warning("MobileCache: not cached, " + problem);
        return;
    }
    queue_->push_back(Entry{url, data, key, format});
}

// Writes at once, past the queue and its limit on simultaneous writes. The path is checked here
// because write takes it as usable.
void MobileCache::cacheFile(const std::string& key, const std::string& url,
                            const AssetContent& data, const std::string& format) {
    std::string problem;
    if (CachePath::ForUrl(url, &problem).empty()) {
        Debug::Warning("MobileCache: not cached, " + problem);
        return;
    }
    write(Entry{url, data, key, format});
}

void MobileCache::cacheAllQueuedFiles() {
    timer_.stop();
    // Starts a write for each waiting entry without regard to NUM_SIMULTANEOUS_CACHE_WRITES, and
    // takes the newest first, whereas writeNext takes the oldest.
    while (queue_ && !queue_->empty()) {
        Entry entry = std::move(queue_->back());
        queue_->pop_back();
        write(std::move(entry));
    }
    timer_.start();
}

// Holds back only the timed saving of the local manifest. pump still starts writes, and dirty_
// stays set until the timer runs again.
void MobileCache::pauseCacheQueue(bool pause) {
    if (pause)
        timer_.stop();
    else
        timer_.start();
}

// Fills the free write slots on each update: with a limit of 4 and 1 write running, up to 3 more
// start.
void MobileCache::pump() {
    // Before both manifests are there a written file could not be recorded.
    if (!isReady()) return;
    while (queue_ && !queue_->empty() && writes_ < NUM_SIMULTANEOUS_CACHE_WRITES) writeNext();
}

void MobileCache::writeNext() {
    if (!queue_ || queue_->empty()) return;
    Entry entry = std::move(queue_->front());
    queue_->pop_front();
    write(std::move(entry));
}

void MobileCache::write(Entry entry) {
    const std::string path = PathOf(entry.url);
    // Counted and noted before the save is started, so that writeEnded finds both whenever the
    // callback comes. The path is also what lets writeManifestNow mention an unfinished file.
    ++writes_;
    writingPaths_.insert(path);
    const std::uint64_t generation = generation_;
    std::weak_ptr<MobileCache> weak = weak_from_this();
    auto done = [weak, generation, entry] {
        if (auto self = weak.lock()) self->onWritten(entry, generation);
    };
    auto failed = [weak, generation, entry](const std::string& reason) {
        if (auto self = weak.lock()) self->onWriteFailed(entry, generation, reason);
    };
    FileUtilNative& files = FileUtilNative::Get();
    const auto storage = FileUtilNative::DIR_APP_STORAGE;
    if (entry.format == "image" && entry.data.bitmap()) {
        files.saveImageFile(path, *entry.data.bitmap(), true, done, storage, true, failed);
    } else if ((entry.format == "binary" || entry.format == "text") && entry.data.bytes()) {
        files.saveBinaryFile(path, *entry.data.bytes(), true, done, storage, true, failed);
    } else {
        // Like a failed write, on a later turn: a queue of such entries must not drain
        // through one call, recursing entry by entry.
        platform::Runtime::completions().post(
            [failed, reason = "nothing to write as " + entry.format] { failed(reason); });
    }
}

void MobileCache::onWritten(const Entry& entry, std::uint64_t generation) {
    if (generation != generation_) return;
    // Without the server's manifest there is no hash to record, but the write slot must be given
    // back all the same.
    if (remote_) record(entry);
    writeEnded(entry);
}

void MobileCache::record(const Entry& entry) {
    AssetManager::Get().updateLoadedAssetKey(entry.url, getCachedAssetPath(entry.url));
    const std::string path = PathOf(entry.url);
    const auto* remote = HashIn(remote_, path);
    // The hash is taken from the server's manifest, not computed from the file. It matches until a
    // later manifest lists another one, which makes this copy stale. A file that is not listed
    // there gets an entry without a hash.
    if (local_) (*local_)[path] = remote ? *remote : std::nullopt;
    dirty_ = true;
    // The file can now be read from storage, so a loaded package gives up its bytes. The size is
    // traced before they are cleared, and shrink_to_fit asks for the memory back, since clear
    // alone keeps the capacity.
    if (PackageRegistry::Get().isLoaded(entry.key) && entry.data.bytes()) {
        trace("Unloading " + entry.key + ": " + std::to_string(entry.data.bytes()->size()));
        AssetManager::Get().unloadAsset(entry.key);
        entry.data.bytes()->clear();
        entry.data.bytes()->shrink_to_fit();
    }
}

// The entry is not queued again and local_ is left alone, so an outdated copy still counts as
// stale and can be downloaded anew.
void MobileCache::onWriteFailed(const Entry& entry, std::uint64_t generation,
                                const std::string& reason) {
    if (generation != generation_) return;
    Debug::Warning("MobileCache: could not cache " + entry.url + ": " + reason);
    writeEnded(entry);
}

void MobileCache::writeEnded(const Entry& entry) {
    // Erasing by iterator takes out a single entry, the one for this write.
    if (const auto it = writingPaths_.find(PathOf(entry.url)); it != writingPaths_.end())
        writingPaths_.erase(it);
    --writes_;
    // The freed slot is used at once rather than at the next pump, so the queue keeps draining
    // between updates.
    writeNext();
}

void MobileCache::writeManifestNow() {
    // An asynchronous rewrite on its way may not land before the program ends, nor the
    // writes in progress be recorded.
    if (!dirty_ && !writing_ && writingPaths_.empty()) return;
    if (!local_) {
        trace("ERROR MISSING LOCAL MANIFEST FILE");
        return;
    }
    CacheManifest::Entries entries = *local_;
    // Unfinished files are listed without a hash. The next start reads that as "null", which
    // differs from a real server hash, so the copy is fetched again; with no entry at all it would
    // pass as current.
    for (const std::string& path : writingPaths_) entries[path] = std::nullopt;
    dirty_ = false;
    FileUtilNative::Get().saveTextFile(LOCAL_MANIFEST_PATH, CacheManifest::ToText(entries), false,
                                       {}, FileUtilNative::DIR_APP_STORAGE, true,
                                       [this](const std::string&) { dirty_ = true; });
}

void MobileCache::writeLocalManifest() {
    // writing_ keeps two saves of the same file from overlapping; a change made meanwhile waits
    // for a later tick.
    if (!dirty_ || writing_) return;
    if (!local_) {
        trace("ERROR MISSING LOCAL MANIFEST FILE");
        return;
    }
    // Cleared before the save, not after it: a file recorded while the save runs sets dirty_ again
    // and is not lost.
    dirty_ = false;
    writing_ = true;
    const std::uint64_t generation = generation_;
    std::weak_ptr<MobileCache> weak = weak_from_this();
    FileUtilNative::Get().saveTextFile(
        LOCAL_MANIFEST_PATH, CacheManifest::ToText(*local_), true,
        [weak, generation] {
            auto self = weak.lock();
            if (self && generation == self->generation_) self->writing_ = false;
        },
        FileUtilNative::DIR_APP_STORAGE, true,
        [weak, generation](const std::string&) {
            auto self = weak.lock();
            if (!self || generation != self->generation_) return;
            self->writing_ = false;
            // The manifest on the device may lack the latest entries, so the next tick tries
            // again.
            self->dirty_ = true;
        });
}

}  // namespace tulvane
