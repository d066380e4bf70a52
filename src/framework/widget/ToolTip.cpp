/*
 * Tracks whether a tooltip counts as visible: show sets two flags, and the pointer-move event that
 * on() registers clears them one after the other.
 */
#include "framework/widget/ToolTip.h"

#include "framework/core/utils/MouseInfo.h"

namespace tulvane {

ToolTip::ToolTip(std::shared_ptr<platform::display::DisplayNode>, std::string msg)
    : mMessage(std::move(msg)) {}

ToolTip::~ToolTip() {
    off();
}

void ToolTip::setMessage(const std::string& message) {
    if (message != mMessage) mMessage = message;
}

void ToolTip::setEnabled(bool on) {
    if (on)
        this->on();
    else
        off();
}

void ToolTip::on() {
    if (mIsOn) return;
    mIsOn = true;
    MouseInfo::Get().registerEvent(MouseInfo::EVENT_MOVE,
                                   Callback::Member(this, &ToolTip::onPointerMoved));
}

void ToolTip::off() {
    if (!mIsOn) return;
    mIsOn = false;
    // Gone with the trackers at the program's end: nothing is registered there any more.
    if (!Singleton::Exists<MouseInfo>()) return;
    // The callback is built from the same object and method as in on(), naming the registration to
    // remove.
    MouseInfo::Get().unregisterEvent(MouseInfo::EVENT_MOVE,
                                     Callback::Member(this, &ToolTip::onPointerMoved));
}

void ToolTip::show(double, double) {
    mVisible = true;
    mMovedLocally = true;
}

void ToolTip::hide() {
    mVisible = false;
}

void ToolTip::onPointerMoved() {
    // After show, the first move only clears mMovedLocally; a second without a new show hides the
    // tooltip.
    if (!mMovedLocally) hide();
    mMovedLocally = false;
}

}  // namespace tulvane
