/*
 * Works out a tile grid by arithmetic alone, without touching any display object. measure() stores
 * the columns, rows, pages and sizes that tileAt(), place() and inView() then read together with
 * the options, so it must run again after the options, view, item size or count change. It keeps
 * at least one column, and with paging at least one row, so that the divisions by them are
 * defined.
 */
#include "platform/controls/TileGridLayout.h"

#include <algorithm>
#include <cmath>

namespace tulvane::platform::controls {

using gpu::GpuPoint;

// `room` may be negative when place() gets an item larger than its tile: a 50 wide item centred in
// a 40 wide tile starts at -5 and hangs over equally on both sides.
double TileGridLayout::Offset(Align align, double room) {
    switch (align) {
        case Align::Start:
            return 0;
        case Align::Center:
            return room / 2;
        case Align::End:
            return room;
    }
    return 0;
}

void TileGridLayout::measure(double viewWidth, double viewHeight, double itemWidth,
                             double itemHeight, int count) {
    viewW_ = std::max(0.0, viewWidth);
    viewH_ = std::max(0.0, viewHeight);
    count_ = std::max(0, count);
    tileW_ = std::max(0.0, itemWidth);
    tileH_ = std::max(0.0, itemHeight);
    if (options_.squareTiles) tileW_ = tileH_ = std::max(tileW_, tileH_);
    const double stepX = tileW_ + options_.hGap, stepY = tileH_ + options_.vGap;
    // n columns need only n - 1 gaps, so one gap is added to the width before dividing: a view of
    // 320 with tiles of 100 and gaps of 10 gives floor(330 / 110) = 3.
    columns_ =
        stepX > 0 ? std::max(1, static_cast<int>(std::floor((viewW_ + options_.hGap) / stepX))) : 1;
    gridW_ = columns_ * tileW_ + (columns_ - 1) * options_.hGap;
    if (options_.paging == Paging::None) {
        // perPage() is 0 from here on, so nothing may divide by it without paging.
        rows_ = 0;
        pages_ = 0;
        // Rounds up: 7 items in 3 columns take (7 + 2) / 3 = 3 lines.
        const int lines = (count_ + columns_ - 1) / columns_;
        gridH_ = lines > 0 ? lines * tileH_ + (lines - 1) * options_.vGap : 0;
        contentW_ = gridW_;
        contentH_ = gridH_;
        return;
    }
    rows_ =
        stepY > 0 ? std::max(1, static_cast<int>(std::floor((viewH_ + options_.vGap) / stepY))) : 1;
    // The height of a full page, so a partly filled last page is aligned like the others.
    gridH_ = rows_ * tileH_ + (rows_ - 1) * options_.vGap;
    pages_ = (count_ + perPage() - 1) / perPage();
    contentW_ = options_.paging == Paging::Horizontal ? pages_ * viewW_ : viewW_;
    contentH_ = options_.paging == Paging::Vertical ? pages_ * viewH_ : viewH_;
}

GpuPoint TileGridLayout::tileAt(int index) const {
    const double stepX = tileW_ + options_.hGap, stepY = tileH_ + options_.vGap;
    // A grid wider than the view has no spare room and starts at the left edge, whatever the
    // alignment.
    const double boxX = Offset(options_.boxH, std::max(0.0, viewW_ - gridW_));
    if (options_.paging == Paging::None) {
        const double boxY = Offset(options_.boxV, std::max(0.0, viewH_ - gridH_));
        return GpuPoint{boxX + (index % columns_) * stepX, boxY + (index / columns_) * stepY};
    }
    const double boxY = Offset(options_.boxV, std::max(0.0, viewH_ - gridH_));
    // With 3 columns and 2 rows, index 7 is on page 1 at place 1, which is its top row, second
    // column.
    const int page = index / perPage(), within = index % perPage();
    const double x = boxX + (within % columns_) * stepX, y = boxY + (within / columns_) * stepY;
    if (options_.paging == Paging::Horizontal) return GpuPoint{page * viewW_ + x, y};
    return GpuPoint{x, page * viewH_ + y};
}

GpuPoint TileGridLayout::place(int index, double width, double height) const {
    const GpuPoint tile = tileAt(index);
    return GpuPoint{tile.x + Offset(options_.tileH, tileW_ - width),
                    tile.y + Offset(options_.tileV, tileH_ - height)};
}

std::pair<int, int> TileGridLayout::inView(double scrollX, double scrollY) const {
    if (count_ == 0) return {0, 0};
    const double stepY = tileH_ + options_.vGap;
    // The rows of a band that lie at least partly within top..bottom (band coordinates).
    const auto firstRow = [&](double top) {
        // The first row whose bottom edge lies below `top`. With tiles of 40 and gaps of 10, a top
        // of 30 gives row 0, while 40 gives row 1, as row 0 then only touches the edge.
        return stepY > 0 ? std::max(0, static_cast<int>(std::floor((top - tileH_) / stepY)) + 1)
                         : 0;
    };
    const auto endRow = [&](double bottom) {
        // One past the last row that starts above `bottom`: with a step of 50, a bottom of 100
        // gives 2, since row 2 starts just there.
        return stepY > 0 ? std::max(0, static_cast<int>(std::ceil(bottom / stepY))) : 1;
    };
    int first = 0, end = count_;
    switch (options_.paging) {
        case Paging::None: {
            const double boxY = Offset(options_.boxV, std::max(0.0, viewH_ - gridH_));
            first = firstRow(scrollY - boxY) * columns_;
            end = endRow(scrollY + viewH_ - boxY) * columns_;
            break;
        }
        case Paging::Vertical: {
            // A view without height cannot be divided into pages, so the first page stands in.
            if (viewH_ <= 0) {
                end = perPage();
                break;
            }
            const double boxY = Offset(options_.boxV, std::max(0.0, viewH_ - gridH_));
            const int top = static_cast<int>(std::floor(scrollY / viewH_));
            // A view of 100 scrolled to 150 touches pages 1 and 2; scrolled to exactly 100, it
            // touches page 1 alone.
            const int bottom = static_cast<int>(std::ceil((scrollY + viewH_) / viewH_)) - 1;
            // Capped at rows_, so when only the blank space under a page's rows is in view, the
            // range begins with the next page.
            first = top * perPage() +
                    std::min(rows_, firstRow(scrollY - top * viewH_ - boxY)) * columns_;
            end = bottom * perPage() +
                  std::min(rows_, endRow(scrollY + viewH_ - bottom * viewH_ - boxY)) * columns_;
            break;
        }
        case Paging::Horizontal: {
            if (viewW_ <= 0) {
                end = perPage();
                break;
            }
            const int left = static_cast<int>(std::floor(scrollX / viewW_));
            const int right = static_cast<int>(std::ceil((scrollX + viewW_) / viewW_)) - 1;
            // Whole pages are taken here, so the range can include tiles of a page that are
            // scrolled out sideways.
            first = left * perPage();
            end = (right + 1) * perPage();
            break;
        }
    }
    // `end` is clamped first because it bounds `first`; scrolling past either end thus still gives
    // a valid, perhaps empty, range.
    end = std::clamp(end, 0, count_);
    first = std::clamp(first, 0, end);
    return {first, end};
}

}  // namespace tulvane::platform::controls
