#pragma once

#include <memory>

#include "platform/display/DisplayNode.h"

namespace tulvane::platform::display {

// An authored button that is no container: four state pictures (up, over, down and the
// area that takes the pointer), each any display object in the button's coordinates.
// It shows its up state.
class SimpleButton : public DisplayNode {
public:
    using State = std::shared_ptr<DisplayNode>;

    SimpleButton() = default;
    SimpleButton(State up, State over, State down, State hit)
        : up_(std::move(up)),
          over_(std::move(over)),
          down_(std::move(down)),
          hit_(std::move(hit)) {}

    const State& upState() const { return up_; }
    const State& overState() const { return over_; }
    const State& downState() const { return down_; }
    const State& hitTestState() const { return hit_; }
    void setUpState(State s);
    void setOverState(State s) { over_ = std::move(s); }
    void setDownState(State s) { down_ = std::move(s); }
    void setHitTestState(State s) { hit_ = std::move(s); }

    std::optional<DisplayRect> boundsIn(const DisplayMatrix& toSpace) const override;
    bool coversLocal(const DisplayPoint& p) const override;
    void drawContent(cairo_t* cr) const override;

private:
    State up_, over_, down_, hit_;
};

}  // namespace tulvane::platform::display
