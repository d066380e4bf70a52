#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/comm/Action.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// One batch of actions: the pending actions taken by one `start`, the functions to call
// (without arguments) when its reply has been handled, and those to call when it
// fails. Each batch has a serial of its own, so that an answer can be matched to the
// batch it was sent for.
class SendObject {
public:
    SendObject(std::shared_ptr<Action::Map> actions, std::vector<Callback> successCallbackList,
               std::vector<Callback> failCallbackList, std::uint64_t serial);

    // None when nothing was pending at `start`.
    const std::shared_ptr<Action::Map>& actions() const { return mActions; }
    const std::vector<Callback>& successCallbackList() const { return mSuccessCallbackList; }
    const std::vector<Callback>& failCallbackList() const { return mFailCallbackList; }
    std::uint64_t serial() const { return mSerial; }

    // The action of that id (the id as a reply entry names it), or none.
    std::shared_ptr<Action> action(const std::string& id) const;
    // The `type` of each action, in id order.
    std::vector<std::string> actionTypes() const;
    // The parameters of "Comm.processActions": action id as text to action data, in id
    // order; an empty map for a batch without actions.
    Value params() const;

private:
    std::shared_ptr<Action::Map> mActions;
    std::vector<Callback> mSuccessCallbackList;
    std::vector<Callback> mFailCallbackList;
    std::uint64_t mSerial;
};

}  // namespace tulvane
