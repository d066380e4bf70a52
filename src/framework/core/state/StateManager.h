#pragma once

#include <memory>

#include "framework/core/state/SimpleStateManager.h"
#include "framework/core/state/State.h"

namespace tulvane {

// A state machine whose states may also be State objects.
class StateManager : public SimpleStateManager {
public:
    using SimpleStateManager::SimpleStateManager;

    // Adds (or replaces) a state run by the object's enter, update and exit, and keeps
    // the object.
    void addStateClass(const Value& label, std::shared_ptr<State> state);

    // The object of the current state; null when no state is current or the current
    // one was added with plain functions.
    State* stateObject() const;
};

}  // namespace tulvane
