#pragma once

#include "platform/controls/TapButton.h"

namespace tulvane::orvex {

// The button of clip data: the kit's button with the authored state skins, each shown
// at its authored place and size (never stretched to the button), and the authored
// labels over them.
class UnscaledButton : public platform::controls::TapButton {
public:
    bool isEnabled() const { return enabled(); }
    void setIsEnabled(bool on) { setEnabled(on); }
};

}  // namespace tulvane::orvex
