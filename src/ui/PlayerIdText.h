#pragma once

#include "platform/gpu/GpuTextLabel.h"

namespace tulvane {

// The "Player ID: " line of the boot screens and the settings popup. An id is one word
// that must be read whole (players quote it to support), so it stays on one line and a
// long one shrinks the text to the box instead of wrapping out of it.
class PlayerIdText {
public:
    // authoredFontSize: the field's size in its layout, the largest the text may have.
    static void Show(platform::gpu::GpuTextLabel& label, double authoredFontSize);
};

}  // namespace tulvane
