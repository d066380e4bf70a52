#pragma once

#include <memory>
#include <optional>

namespace tulvane::orvex {

// One rectangle of an atlas being packed: free, taken by one picture, or split in two.
// A split keeps what the free rectangles below it could hold at most, so that a search
// skips whole parts that cannot hold the picture.
class PackNode {
public:
    struct Corner {
        int x = 0, y = 0;
    };

    PackNode(int x, int y, int width, int height);

    // Takes a place of exactly the picture's size: the first free node in order that
    // fits, splitting it along the axis with more room left (across when equal).
    std::optional<Corner> insert(int width, int height);

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool occupied() const { return occupied_; }

private:
    void refreshRoom();

    std::unique_ptr<PackNode> first_, second_;
    int x_, y_, width_, height_;
    bool occupied_ = false;
    // The widest and highest free rectangles anywhere below (each on its own), and the
    // largest shorter side among them: slivers left along the edges pass the first two
    // tests but not this one.
    int roomW_, roomH_, roomShort_;
};

}  // namespace tulvane::orvex
