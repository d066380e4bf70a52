#pragma once

#include <memory>
#include <string>

#include "framework/data/DataObject.h"

namespace tulvane::testing {

// The player's record of these tests, in place of the game's: guarded on the wire like
// the game's, made for a new player with a level and no cash. It counts the save
// passes, each of which validates it once.
class TestPlayerRecord : public DataObject {
public:
    static inline int validations = 0;

    std::shared_ptr<DataContainer> newInstance() const override {
        return std::make_shared<TestPlayerRecord>();
    }
    bool hashable() const override { return true; }
    bool validate() const override {
        ++validations;
        return true;
    }

    static std::shared_ptr<DataObject> GenerateNew(const Value& uid) {
        auto record = std::make_shared<TestPlayerRecord>();
        record->setupNew(uid, "user", Value::Null());
        record->data().set("level", 1);
        record->data().set("cash", 0);
        return record;
    }
};

}  // namespace tulvane::testing
