#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/comm/ActionList.h"
#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// One queued server action: its data as sent, the function that gets its answer and
// whether an error answer of the server is passed over. The queue owns it.
class Action {
public:
    // Actions by id; ids ascend in the order of queueing.
    using Map = ActionList;

    Action(Value data, Callback callback, bool ignoreError = false);

    const Value& data() const { return mData; }
    const Callback& callback() const { return mCallback; }
    void setCallback(Callback callback) { mCallback = std::move(callback); }
    bool ignoreError() const { return mIgnoreError; }
    void setIgnoreError(bool on) { mIgnoreError = on; }
    // `data.actionId`.
    std::int32_t id() const;
    // `data.type`.
    std::string type() const;

    // Whether its reply entry arrived without an error: what the server acknowledged.
    bool answered() const { return mAnswered; }
    void setAnswered() { mAnswered = true; }

    // The object whose state the action carries, when its builder says so (a record
    // writing itself), kept while the action is: whoever reads the queued actions back
    // finds it without a search.
    const std::shared_ptr<Instance>& origin() const { return mOrigin; }
    void setOrigin(std::shared_ptr<Instance> origin) { mOrigin = std::move(origin); }

private:
    Value mData;
    Callback mCallback;
    std::shared_ptr<Instance> mOrigin;
    bool mIgnoreError;
    bool mAnswered = false;
};

}  // namespace tulvane
