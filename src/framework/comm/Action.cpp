/*
 * Reads an action's id and type back out of its data bag, so the bag stays the one source for
 * both.
 */
#include "framework/comm/Action.h"

#include <utility>

#include "framework/core/datatypes/Lang.h"

namespace tulvane {

Action::Action(Value data, Callback callback, bool ignoreError)
    : mData(std::move(data)), mCallback(std::move(callback)), mIgnoreError(ignoreError) {}

std::int32_t Action::id() const {
    return Lang::ToInt32(Lang::ToNumber(mData["actionId"]));
}

std::string Action::type() const {
    // A missing type reads as empty text.
    const Value& type = mData["type"];
    return type.isNone() ? std::string() : Lang::ToText(type);
}

}  // namespace tulvane
