#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/profile/OverlayBox.h"
#include "framework/profile/OverlayContainer.h"
#include "framework/profile/OverlayText.h"

namespace tulvane {

// A scrolling stacked-bar graph: during a frame, named slices gather amounts; at the
// end of the frame the bitmap scrolls up one row and the bottom row gets one bar per
// slice, side by side, 3 pixels per unit. Slices that gathered nothing in a frame go.
// The drawing is kept as rows of bars for the display layer to paint.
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

    // Adds to the named slice of the current frame, making the slice when needed.
    void add(const std::string& name, std::uint32_t time);
    void remove(const std::string& name);

    // The graph's own frame events; the end draws the frame only when the graph saw it
    // begin.
    void frameBegan() { frameEntered_ = true; }
    void frameEnded();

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

    double x = 0;
    double y = 0;
    bool rollOverKey = false;
    OverlayContainer container;

private:
    void sortAndRebuildKey();
    void drawRow();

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
};

}  // namespace tulvane
