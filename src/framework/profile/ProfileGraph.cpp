#include "framework/profile/ProfileGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/core/datatypes/Lang.h"

namespace tulvane {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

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
}

void ProfileGraph::update() {
    if (start_) start_();
    sample();
    if (stop_) stop_();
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
    if ((autoCeil_ && dropped > ceiling_ / PADDING_PERCENTAGE) ||
        (autoFloor_ && dropped < floor_ * PADDING_PERCENTAGE)) {
        redraw();
    }

    samples_.push_front(value);
    draw(value);
    curVal.text = FormatValue(value);
    average_ += (value - dropped) / width_;
    avgVal.text = WholeText(average_);
}

void ProfileGraph::redraw() {
    if (autoCeil_ || autoFloor_) {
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
    const double bar = (value - floor_) / range * height_;
    column.bar = std::isnan(bar) ? 0.0 : std::clamp(bar, 0.0, static_cast<double>(height_));
    if (tracksHighWater_) {
        const double row = height_ - (highWater_ - floor_) / range * height_;
        if (row >= 0 && row < height_) column.markRow = row;
    }
    columns_.pop_front();
    columns_.push_back(column);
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
    key();
    keyShown_ = true;
}

void ProfileGraph::pointerOut() {
    keyShown_ = false;
}

}  // namespace tulvane
