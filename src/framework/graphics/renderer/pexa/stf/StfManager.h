#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/comm/PackageRegistry.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/renderer/pexa/stf/StfFileRead.h"
#include "orvex/ClipImporter.h"

namespace tulvane {

class StfObject;

// The registry of asset packages by key: loads each package once, calls every waiting
// caller back with the key once all its textures are ready (a caller of a completed
// key at once, before its request returns), builds symbols through the clip importer
// and unloads packages.
//
// Unloading a key also forgets its waiting list: a download or read cut off that way
// never calls its waiters, and the next load of the key downloads afresh.
class StfManager : public PackageRegistry {
    TULVANE_SINGLETON(StfManager, PackageRegistry)

public:
    using InstanceMap = orvex::ClipImporter::InstanceMap;

    explicit StfManager(Token token) : PackageRegistry(token), mReader(*this) {}
    // Disposes every package, so that decodes still running find theirs disposed.
    ~StfManager() override;
    static StfManager& Get() { return Singleton::Get<StfManager>(); }

    // Runs once, before the first load of the run: the start-up registers the filter
    // kinds of clip data here.
    void setBeforeFirstLoad(std::function<void()> hook) { mBeforeFirstLoad = std::move(hook); }

    void loadStf(const std::string& key, const std::string& path,
                 Callback onLoadedCallback = Callback());
    // Package bytes built into the program; the key is not marked completed. A read
    // failure is thrown.
    void loadEmbeddedStf(const std::string& key, std::string data,
                         Callback onLoadedCallback = Callback());
    // From the start of the read until the unload.
    bool isLoaded(const std::string& key) const override;
    // A new tree of the symbol on every call; null after a reported error.
    std::shared_ptr<platform::gpu::GpuGroup> getSymbol(const std::string& key,
                                                       const std::string& symbolName,
                                                       InstanceMap* instancePropertyMap = nullptr,
                                                       bool autoPlay = true);
    void disposeXMLSymbol(const std::string& key, const std::string& symbolName);
    void unload(const std::string& key);
    void unloadAll();

    bool isCompleted(const std::string& key) const { return mCompletionMap.count(key) > 0; }
    std::shared_ptr<StfObject> getStfObject(const std::string& key) const;

private:
    friend class StfFileRead;

    void init();
    // The key's package object, made when missing.
    std::shared_ptr<StfObject> objectFor(const std::string& key);
    // Disposes the key's package and clears its mark; the waiting list stays.
    void unloadPackage(const std::string& key);
    // Reports a missing key, name or package; the package when there is one.
    std::shared_ptr<StfObject> lookUp(const std::string& key, const std::string& symbolName) const;

    std::map<std::string, std::shared_ptr<StfObject>> mKeyToStfMap;
    std::set<std::string> mCompletionMap;
    bool mInitted = false;
    std::function<void()> mBeforeFirstLoad;
    StfFileRead mReader;
};

}  // namespace tulvane
