#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/TapTracker.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::controls {

// A button drawn by skins, one display object per state, shown at their own place and
// size (the button is as large as what it shows). A state without a skin of its own
// shows the up skin, and a selected state without one the selected up skin (then the
// unselected chain); the fallback skin stands in for a missing up skin. Overlays
// (labels, icons) lie over the skin, take no touches, and may themselves be a skin.
//
// A press that ends over the button fires `triggered`; a latching button then also
// flips its selection. The button is down while the press is over it, hovered while
// the mouse hovers over it without a press, and shows its disabled skin while
// switched off, when it ignores touches.
class TapButton : public ControlBase {
public:
    enum class State { Up, Down, Hover, Disabled };
    using NodePtr = std::shared_ptr<gpu::GpuNode>;

    TapButton();
    ~TapButton() override;

    void setSkin(State state, NodePtr skin);
    void setSelectedSkin(State state, NodePtr skin);
    const NodePtr& skin(State state) const { return skins_[Index(state)]; }
    const NodePtr& selectedSkin(State state) const { return selectedSkins_[Index(state)]; }
    void setFallbackSkin(NodePtr skin);
    const NodePtr& fallbackSkin() const { return fallback_; }
    // Made untouchable and kept over the skins, in the order added.
    void addOverlay(NodePtr node);
    const std::vector<NodePtr>& overlays() const { return overlays_; }

    bool latching() const { return latching_; }
    void setLatching(bool on) { latching_ = on; }
    bool selected() const { return selected_; }
    void setSelected(bool on);
    // Whether the pointer turns into a hand over the button.
    bool handPointer() const { return handPointer_; }
    void setHandPointer(bool on) { handPointer_ = on; }

    State state() const { return state_; }
    // The skin shown now (null: none).
    const NodePtr& shownSkin() const { return shown_; }

    platform::Signal<> triggered;
    // The selection changed (by a latching tap or by setSelected).
    platform::Signal<> selectionChanged;

    // The button itself takes the touches that land on what it shows, so that a touch
    // stays with it while its skins change.
    gpu::GpuNode* hitTest(const gpu::GpuPoint& local) override;
    void dispose() override;

protected:
    void layout() override;
    void enabledChanged() override;

private:
    static std::size_t Index(State s) { return static_cast<std::size_t>(s); }
    NodePtr skinFor(State state) const;
    void setState(State state);
    void onTouch(const gpu::GpuTouchEvent& event);
    void startHover();
    void endHover();
    bool isOverlay(const gpu::GpuNode* node) const;

    std::array<NodePtr, 4> skins_, selectedSkins_;
    NodePtr fallback_;
    NodePtr shown_;
    std::vector<NodePtr> overlays_;
    bool latching_ = false;
    bool selected_ = false;
    bool handPointer_ = false;
    State state_ = State::Up;
    TapTracker tracker_;
    // While hovered: the root's touches, to see the mouse move off the button.
    gpu::GpuNode* hoverRoot_ = nullptr;
    platform::Signal<const gpu::GpuTouchEvent&>::Id hoverHook_ = 0;
    std::weak_ptr<gpu::GpuNode> hoverRootAlive_;
};

}  // namespace tulvane::platform::controls
