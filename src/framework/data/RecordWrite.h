#pragma once

#include <functional>
#include <string>
#include <utility>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// A write of one record that is queued for the server: the record it names (record key
// and, inside a collection, field key) and whether the server has acknowledged it yet.
class RecordWrite {
public:
    RecordWrite(std::string key, Value fieldKey, std::function<bool()> acknowledged)
        : mKey(std::move(key)),
          mFieldKey(std::move(fieldKey)),
          mAcknowledged(std::move(acknowledged)) {}

    const std::string& key() const { return mKey; }
    // None for a top-level record.
    const Value& fieldKey() const { return mFieldKey; }
    bool acknowledged() const { return mAcknowledged && mAcknowledged(); }

private:
    std::string mKey;
    Value mFieldKey;
    std::function<bool()> mAcknowledged;
};

}  // namespace tulvane
