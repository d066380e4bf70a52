/*
 * Copies font name, size, colour, alignment and kerning to a label; the other style flags are not
 * passed on.
 */
#include "platform/controls/TextFormat.h"

namespace tulvane::platform::controls {

void TextFormat::applyTo(gpu::GpuTextLabel& label) const {
    label.setFontName(font);
    label.setFontSize(size);
    label.setColor(color);
    label.setHAlign(align);
    label.setKerning(kerning);
}

}  // namespace tulvane::platform::controls
