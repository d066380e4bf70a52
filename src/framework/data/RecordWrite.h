#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"

namespace tulvane {

// A write of one record that is queued for the server: the record it names (record key
// and, inside a collection, field key), the record as the write carries it and whether
// the server has acknowledged it yet.
class RecordWrite {
public:
    RecordWrite(std::string key, Value fieldKey, Value value, std::function<bool()> acknowledged)
        : mKey(std::move(key)),
          mFieldKey(std::move(fieldKey)),
          mValue(std::move(value)),
          mAcknowledged(std::move(acknowledged)) {}
    // A guarded write: the JSON text it carries. Its value is that text read back, read
    // only when asked for (a pass may write thousands of records, and the data store
    // mostly needs only the text).
    RecordWrite(std::string key, Value fieldKey, std::string guardedText,
                std::function<bool()> acknowledged)
        : mKey(std::move(key)),
          mFieldKey(std::move(fieldKey)),
          mAcknowledged(std::move(acknowledged)),
          mGuardedText(std::move(guardedText)) {}

    const std::string& key() const { return mKey; }
    // None for a top-level record.
    const Value& fieldKey() const { return mFieldKey; }
    // The record's bag as the server gets it; null for a deletion. A write queued by an
    // earlier pass may carry an older state than the record has now.
    const Value& value() const;
    bool acknowledged() const { return mAcknowledged && mAcknowledged(); }
    // The test of `acknowledged`, taken out of the write to be kept on its own.
    std::function<bool()> takeAcknowledged() { return std::move(mAcknowledged); }
    // The JSON text of a guarded write, which is what the server gets; `value` is then
    // that text read back, so it lacks what JSON cannot hold (infinities, NaN).
    const std::optional<std::string>& guardedText() const { return mGuardedText; }
    // The object that queued the write of its own state, when known; it lives at least
    // as long as the write is queued.
    const Instance* origin() const { return mOrigin; }
    void setOrigin(const Instance* origin) { mOrigin = origin; }

private:
    std::string mKey;
    Value mFieldKey;
    mutable std::optional<Value> mValue;
    std::function<bool()> mAcknowledged;
    std::optional<std::string> mGuardedText;
    const Instance* mOrigin = nullptr;
};

}  // namespace tulvane
