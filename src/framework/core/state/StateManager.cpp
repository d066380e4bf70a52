#include "framework/core/state/StateManager.h"

#include <utility>

namespace tulvane {

void StateManager::addStateClass(const Value& label, std::shared_ptr<State> state) {
    Entry entry;
    if (state) {
        // The functions share the object, so it outlives a replacement of its own
        // state made while one of them runs.
        entry.enter = Callback([state] { state->enter(); });
        entry.update = Callback([state](double dt) { state->update(dt); });
        entry.exit = Callback([state] { state->exit(); });
    }
    entry.object = std::move(state);
    putEntry(label, std::move(entry));
}

State* StateManager::stateObject() const {
    const Entry* entry = currentEntry();
    return entry ? entry->object.get() : nullptr;
}

}  // namespace tulvane
