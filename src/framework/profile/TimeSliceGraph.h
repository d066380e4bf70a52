#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/profile/OverlayBox.h"
#include "framework/profile/OverlayContainer.h"
#include "framework/profile/OverlayText.h"
#include "platform/display/DisplayPointerEvent.h"
#include "platform/display/PixelData.h"
#include "platform/display/PixelView.h"
#include "platform/display/TextBox.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// A scrolling stacked-bar graph: during a frame, named slices gather amounts; at the
// end of the frame the bitmap scrolls up one row and the bottom row gets one bar per
// slice, side by side, 3 pixels per unit. Slices that gathered nothing in a frame go.
// The drawing is kept as rows of bars and painted into a bitmap of the runtime's own
// display list, which `container` holds with the key.
class TimeSliceGraph {
public:
    static constexpr int SORT_PERIOD = 30;
    static constexpr double kPixelsPerUnit = 3;
    static constexpr std::uint32_t kBackgroundColour = 0x88000000;
    // A slice made when this many exist already gets colour 0, which does not show.
    static constexpr std::array<std::uint32_t, 13> kColours = {
        0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF,
        0xFF88FF00, 0xFF8800FF, 0xFFFF8800, 0xFF0088FF, 0xFFFF0088, 0xFF00FF88};

    struct Slice {
        std::string name;
        std::uint32_t time = 0;
        std::uint32_t colour = 0;
        bool updated = false;
    };

    struct Bar {
        double start = 0;
        double length = 0;
        std::uint32_t colour = 0;
    };
    using Row = std::vector<Bar>;

    struct KeyEntry {
        OverlayBox frame;
        OverlayBox swatch;
        OverlayText name;
    };

    struct Key {
        double x = 0;
        double y = 0;
        OverlayBox background;
        std::vector<KeyEntry> entries;
    };

    // The owner's start and stop are kept but never called.
    TimeSliceGraph(int width, int height, std::function<void()> start, std::function<void()> stop);
    ~TimeSliceGraph();
    TimeSliceGraph(const TimeSliceGraph&) = delete;
    TimeSliceGraph& operator=(const TimeSliceGraph&) = delete;

    // Adds to the named slice of the current frame, making the slice when needed.
    void add(const std::string& name, std::uint32_t time);
    void remove(const std::string& name);

    // The graph's own frame events; the end draws the frame only when the graph saw it
    // begin.
    void frameBegan() { frameEntered_ = true; }
    void frameEnded();
    // Brings the display objects up to the model: the new rows painted, the key and
    // the place the owner gave.
    void present();
    const std::shared_ptr<platform::display::PixelData>& pixels() const { return pixels_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Slice>& slices() const { return slices_; }
    // Top (oldest) first, `height` of them; a row without bars is background.
    const std::deque<Row>& rows() const { return rows_; }
    int sortCountdown() const { return sortCountdown_; }

    const Key& key() const { return key_; }
    bool keyShown() const { return keyShown_; }
    void pointerOver();
    void pointerOut() { keyShown_ = false; }
    // Whether the key's display objects show.
    bool keyDrawn() const { return keyNode_->visible(); }

    double x = 0;
    double y = 0;
    bool rollOverKey = false;
    OverlayContainer container;

private:
    void sortAndRebuildKey();
    void drawRow();
    void paint();
    void paintRow(int index);
    void rebuildKeyNodes();

    int width_;
    int height_;
    std::function<void()> start_;
    std::function<void()> stop_;
    std::vector<Slice> slices_;
    std::deque<Row> rows_;
    bool frameEntered_ = false;
    int sortCountdown_ = 0;
    Key key_;
    bool keyShown_ = false;

    // Rows drawn since the bitmap was last painted; whether the key changed since.
    int unpainted_ = 0;
    bool keyChanged_ = false;
    std::shared_ptr<platform::display::PixelData> pixels_;
    std::shared_ptr<platform::display::PixelView> view_;
    std::shared_ptr<platform::display::DisplayGroup> keyNode_;
    using PointerSignal = platform::Signal<const platform::display::DisplayPointerEvent&>;
    PointerSignal::Id overHook_ = 0;
    PointerSignal::Id outHook_ = 0;
};

}  // namespace tulvane
