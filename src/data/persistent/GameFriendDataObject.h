#pragma once

#include <memory>

#include "framework/data/FriendDataObject.h"

namespace tulvane {

// An entry of the game's friend list; the game reads only what every entry has.
class GameFriendDataObject : public FriendDataObject {
public:
    std::shared_ptr<DataContainer> newInstance() const override {
        return std::make_shared<GameFriendDataObject>();
    }
};

}  // namespace tulvane
