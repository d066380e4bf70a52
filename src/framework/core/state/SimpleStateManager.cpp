#include "framework/core/state/SimpleStateManager.h"

#include <utility>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

SimpleStateManager::SimpleStateManager(bool alwaysTransition)
    : alwaysTransition_(alwaysTransition) {
    reset();
}

void SimpleStateManager::reset() {
    states_.clear();
    current_.reset();
    next_.reset();
    inTransition_ = false;
}

void SimpleStateManager::addState(const Value& label, Callback enterFunction,
                                  Callback updateFunction, Callback exitFunction) {
    putEntry(label, Entry{std::move(enterFunction), std::move(updateFunction),
                          std::move(exitFunction), nullptr});
}

Value SimpleStateManager::state() const {
    return current_ ? Value(*current_) : Value();
}

void SimpleStateManager::setState(const Value& label) {
    std::optional<std::string> request = LabelText(label);
    // Each pass handles one request: the caller's first, then whatever label a state's
    // enter or exit function left waiting.
    while (request) {
        if (!find(*request)) {
            Debug::Warning("state not found: " + *request);
            return;
        }
        if (inTransition_) {
            next_ = std::move(request);
            return;
        }
        if (!alwaysTransition_ && current_ == request) return;
        transition(*request);
        request = std::exchange(next_, std::nullopt);
    }
}

void SimpleStateManager::update(double dt) {
    const Entry* entry = currentEntry();
    if (!entry || !entry->update) return;
    // A copy: the function may replace or forget its own state.
    const Callback fn = entry->update;
    FunctionUtil::CallWithOptionalArgs(fn, Value(dt));
}

void SimpleStateManager::putEntry(const Value& label, Entry entry) {
    states_.insert_or_assign(LabelText(label), std::move(entry));
}

const SimpleStateManager::Entry* SimpleStateManager::currentEntry() const {
    return current_ ? find(*current_) : nullptr;
}

std::string SimpleStateManager::LabelText(const Value& label) {
    return Lang::ToText(label);
}

const SimpleStateManager::Entry* SimpleStateManager::find(const std::string& label) const {
    auto it = states_.find(label);
    return it == states_.end() ? nullptr : &it->second;
}

void SimpleStateManager::transition(const std::string& label) {
    inTransition_ = true;
    try {
        // Functions are copied before the call: they may add or forget states.
        if (const Entry* old = currentEntry(); old && old->exit) {
            const Callback fn = old->exit;
            FunctionUtil::CallWithOptionalArgs(fn);
        }
        current_ = label;
        if (const Entry* now = find(label); now && now->enter) {
            const Callback fn = now->enter;
            FunctionUtil::CallWithOptionalArgs(fn);
        }
    } catch (...) {
        // A throwing state function must not leave the machine refusing every later
        // transition; the request it may have left waiting is dropped with it.
        inTransition_ = false;
        next_.reset();
        throw;
    }
    inTransition_ = false;
}

}  // namespace tulvane
