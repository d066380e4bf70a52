#pragma once

#include <memory>
#include <string>

#include "framework/data/StaticDataManager.h"

namespace tulvane {

class GameProductStaticDataObject;

// The game's read-only data: the game's files appended to the framework's table. The
// catalogue (categories, slots, tags, rewards, items and vendors) comes from server
// replies, and in local mode from files of its own.
//
// A catalogue reply for a location brings that location's items, vendors and rewards
// whole: it replaces those of the location before, and the item lists per category are
// made again from the new items.
class GameStaticDataManager : public StaticDataManager {
    TULVANE_SINGLETON(GameStaticDataManager, StaticDataManager)

public:
    explicit GameStaticDataManager(Token token);
    static GameStaticDataManager& Get() { return Singleton::GetIfExists<GameStaticDataManager>(); }

    void loadData(Callback callback = nullptr, Callback incrementalCallback = nullptr) override;
    // Null for an empty id.
    std::shared_ptr<GameProductStaticDataObject> getProduct(const std::string& productId) const;

protected:
    void beforeServerRows(const std::string& xmlKey) override;
};

}  // namespace tulvane
