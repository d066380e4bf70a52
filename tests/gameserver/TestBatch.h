#pragma once

#include <string>

#include "framework/core/datatypes/Value.h"

namespace tulvane::testing {

// Builds a "Comm.processActions" batch as the client's action queue does: each action's
// own members first, then `type`, `platform` and `actionId`, filed under its id as text.
// Ids count on from the last one given, across batches.
class TestBatch {
public:
    // The data of one action.
    static Value Action(const std::string& type, int id, const Value& members = Value::NewBag());
    // The members of a guarded write of the value, for this code.
    static Value Guarded(const Value& value, const std::string& code = "qwertyuiop");
    // The members with those of `more` added after them.
    static Value With(const Value& members, const Value& more);

    // Adds an action; gives its id as text.
    std::string add(const std::string& type, const Value& members = Value::NewBag());
    // The batch built so far; the next one starts empty and its ids go on.
    Value take();

private:
    int mLastId = 0;
    Value mBatch = Value::NewBag();
};

}  // namespace tulvane::testing
