#pragma once

#include <memory>
#include <string>

#include "support/DisplayUiFixture.h"

namespace tulvane::testing {

// The button skin of these tests: an 80 x 30 box at the clip's origin in one colour a
// state, and a label field "text" 4 pixels in, which lets the pointer through to the box.
constexpr std::uint32_t kUp = 0x3366CC, kOver = 0x66AA33, kDown = 0xCC3333, kDis = 0x888888;
constexpr double kButtonW = 80, kButtonH = 30;

inline std::shared_ptr<platform::display::TextBox> ButtonLabel(const std::string& name, double x,
                                                               double y) {
    auto field = Label(name, x, y);
    field->setWidth(72);
    field->setHeight(22);
    field->setMouseEnabled(false);
    return field;
}

inline std::shared_ptr<platform::display::TimelineClip> ButtonSkin(
    std::vector<std::pair<std::string, std::uint32_t>> states = {
        {"up", kUp}, {"over", kOver}, {"down", kDown}, {"dis", kDis}}) {
    std::vector<std::pair<std::string, Box>> frames;
    for (const auto& [label, rgb] : states)
        frames.push_back({label, {0, 0, kButtonW, kButtonH, rgb}});
    return FramedClip(frames, {ButtonLabel("text", 4, 4)});
}

}  // namespace tulvane::testing
