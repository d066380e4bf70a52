#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Instance.h"
#include "platform/display/DisplayNode.h"

namespace tulvane {

// A tooltip of the display-list widgets. It has no display object of its own, so
// showing and hiding it change nothing on screen; while it is on, every frame in which
// the pointer moved hides it unless it was shown since the previous such frame.
class ToolTip : public Instance {
public:
    explicit ToolTip(std::shared_ptr<platform::display::DisplayNode> displayObject = nullptr,
                     std::string msg = "");
    ~ToolTip() override;
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    void destroy() {}
    const std::string& message() const { return mMessage; }
    void setMessage(const std::string& message);
    void setEnabled(bool on);
    bool isOn() const { return mIsOn; }
    void on();
    void off();

    void show(double x, double y);
    void hide();
    bool visible() const { return mVisible; }

private:
    void onPointerMoved();

    std::string mMessage;
    bool mIsOn = false;
    bool mMovedLocally = false;
    bool mVisible = false;
};

}  // namespace tulvane
