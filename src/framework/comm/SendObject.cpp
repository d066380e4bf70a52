/*
 * Keeps one batch of actions and matches it to text ids: a reply's id is turned back into the
 * numeric key of the action map, and the keys become text again for the parameters sent.
 */
#include "framework/comm/SendObject.h"

#include <cmath>
#include <limits>
#include <utility>

#include "framework/core/datatypes/Lang.h"

namespace tulvane {

SendObject::SendObject(std::shared_ptr<Action::Map> actions,
                       std::vector<Callback> successCallbackList,
                       std::vector<Callback> failCallbackList, std::uint64_t serial)
    : mActions(std::move(actions)),
      mSuccessCallbackList(std::move(successCallbackList)),
      mFailCallbackList(std::move(failCallbackList)),
      mSerial(serial) {}

std::shared_ptr<Action> SendObject::action(const std::string& id) const {
    if (!mActions) return nullptr;
    // The range test must come before the cast below, because converting a double outside the
    // int32 range is undefined behaviour.
    const double number = Lang::TextToNumber(id);
    // Only the id's own text names it: "01" or " 1" is no action's key.
    if (!std::isfinite(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        return nullptr;
    }
    // The cast drops a fraction: an id read as 7.5 would find key 7, but the key's text "7"
    // differs from the id, so the result is null.
    const auto it = mActions->find(static_cast<std::int32_t>(number));
    if (it == mActions->end() || std::to_string(it->first) != id) return nullptr;
    return it->second;
}

std::vector<std::string> SendObject::actionTypes() const {
    std::vector<std::string> types;
    if (!mActions) return types;
    for (const auto& [id, action] : *mActions) types.push_back(action->type());
    return types;
}

Value SendObject::params() const {
    if (!mActions) return Value::NewBag();
    std::vector<Bag::Member> members;
    members.reserve(mActions->size());
    for (const auto& [id, action] : *mActions)
        members.emplace_back(std::to_string(id), action->data());
    return Value(std::make_shared<Bag>(std::move(members)));
}

}  // namespace tulvane
