/*
 * Gathers amounts per name during a frame and turns them into one row of side-by-side bars when
 * the frame ends. The amounts arrive through add between frameBegan and frameEnded; the end may
 * re-sort the slices and rebuild the key, then stores the row, clears the amounts and presents.
 * Rows and key are plain data first, and presenting copies just what changed into the bitmap and
 * the key's nodes.
 */
#include "framework/profile/TimeSliceGraph.h"

#include <algorithm>

#include "framework/profile/OverlayDrawing.h"
#include "platform/display/VectorShape.h"

namespace tulvane {

// The row queue starts with height_ empty rows, at least one, so drawRow can drop the oldest
// without testing for an empty queue.
TimeSliceGraph::TimeSliceGraph(int width, int height, std::function<void()> start,
                               std::function<void()> stop)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      start_(std::move(start)),
      stop_(std::move(stop)),
      rows_(static_cast<std::size_t>(height_)) {
    pixels_ =
        std::make_shared<platform::display::PixelData>(width_, height_, true, kBackgroundColour);
    view_ = std::make_shared<platform::display::PixelView>(pixels_);
    keyNode_ = std::make_shared<platform::display::DisplayGroup>();
    keyNode_->setVisible(false);
    auto& node = *container.node();
    node.addChild(view_);
    node.addChild(keyNode_);
    overHook_ = node.pointerOver.connect([this](const auto&) {
        pointerOver();
        present();
    });
    outHook_ = node.pointerOut.connect([this](const auto&) {
        pointerOut();
        present();
    });
}

// The handlers capture this and must not stay connected to a node that outlives the graph.
TimeSliceGraph::~TimeSliceGraph() {
    container.node()->pointerOver.disconnect(overHook_);
    container.node()->pointerOut.disconnect(outHook_);
}

void TimeSliceGraph::present() {
    view_->setPosition(x, y);
    paint();
    if (keyChanged_) rebuildKeyNodes();
    keyNode_->setVisible(keyShown_);
}

void TimeSliceGraph::paint() {
    if (unpainted_ <= 0) return;
    // Several rows may wait if nothing was presented between them; beyond height_ the older ones
    // have already left the queue.
    const int fresh = std::min(unpainted_, height_);
    unpainted_ = 0;
    OverlayDrawing::ScrollUp(*pixels_, fresh);
    for (int i = height_ - fresh; i < height_; ++i) paintRow(i);
}

// A colour without alpha (the slices past the table's end) leaves the row as it is.
void TimeSliceGraph::paintRow(int index) {
    const double top = index;
    pixels_->fillRect({0, top, static_cast<double>(width_), 1}, kBackgroundColour);
    for (const Bar& bar : rows_[static_cast<std::size_t>(index)]) {
        if ((bar.colour >> 24) == 0) continue;
        pixels_->fillRect({bar.start, top, bar.length, 1}, bar.colour);
    }
}

void TimeSliceGraph::rebuildKeyNodes() {
    // The number of entries can differ from the last key, so the old nodes are thrown away and
    // built anew instead of being matched up.
    keyChanged_ = false;
    while (keyNode_->numChildren() > 0) keyNode_->removeChildAt(0);
    keyNode_->setPosition(key_.x, key_.y);
    keyNode_->addChild(OverlayDrawing::MakeBox(key_.background));
    for (const KeyEntry& entry : key_.entries) {
        keyNode_->addChild(OverlayDrawing::MakeBox(entry.frame));
        keyNode_->addChild(OverlayDrawing::MakeBox(entry.swatch));
        auto name = OverlayDrawing::MakeText();
        OverlayDrawing::ShowText(*name, entry.name);
        keyNode_->addChild(name);
    }
}

void TimeSliceGraph::add(const std::string& name, std::uint32_t time) {
    auto it = std::find_if(slices_.begin(), slices_.end(),
                           [&](const Slice& s) { return s.name == name; });
    if (it == slices_.end()) {
        const std::size_t index = slices_.size();
        Slice slice;
        slice.name = name;
        // The count of slices at creation picks the colour, and the slice keeps it when sorting
        // moves it.
        slice.colour = index < kColours.size() ? kColours[index] : 0;
        slices_.push_back(std::move(slice));
        it = slices_.end() - 1;
    }
    it->time += time;  // a 32-bit count: wraps
    // Set even for an amount of 0, so such a slice draws no bar but survives the clean-up in
    // drawRow.
    it->updated = true;
}

void TimeSliceGraph::remove(const std::string& name) {
    std::erase_if(slices_, [&](const Slice& s) { return s.name == name; });
}

void TimeSliceGraph::pointerOver() {
    if (rollOverKey) keyShown_ = true;
}

void TimeSliceGraph::frameEnded() {
    if (!frameEntered_) return;
    frameEntered_ = false;
    // Sorting must come before drawRow, which zeroes the amounts it compares. The countdown starts
    // at 0, so the first frame with the key shown sorts at once; it then runs from 30 down to 0
    // and sorts on the 31st frame after. It stands still while the key is hidden.
    if (keyShown_) {
        if (sortCountdown_ == 0) {
            sortAndRebuildKey();
        } else {
            --sortCountdown_;
        }
    }
    drawRow();
    present();
}

void TimeSliceGraph::sortAndRebuildKey() {
    // Largest amount first; being stable, the sort keeps slices with equal amounts from swapping
    // places. The bars of later rows follow this order too.
    std::stable_sort(slices_.begin(), slices_.end(),
                     [](const Slice& a, const Slice& b) { return a.time > b.time; });
    sortCountdown_ = SORT_PERIOD;
    key_.x = x;
    key_.y = y;
    key_.background = OverlayBox{
        0,        0,  static_cast<double>(width_), 25.0 * static_cast<double>(slices_.size()),
        0xFFFFFF, 0.5};
    key_.entries.resize(slices_.size());
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        // Entries are 25 apart, a gap of 5 and a swatch of 20: tops fall at 5, 30, 55. The frame
        // is 22 wide and starts one pixel earlier, leaving a border of one.
        const double top = 5.0 * static_cast<double>(i + 1) + 20.0 * static_cast<double>(i);
        KeyEntry& entry = key_.entries[i];
        entry.frame = OverlayBox{4, top - 1, 22, 22, 0x000000, 0.5};
        entry.swatch = OverlayBox{5, top, 20, 20, slices_[i].colour & 0xFFFFFFu, 1};
        entry.name.x = 30;
        entry.name.y = top;
        entry.name.width = width_;
        entry.name.height = 20;
        entry.name.text = slices_[i].name;
        entry.name.shown = true;
    }
    keyChanged_ = true;
}

void TimeSliceGraph::drawRow() {
    rows_.pop_front();
    Row& row = rows_.emplace_back();
    double at = 0;
    for (Slice& slice : slices_) {
        // Amounts 4 and 2 give bars from 0 to 12 and from 12 to 18.
        const double length = static_cast<double>(slice.time) * kPixelsPerUnit;
        if (length > 0) row.push_back(Bar{at, length, slice.colour});
        at += length;
        slice.time = 0;
    }
    // Must run before the flags are cleared, or every slice would be erased.
    std::erase_if(slices_, [](const Slice& s) { return !s.updated; });
    for (Slice& slice : slices_) slice.updated = false;
    ++unpainted_;
}

}  // namespace tulvane
