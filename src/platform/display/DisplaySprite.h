#pragma once

#include <memory>

#include "platform/display/DisplayGroup.h"
#include "platform/display/VectorDrawing.h"

namespace tulvane::platform::display {

// A group with a vector drawing of its own (under its children), a button mode (the
// hand pointer over it) and an optional hit area: another sprite whose drawing, in
// that sprite's place, is where this one can be hit instead of its own.
class DisplaySprite : public DisplayGroup {
public:
    VectorDrawing& graphics();
    const VectorDrawing& graphics() const { return drawing_; }

    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool on) { buttonMode_ = on; }
    const std::shared_ptr<DisplaySprite>& hitArea() const { return hitArea_; }
    void setHitArea(std::shared_ptr<DisplaySprite> area) { hitArea_ = std::move(area); }

    std::optional<DisplayRect> boundsIn(const DisplayMatrix& toSpace) const override;
    bool coversLocal(const DisplayPoint& p) const override { return drawing_.covers(p); }
    void drawContent(cairo_t* cr) const override { drawing_.draw(cr); }

private:
    VectorDrawing drawing_;
    bool buttonMode_ = false;
    std::shared_ptr<DisplaySprite> hitArea_;
};

}  // namespace tulvane::platform::display
