#pragma once

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The player-data store.
class DataManager : public Singleton {
    TULVANE_SINGLETON(DataManager, Singleton)

  public:
    explicit DataManager(Token token) : Singleton(token) {}
    static DataManager& Get() { return Singleton::GetIfExists<DataManager>(); }

    // Whether the records of that player have loaded.
    virtual bool getIsUserLoaded(const Value& userId) const;
};

}  // namespace tulvane
