#pragma once

#include <utility>

#include "platform/gpu/GpuPoint.h"

namespace tulvane::platform::controls {

// Places items of one size as tiles in rows, left to right, a row under the other.
// The tile is the item's size (with square tiles, a square of its larger side). As
// many columns fit as the view's width takes, gaps between; without paging the rows
// go on downwards. With paging the tiles are cut into pages of the view's size, as
// many rows a page as fit its height, the pages side by side (horizontal) or one
// under the other (vertical). The grid of tiles lies in its page (or, without paging,
// across the view) by the box alignment, and each item in its tile by the tile
// alignment. The layout is virtual: places and the range of items in view are worked
// out from indices, so items outside the view need not exist.
class TileGridLayout {
public:
    enum class Paging { None, Horizontal, Vertical };
    enum class Align { Start, Center, End };

    struct Options {
        double hGap = 0, vGap = 0;
        Paging paging = Paging::None;
        Align tileH = Align::Center, tileV = Align::Center;
        Align boxH = Align::Start, boxV = Align::Start;
        bool squareTiles = false;
    };

    const Options& options() const { return options_; }
    void setOptions(const Options& options) { options_ = options; }

    // Works the grid out for a view, the size of one item and the number of items.
    void measure(double viewWidth, double viewHeight, double itemWidth, double itemHeight,
                 int count);

    int columns() const { return columns_; }
    // Rows per page (0 without paging).
    int rows() const { return rows_; }
    int pages() const { return pages_; }
    double tileWidth() const { return tileW_; }
    double tileHeight() const { return tileH_; }
    double contentWidth() const { return contentW_; }
    double contentHeight() const { return contentH_; }

    // The top left of the tile of an item.
    gpu::GpuPoint tileAt(int index) const;
    // Where an item of the given size goes in its tile.
    gpu::GpuPoint place(int index, double width, double height) const;
    // The items that lie in the view at a scroll position, as [first, end).
    std::pair<int, int> inView(double scrollX, double scrollY) const;

private:
    static double Offset(Align align, double room);
    int perPage() const { return columns_ * rows_; }

    Options options_;
    double viewW_ = 0, viewH_ = 0;
    double tileW_ = 0, tileH_ = 0;
    int count_ = 0, columns_ = 1, rows_ = 0, pages_ = 0;
    double gridW_ = 0, gridH_ = 0;  // of one page (or, without paging, of every row)
    double contentW_ = 0, contentH_ = 0;
};

}  // namespace tulvane::platform::controls
