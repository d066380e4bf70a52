/*
 * Samples a number source on a countdown, turns each sample into a column scaled between a floor
 * and a ceiling, and paints the waiting columns into a bitmap. An update samples and then
 * presents; a pointer event just presents, which paints nothing when no columns wait. The sample
 * and column queues start full at the graph's width and keep that length between updates, so each
 * new entry pushes out the oldest.
 */
#include "framework/profile/ProfileGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/core/datatypes/Lang.h"
#include "framework/profile/OverlayDrawing.h"

namespace tulvane {

namespace {

// Stands for no limit: a floor that follows the samples starts here so that an ordinary first
// sample falls below it and triggers a redraw, and an untracked high-water mark stays here because
// no finite sample exceeds it.
constexpr double kLargest = std::numeric_limits<double>::max();

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double Rounded(double value) {
    return std::floor(value + 0.5);
}

std::string WholeText(double value) {
    return Lang::NumberToText(Rounded(value));
}

std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) return Lang::NumberToText(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

// Sizes and the interval are raised to at least 1, which keeps the queues non-empty and the
// average's divisor above zero. The ceiling starts at height over yScale: 50 with 0.5 gives 100.
ProfileGraph::ProfileGraph(std::function<double()> getData, int width, int height, int xScale,
                           double yScale, bool autoCeil, bool autoFloor, bool highWater,
                           std::function<void()> start, std::function<void()> stop)
    : getData_(std::move(getData)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      xScale_(std::max(xScale, 1)),
      countdown_(xScale_),
      autoCeil_(autoCeil),
      autoFloor_(autoFloor),
      tracksHighWater_(highWater),
      ceiling_(height_ / yScale),
      floor_(autoFloor ? kLargest : 0.0),
      highWater_(highWater ? 0.0 : kLargest),
      samples_(static_cast<std::size_t>(width_), 0.0),
      columns_(static_cast<std::size_t>(width_)),
      start_(std::move(start)),
      stop_(std::move(stop)) {
    curVal.colour = 0xFFFFFF;
    avgVal.colour = 0x88FFAA;
    pixels_ =
        std::make_shared<platform::display::PixelData>(width_, height_, true, kBackgroundColour);
    view_ = std::make_shared<platform::display::PixelView>(pixels_);
    curValField_ = OverlayDrawing::MakeText();
    avgValField_ = OverlayDrawing::MakeText();
    keyField_ = OverlayDrawing::MakeText();
    auto& node = *container.node();
    for (const auto& child : std::initializer_list<std::shared_ptr<platform::display::DisplayNode>>{
             view_, curValField_, avgValField_, keyField_})
        node.addChild(child);
    overHook_ = node.pointerOver.connect([this](const auto&) {
        pointerOver();
        present();
    });
    outHook_ = node.pointerOut.connect([this](const auto&) {
        pointerOut();
        present();
    });
}

// The handlers capture this, so they must leave the signals before the graph goes, in case the
// node outlives it.
ProfileGraph::~ProfileGraph() {
    container.node()->pointerOver.disconnect(overHook_);
    container.node()->pointerOut.disconnect(outHook_);
}

void ProfileGraph::update() {
    if (start_) start_();
    sample();
    present();
    if (stop_) stop_();
}

void ProfileGraph::present() {
    view_->setPosition(x, y);
    paint();
    OverlayDrawing::ShowText(*curValField_, curVal);
    OverlayDrawing::ShowText(*avgValField_, avgVal);
    // A copy is shifted to the graph's place; shifting key_ itself would move the key further on
    // each call.
    OverlayText keyText = key_.text;
    keyText.shown = keyShown_;
    keyText.x += key_.x;
    keyText.y += key_.y;
    OverlayDrawing::ShowText(*keyField_, keyText);
}

void ProfileGraph::paint() {
    if (unpainted_ <= 0) return;
    // Redraws can leave more columns waiting than the bitmap holds. At width 100 with 3 waiting,
    // the bitmap scrolls by 3 and columns 97 to 99 are painted.
    const int fresh = std::min(unpainted_, width_);
    unpainted_ = 0;
    OverlayDrawing::ScrollLeft(*pixels_, fresh);
    for (int i = width_ - fresh; i < width_; ++i) paintColumn(i);
}

// The bar from the bottom, the background above it, and the mark's pixel in red.
void ProfileGraph::paintColumn(int index) {
    const Column& column = columns_[static_cast<std::size_t>(index)];
    const double left = index;
    const double h = height_;
    const double bar = column.drawn ? std::floor(column.bar + 0.5) : 0;
    pixels_->fillRect({left, 0, 1, h - bar}, kBackgroundColour);
    if (bar > 0) pixels_->fillRect({left, h - bar, 1, bar}, kBarColour);
    if (column.markRow) pixels_->setPixel32(index, static_cast<int>(*column.markRow), kMarkColour);
}

void ProfileGraph::sample() {
    if (--countdown_ > 0) return;
    countdown_ = xScale_;
    const double value = getData_ ? getData_() : 0.0;
    if ((autoFloor_ && value < floor_) || (autoCeil_ && value > ceiling_)) redraw();
    if (value > highWater_) highWater_ = value;

    const double dropped = samples_.back();
    samples_.pop_back();
    if (dropped > highestDropped_) highestDropped_ = dropped;
    // The leaving sample may have held the range open: at a ceiling of 125, a dropped value above
    // 100 calls for a rescan. The queue is one short here, so redraw makes width - 1 columns and
    // the draw below adds the last.
    if ((autoCeil_ && dropped > ceiling_ / PADDING_PERCENTAGE) ||
        (autoFloor_ && dropped < floor_ * PADDING_PERCENTAGE)) {
        redraw();
    }

    samples_.push_front(value);
    draw(value);
    curVal.text = FormatValue(value);
    // Updates the window's mean without a rescan. The starting zeros count, so a first value of 50
    // at width 100 gives 0.5.
    average_ += (value - dropped) / width_;
    avgVal.text = WholeText(average_);
}

void ProfileGraph::redraw() {
    if (autoCeil_ || autoFloor_) {
        // The smallest positive double keeps the ceiling above zero when the samples are all zero,
        // so the range over a floor of 0 is not a zero divisor.
        double largest = std::numeric_limits<double>::denorm_min();
        double smallest = kLargest;
        for (double s : samples_) {
            if (std::isnan(s)) continue;
            largest = std::max(largest, s);
            smallest = std::min(smallest, s);
        }
        if (autoFloor_) floor_ = smallest / PADDING_PERCENTAGE;
        if (autoCeil_) ceiling_ = largest * PADDING_PERCENTAGE;
    }
    if (tracksHighWater_) {
        highWater_ = highestDropped_;
        for (double s : samples_) highWater_ = std::max(highWater_, s);
    }
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) draw(*it);
}

void ProfileGraph::draw(double value) {
    const double range = ceiling_ - floor_;
    Column column;
    column.drawn = true;
    // At height 50 and range 0 to 100, a value of 40 gives a bar of 20, and a mark at 80 gives row
    // 10. Bars are clamped to the height, while a mark outside the bitmap is left out.
    const double bar = (value - floor_) / range * height_;
    column.bar = std::isnan(bar) ? 0.0 : std::clamp(bar, 0.0, static_cast<double>(height_));
    if (tracksHighWater_) {
        const double row = height_ - (highWater_ - floor_) / range * height_;
        if (row >= 0 && row < height_) column.markRow = row;
    }
    columns_.pop_front();
    columns_.push_back(column);
    ++unpainted_;
}

std::string ProfileGraph::FormatValue(double value) {
    if (value < 1000) return WholeText(value);
    if (value < 1000000) return FixedText(value * 0.001, 3) + "k";
    return FixedText(value * 0.000001, 6) + "M";
}

const ProfileGraph::Key& ProfileGraph::key() {
    if (!keyShown_) rebuildKey();
    return key_;
}

void ProfileGraph::rebuildKey() {
    key_.x = x;
    key_.y = y;
    key_.text.x = 10;
    key_.text.y = 10;
    key_.text.width = width_;
    key_.text.height = 60;
    key_.text.colour = 0xFFFFFF;
    key_.text.shown = true;
    key_.text.text = "y_max: " + WholeText(ceiling_) + "\ny_min: " + WholeText(floor_) +
                     "\nhighest: " + WholeText(highWater_);
}

void ProfileGraph::pointerOver() {
    if (!rollOverKey) return;
    // Must come before keyShown_ is set, since key() skips the rebuild for a shown key; the text
    // then stays as it was at roll-over.
    key();
    keyShown_ = true;
}

void ProfileGraph::pointerOut() {
    keyShown_ = false;
}

}  // namespace tulvane
