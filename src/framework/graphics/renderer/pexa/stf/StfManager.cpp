/*
 * Keeps the package objects by key and stands between callers and the reader. A load of a
 * completed key is answered at once; otherwise the reader downloads, fills the object it gets from
 * objectFor and calls back, whereupon the key is marked completed. Symbols are built from the
 * stored definitions, and unloading clears the waiting list, the object and the mark.
 */
#include "framework/graphics/renderer/pexa/stf/StfManager.h"

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/stf/StfObject.h"

namespace tulvane {

StfManager::~StfManager() {
    for (const auto& [key, stf] : mKeyToStfMap)
        if (stf) stf->dispose();
}

void StfManager::init() {
    if (mInitted) return;
    // Set before the hook runs, so a load started from within the hook does not run it a second
    // time.
    mInitted = true;
    if (mBeforeFirstLoad) mBeforeFirstLoad();
}

void StfManager::loadStf(const std::string& key, const std::string& path,
                         Callback onLoadedCallback) {
    init();
    if (isCompleted(key)) {
        onLoadedCallback.invoke(Value(key));
        return;
    }
    mReader.loadStf(key, path, Callback::Keyed(this, [this, onLoadedCallback](std::string k) {
                        // Marked before the caller is told, so that a callback which requests the
                        // same key again is answered at once instead of starting another download.
                        mCompletionMap.insert(k);
                        onLoadedCallback.invoke(Value(k));
                    }));
}

void StfManager::loadEmbeddedStf(const std::string& key, std::string data,
                                 Callback onLoadedCallback) {
    init();
    mReader.loadEmbeddedStf(key, std::make_shared<std::string>(std::move(data)), objectFor(key),
                            std::move(onLoadedCallback));
}

bool StfManager::isLoaded(const std::string& key) const {
    const auto it = mKeyToStfMap.find(key);
    return it != mKeyToStfMap.end() && it->second != nullptr;
}

std::shared_ptr<StfObject> StfManager::getStfObject(const std::string& key) const {
    const auto it = mKeyToStfMap.find(key);
    return it == mKeyToStfMap.end() ? nullptr : it->second;
}

// Also fills an entry left null by an unload, so a reloaded key gets a new object and not the
// disposed one.
std::shared_ptr<StfObject> StfManager::objectFor(const std::string& key) {
    auto& entry = mKeyToStfMap[key];
    if (!entry) entry = std::make_shared<StfObject>();
    return entry;
}

// Checks only that the package exists; whether it has the symbol is left to the caller.
std::shared_ptr<StfObject> StfManager::lookUp(const std::string& key,
                                              const std::string& symbolName) const {
    if (key.empty()) {
        Debug::Assert(false, "requesting null key from StfManager", Debug::LEVEL_ERROR);
        return nullptr;
    }
    if (symbolName.empty()) {
        Debug::Assert(false, "requesting null symbolName from StfManager", Debug::LEVEL_ERROR);
        return nullptr;
    }
    auto stf = getStfObject(key);
    if (!stf) {
        Debug::Error("Trying to access symbol: " + symbolName + " from a stf with key: " + key +
                     " which is not loaded.");
    }
    return stf;
}

std::shared_ptr<platform::gpu::GpuGroup> StfManager::getSymbol(const std::string& key,
                                                               const std::string& symbolName,
                                                               InstanceMap* instancePropertyMap,
                                                               bool autoPlay) {
    const auto stf = lookUp(key, symbolName);
    if (!stf) return nullptr;
    const auto definition = stf->getSymbolDefinition(symbolName);
    if (!definition) {
        Debug::Error("Symbol: " + symbolName + " not found in stf with key: " + key);
        return nullptr;
    }
    return orvex::ClipImporter::importFromXML(*definition, instancePropertyMap, autoPlay);
}

void StfManager::disposeXMLSymbol(const std::string& key, const std::string& symbolName) {
    if (const auto stf = lookUp(key, symbolName)) stf->disposeSymbolDefinition(symbolName);
}

// Does nothing for a key without a package object, such as one still downloading.
void StfManager::unloadPackage(const std::string& key) {
    const auto it = mKeyToStfMap.find(key);
    if (it == mKeyToStfMap.end() || !it->second) return;
    // Running decodes share ownership of the object, so releasing the pointer alone would not stop
    // them from completing; the disposed flag does. The map entry itself stays, holding null, and
    // isLoaded treats that as not loaded.
    it->second->dispose();
    it->second.reset();
    mCompletionMap.erase(key);
}

void StfManager::unload(const std::string& key) {
    // Without this, a download still on its way would find its list on arrival and load the
    // package again after the unload.
    mReader.dropWaitingList(key);
    unloadPackage(key);
}

void StfManager::unloadAll() {
    // The keys are gathered first because unload changes the waiting lists; the set also visits a
    // key only once when it has both a package and a list.
    std::set<std::string> keys;
    for (const auto& [key, stf] : mKeyToStfMap) keys.insert(key);
    // Keys still downloading have a waiting list and no package yet.
    for (const auto& key : mReader.waitingKeys()) keys.insert(key);
    for (const auto& key : keys) unload(key);
}

}  // namespace tulvane
