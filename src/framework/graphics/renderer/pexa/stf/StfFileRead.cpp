/*
 * Turns a downloaded or in-memory package into symbol definitions and texture atlases, then tells
 * those who asked for it. A request joins or opens the key's waiting list; once the bytes arrive
 * they are parsed, the symbols go into the package object and a decode is started for each image.
 * The last decode to end triggers completion, which for downloads calls and removes the list. List
 * ids and the package's disposed flag tell late results from current ones.
 */
#include "framework/graphics/renderer/pexa/stf/StfFileRead.h"

#include <string_view>

#include "framework/core/debug/Debug.h"
#include "framework/core/debug/GameError.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/stf/StfFileContents.h"
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/graphics/renderer/pexa/stf/StfObject.h"
#include "framework/graphics/renderer/pexa/stf/StfReadError.h"

namespace tulvane {

// While a list is waiting, a further request only adds its callback. A failed list is reused with
// its id and its earlier waiters, who are called along with the new one if the next read succeeds.
void StfFileRead::loadStf(const std::string& key, const std::string& path, Callback onLoaded) {
    auto it = mAssetCallbackMap.find(key);
    if (it != mAssetCallbackMap.end()) {
        WaitingList& list = it->second;
        list.callbacks.push_back(std::move(onLoaded));
        if (!list.failed) return;
        list.failed = false;
        request(key, path, list);
        return;
    }
    WaitingList& list = mAssetCallbackMap[key];
    // A fresh number lets onAssetLoaded tell successive lists of a key apart: if list 1 is dropped
    // by an unload and the key is requested again as list 2, an arrival carrying id 1 is ignored.
    list.id = ++mNextListId;
    list.callbacks.push_back(std::move(onLoaded));
    request(key, path, list);
}

void StfFileRead::request(const std::string& key, const std::string& path,
                          const WaitingList& list) {
    const Callback arrived =
        Callback::Keyed(&mRegistry, [this, id = list.id](std::string k) { onAssetLoaded(k, id); });
    GraphicsAssetSource::Load(
        key, path, GraphicsAssetSource::Kind::Binary,
        [arrived](const std::string& k) { arrived.invoke(Value(k)); }, true);
}

void StfFileRead::onAssetLoaded(const std::string& key, std::uint64_t listId) {
    const auto it = mAssetCallbackMap.find(key);
    if (it == mAssetCallbackMap.end() || it->second.id != listId) {
        // A download that was cut off by an unload: nobody waits for it any more.
        if (!GraphicsAssetSource::ShouldCache(key)) GraphicsAssetSource::Drop(key);
        return;
    }
    const auto content = GraphicsAssetSource::Find(key);
    auto bytes = std::const_pointer_cast<std::string>(content.bytes);
    it->second.failed = false;
    try {
        processStf(key, bytes, mRegistry.objectFor(key),
                   [this](const std::string& k) { notifyStfProcessComplete(k); });
    } catch (...) {
        // Looked up again because `it` may no longer be valid: a package without images completes
        // inside processStf, which erases the list. After a read error the list is still there,
        // and the mark makes the next loadStf ask again.
        if (const auto list = mAssetCallbackMap.find(key); list != mAssetCallbackMap.end())
            list->second.failed = true;
        throw;
    }
}

// Uses no waiting list: the decode callbacks hold onLoaded themselves, so it is not called if the
// package is disposed before the last decode ends.
void StfFileRead::loadEmbeddedStf(const std::string& key, std::shared_ptr<std::string> data,
                                  const std::shared_ptr<StfObject>& stfObject, Callback onLoaded) {
    GraphicsAssetSource::Embed(key, data);
    processStf(key, data, stfObject,
               [onLoaded](const std::string& k) { onLoaded.invoke(Value(k)); });
}

void StfFileRead::notifyStfProcessComplete(const std::string& key) {
    const auto it = mAssetCallbackMap.find(key);
    if (it == mAssetCallbackMap.end()) return;
    // The callbacks are moved out and the list erased before the first call, since a callback may
    // load or unload the same key and so change the map.
    const std::vector<Callback> callbacks = std::move(it->second.callbacks);
    mAssetCallbackMap.erase(it);
    for (const Callback& callback : callbacks) callback.invoke(Value(key));
}

void StfFileRead::dropWaitingList(const std::string& key) {
    mAssetCallbackMap.erase(key);
}

std::vector<std::string> StfFileRead::waitingKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, list] : mAssetCallbackMap) keys.push_back(key);
    return keys;
}

void StfFileRead::processStf(const std::string& key, const std::shared_ptr<std::string>& bytes,
                             const std::shared_ptr<StfObject>& stfObject,
                             const std::function<void(const std::string&)>& onComplete) {
    StfFileParser::Progress progress;
    progress.name = "start";
    const std::size_t total = bytes ? bytes->size() : 0;
    try {
        if (!bytes || bytes->empty())
            throw StfReadError(StfReadError::NO_DATA, "nothing is stored under the key", "start",
                               0);
        progress.name = "got asset";
        StfFileContents contents = StfFileParser::Parse(*bytes, progress);
        for (auto& symbol : contents.symbols)
            stfObject->addSymbolDefinition(
                symbol.name, std::make_shared<const std::string>(std::move(symbol.document)));
        startImages(key, bytes, stfObject, contents, onComplete);
    } catch (const StfReadError& error) {
        // Empty data, for example, is reported as error #9 with progress "start", 0 bytes read and
        // 0 bytes in total.
        const std::string text = "Failed during stf read (error #" + std::to_string(error.code()) +
                                 "): progress = " + error.progress() +
                                 ", bytes read = " + std::to_string(error.position()) +
                                 ", bytes total = " + std::to_string(total) + ", key = " + key +
                                 ", url = " + GraphicsAssetSource::UrlOf(key);
        Debug::Warning(text);
        // Disposes the package object but leaves the waiting list, so the waiters are kept for
        // another attempt.
        mRegistry.unloadPackage(key);
        GraphicsAssetSource::Drop(key);
        throw GameError(text + " (" + error.what() + ")");
    }
}

void StfFileRead::startImages(const std::string& key, const std::shared_ptr<std::string>& bytes,
                              const std::shared_ptr<StfObject>& stfObject,
                              StfFileContents& contents,
                              const std::function<void(const std::string&)>& onComplete) {
    // The count of decodes still running belongs to this read: decodes of a package
    // unloaded meanwhile find it disposed and count nothing.
    auto remaining = std::make_shared<std::size_t>(contents.images.size());
    for (std::size_t i = 0; i < contents.images.size(); ++i) {
        // Image i belongs to atlas description i, so there must be at least as many descriptions
        // as images. The returned id later leads the decode back to its description.
        const int decode = stfObject->preparePNGTextureAtlas(std::move(contents.atlases[i]));
        const auto& image = contents.images[i];
        // Each decode reads its own copy of the image: the device cache empties the
        // package's bytes in place once it has written them, which may be before the
        // decoder thread is done with them.
        auto own = std::make_shared<const std::string>(*bytes, image.offset, image.length);
        StfImageDecoder::Decode(
            std::move(own), 0, image.length,
            [key, stfObject, decode, remaining, onComplete, i](platform::gpu::GpuBitmap bitmap,
                                                               const std::string& decodeError) {
                // Checked before the count is touched, so the count of a disposed package never
                // reaches 0 and onComplete is not called.
                if (stfObject->isDisposed()) return;
                std::string error = decodeError;
                if (!stfObject->completePNGTextureAtlas(decode, std::move(bitmap), error))
                    Debug::Warning("Image " + std::to_string(i) + " of the stf with key " + key +
                                   " gave no atlas: " + error);
                // Images that gave no atlas count too, or the waiters would never be called. With
                // 3 images the count goes 2, 1, 0, in whatever order the decodes end.
                if (--*remaining == 0) onComplete(key);
            });
    }
    // The asset source keeps the package's bytes only while the device cache still has
    // to write them.
    if (!GraphicsAssetSource::ShouldCache(key)) GraphicsAssetSource::Drop(key);
    // Without images no decode would bring the count to 0, so completion is reported here, before
    // the read returns.
    if (contents.images.empty()) onComplete(key);
}

}  // namespace tulvane
