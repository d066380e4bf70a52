#pragma once

namespace tulvane {

// A state object that a StateManager runs: entered when it becomes current, updated
// with the elapsed time while current, and exited when another state takes over.
class State {
public:
    virtual ~State();

    virtual void enter() = 0;
    virtual void exit() = 0;
    // dt: elapsed time in seconds.
    virtual void update(double dt) = 0;
};

}  // namespace tulvane
