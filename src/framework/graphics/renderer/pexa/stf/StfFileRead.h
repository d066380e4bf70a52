#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

class StfManager;
class StfObject;

// Downloads and reads packages for the package registry: one waiting list of callbacks
// per key whose download has been asked for and whose read has not completed, one
// download per list, then the read of the bytes into the key's package object and the
// decodes of its images, in any order, until the list is called.
class StfFileRead {
public:
    explicit StfFileRead(StfManager& registry) : mRegistry(registry) {}
    StfFileRead(const StfFileRead&) = delete;
    StfFileRead& operator=(const StfFileRead&) = delete;

    // Joins the key's waiting list; the first request of a list asks for the file, and
    // so does the first after a failed read.
    void loadStf(const std::string& key, const std::string& path, Callback onLoaded);
    // Reads bytes that are already in memory under the key; `onLoaded(key)` runs once
    // the textures are ready. A read failure is thrown to the caller.
    void loadEmbeddedStf(const std::string& key, std::shared_ptr<std::string> data,
                         const std::shared_ptr<StfObject>& stfObject, Callback onLoaded);
    // Calls every callback of the key's list, in the order added, then deletes it.
    void notifyStfProcessComplete(const std::string& key);
    // Forgets the key's list without calling it: its download or read was cut off, and
    // the next request must ask for the file afresh.
    void dropWaitingList(const std::string& key);
    bool hasWaitingList(const std::string& key) const { return mAssetCallbackMap.count(key) > 0; }
    std::vector<std::string> waitingKeys() const;

private:
    struct WaitingList {
        std::uint64_t id = 0;
        std::vector<Callback> callbacks;
        // The last read of the download failed: the asset manager may have given up on
        // it, so the next request asks for the file again (the waiters stay).
        bool failed = false;
    };

    void request(const std::string& key, const std::string& path, const WaitingList& list);

    void onAssetLoaded(const std::string& key, std::uint64_t listId);
    void processStf(const std::string& key, const std::shared_ptr<std::string>& bytes,
                    const std::shared_ptr<StfObject>& stfObject,
                    const std::function<void(const std::string&)>& onComplete);
    void startImages(const std::string& key, const std::shared_ptr<std::string>& bytes,
                     const std::shared_ptr<StfObject>& stfObject, struct StfFileContents& contents,
                     const std::function<void(const std::string&)>& onComplete);

    StfManager& mRegistry;
    std::map<std::string, WaitingList> mAssetCallbackMap;
    std::uint64_t mNextListId = 0;
};

}  // namespace tulvane
