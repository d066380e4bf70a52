/*
 * Writes the player's id on one line and shrinks the font when the text is wider than its box.
 */
#include "ui/PlayerIdText.h"

#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {

void PlayerIdText::Show(platform::gpu::GpuTextLabel& label, double authoredFontSize) {
    label.setWrap(false);
    // An earlier call may have left the font shrunk, and the width below must be measured at the
    // authored size.
    label.setFontSize(authoredFontSize);
    label.setText("Player ID: " + Lang::ToText(SessionData::Get().myUserId()));
    const double width = label.textWidth();
    // Scales by box over text: at size 20, a text 250 wide in a box of 200 gets 20 * 200 / 250 =
    // 16.
    if (width > label.boxWidth() && width > 0)
        label.setFontSize(authoredFontSize * label.boxWidth() / width);
}

}  // namespace tulvane
