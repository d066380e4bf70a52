#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/profile/OverlayContainer.h"
#include "framework/profile/OverlayText.h"
#include "platform/display/DisplayPointerEvent.h"
#include "platform/display/PixelData.h"
#include "platform/display/PixelView.h"
#include "platform/display/TextBox.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// A scrolling graph of one value: every xScale frames it samples its source, keeps the
// last `width` samples (newest first) and draws each as a column at the right edge,
// scaled between a floor and a ceiling that may follow the samples, with an optional
// high-water mark. The drawing is kept as columns and painted into a bitmap of the
// runtime's own display list, which `container` holds with the texts and the key.
class ProfileGraph {
public:
    static constexpr double PADDING_PERCENTAGE = 1.25;
    static constexpr std::uint32_t kBarColour = 0xFF0000FF;
    static constexpr std::uint32_t kBackgroundColour = 0x88000000;
    static constexpr std::uint32_t kMarkColour = 0xFFFF0000;

    // One column of the bitmap: the height of its bar from the bottom (the rest is
    // background) and the row of the high-water mark pixel, when drawn.
    struct Column {
        bool drawn = false;
        double bar = 0;
        std::optional<double> markRow;
    };

    struct Key {
        double x = 0;
        double y = 0;
        OverlayText text;
    };

    ProfileGraph(std::function<double()> getData, int width, int height, int xScale, double yScale,
                 bool autoCeil, bool autoFloor, bool highWater, std::function<void()> start,
                 std::function<void()> stop);
    ~ProfileGraph();
    ProfileGraph(const ProfileGraph&) = delete;
    ProfileGraph& operator=(const ProfileGraph&) = delete;

    // The frame update, measured by the owner's self start and stop; it ends by
    // presenting.
    void update();
    // Brings the display objects up to the model: the new columns painted, the texts,
    // the key and the places the owner gave.
    void present();
    const std::shared_ptr<platform::display::PixelData>& pixels() const { return pixels_; }

    int width() const { return width_; }
    int height() const { return height_; }
    int countdown() const { return countdown_; }
    const std::deque<double>& samples() const { return samples_; }
    // Leftmost (oldest) first, `width` of them.
    const std::deque<Column>& columns() const { return columns_; }
    double ceiling() const { return ceiling_; }
    double floor() const { return floor_; }
    // The largest real when the graph keeps no mark.
    double highWaterMark() const { return highWater_; }
    double average() const { return average_; }

    // Rebuilt from the current range when not shown.
    const Key& key();
    bool keyShown() const { return keyShown_; }
    // Roll-over: the key shows while the pointer is over the graph, when it has one.
    void pointerOver();
    void pointerOut();

    // The text of a sample: whole below 1000, then thousands ("k") and millions ("M").
    static std::string FormatValue(double value);

    // Where the owner placed the graph, and whether it shows a key on roll-over.
    double x = 0;
    double y = 0;
    bool rollOverKey = false;
    OverlayText curVal;
    OverlayText avgVal;
    OverlayContainer container;

private:
    void sample();
    void redraw();
    void draw(double value);
    void rebuildKey();
    void paint();
    void paintColumn(int index);

    std::function<double()> getData_;
    int width_;
    int height_;
    int xScale_;
    int countdown_;
    bool autoCeil_;
    bool autoFloor_;
    bool tracksHighWater_;
    double ceiling_;
    double floor_;
    double highWater_;
    double highestDropped_ = 0;
    double average_ = 0;
    std::deque<double> samples_;
    std::deque<Column> columns_;
    std::function<void()> start_;
    std::function<void()> stop_;
    Key key_;
    bool keyShown_ = false;

    // Columns drawn since the bitmap was last painted.
    int unpainted_ = 0;
    std::shared_ptr<platform::display::PixelData> pixels_;
    std::shared_ptr<platform::display::PixelView> view_;
    std::shared_ptr<platform::display::TextBox> curValField_;
    std::shared_ptr<platform::display::TextBox> avgValField_;
    std::shared_ptr<platform::display::TextBox> keyField_;
    using PointerSignal = platform::Signal<const platform::display::DisplayPointerEvent&>;
    PointerSignal::Id overHook_ = 0;
    PointerSignal::Id outHook_ = 0;
};

}  // namespace tulvane
