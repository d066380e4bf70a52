#pragma once

#include <memory>

#include "platform/display/DisplayNode.h"
#include "platform/display/PixelData.h"

namespace tulvane::platform::display {

// A display object that shows pixels at their size; several can share one set.
class PixelView : public DisplayNode {
public:
    explicit PixelView(std::shared_ptr<PixelData> data = nullptr, bool smoothing = false);

    const std::shared_ptr<PixelData>& data() const { return data_; }
    void setData(std::shared_ptr<PixelData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);
    // The pixels' change counter as last drawn: the stage draws again when it moved.
    std::uint64_t drawnVersion() const { return drawnVersion_; }

    std::optional<DisplayRect> boundsIn(const DisplayMatrix& toSpace) const override;
    bool coversLocal(const DisplayPoint& p) const override;
    void drawContent(cairo_t* cr) const override;

private:
    std::shared_ptr<PixelData> data_;
    bool smoothing_;
    mutable std::uint64_t drawnVersion_ = 0;
};

}  // namespace tulvane::platform::display
