#pragma once

#include <memory>
#include <string>

#include "platform/controls/ControlBase.h"
#include "platform/controls/TapButton.h"
#include "platform/gpu/GpuTween.h"

namespace tulvane::orvex {

// A panel of clip data whose content slides away and back at a tap on its toggle
// button. It starts open, as authored. Closing moves the content by its own extent
// toward the direction ("up", "down", "left" or "right"; any other text is "down") and
// hides it; opening brings it back. The toggle button moves along with the content
// unless the panel is stationary-toggle. The slide takes SLIDE_SECONDS on the
// animation clock of the current GPU display (none: at once).
class TogglePanel : public platform::controls::ControlBase {
public:
    using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;
    static constexpr double SLIDE_SECONDS = 0.25;

    ~TogglePanel() override;

    const std::string& direction() const { return direction_; }
    void setDirection(std::string direction) { direction_ = std::move(direction); }
    bool stationaryToggle() const { return stationaryToggle_; }
    void setStationaryToggle(bool on) { stationaryToggle_ = on; }
    const std::shared_ptr<platform::controls::TapButton>& toggleButton() const { return toggle_; }
    void setToggleButton(std::shared_ptr<platform::controls::TapButton> button);
    const NodePtr& content() const { return content_; }
    void setContent(NodePtr content) { content_ = std::move(content); }
    // Takes the content's and the toggle's present places as their open places, and the
    // content's present size as how far it slides, and shows the panel as it stands.
    void refreshContent();

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    void toggle() { setOpen(!open_); }

    void dispose() override;

private:
    platform::gpu::GpuPoint closedOffset() const;
    void slideTo(double share);
    void place(double share);
    void stopSlide();

    std::string direction_;
    bool stationaryToggle_ = false;
    std::shared_ptr<platform::controls::TapButton> toggle_;
    platform::Signal<>::Id toggleHook_ = 0;
    NodePtr content_;
    platform::gpu::GpuPoint contentOpen_, toggleOpen_;
    platform::gpu::GpuPoint extent_;
    bool open_ = true;
    double shown_ = 0;  // 0 open, 1 closed
    std::shared_ptr<platform::gpu::GpuTween> slide_;
    // The slide is held by the clock; it checks that the panel is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tulvane::orvex
