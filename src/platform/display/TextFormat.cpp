/*
 * Fills in the settings that a text format leaves unset by layering formats, the last layer being
 * one with a value for every setting.
 */
#include "platform/display/TextFormat.h"

namespace tulvane::platform::display {

TextFormat TextFormat::over(const TextFormat& base) const {
    // Works on a copy, so neither format changes. A set value wins even when it is false, 0 or
    // empty, since only its presence is tested.
    TextFormat f = *this;
    if (!f.font) f.font = base.font;
    if (!f.size) f.size = base.size;
    if (!f.colour) f.colour = base.colour;
    if (!f.bold) f.bold = base.bold;
    if (!f.italic) f.italic = base.italic;
    if (!f.underline) f.underline = base.underline;
    if (!f.align) f.align = base.align;
    if (!f.leading) f.leading = base.leading;
    if (!f.url) f.url = base.url;
    return f;
}

TextFormat TextFormat::Builtin() {
    TextFormat f;
    f.font = "DejaVu Sans";
    f.size = 12;
    f.colour = 0x000000;
    f.bold = false;
    f.italic = false;
    f.underline = false;
    f.align = "left";
    f.leading = 0;
    f.url = "";
    return f;
}

TextFormat TextFormat::resolved() const {
    return over(Builtin());
}

}  // namespace tulvane::platform::display
