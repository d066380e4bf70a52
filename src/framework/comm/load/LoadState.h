#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/state/State.h"

namespace tulvane {

class LoadState;

// Makes a new load step of one class.
using LoadStateFactory = std::function<std::shared_ptr<LoadState>()>;

// One step of a load: a state whose entry starts its work, which then reports its own
// completion, progress, status text, weight on the bar and easing speed.
class LoadState : public State, public Instance {
public:
    template <class T>
    static LoadStateFactory Factory() {
        return [] { return std::make_shared<T>(); };
    }

    void enter() final { startLoad(); }
    void exit() final {}
    void update(double dt) final { (void)dt; }

    virtual bool isComplete() const { return mIsComplete; }
    // Shown under the bar while the step is current.
    virtual std::string status() const { return "Loading..."; }
    // 0 to 1 within the step. The controller reads it once per frame while the main
    // steps run, which a step may rely on.
    virtual double progress() { return 1; }
    // The step's share of the bar.
    virtual double weight() const { return 1; }
    // Easing per frame while current; 0 or less: the controller's default.
    virtual double eerpSpeed() const { return -1; }

protected:
    // Starts the step's work; a step that does not override it never completes.
    virtual void startLoad();

    bool mIsComplete = false;
};

}  // namespace tulvane
