/*
 * Finds places by cutting one rectangle again and again: an insert goes down the tree to the first
 * free node that fits, splits it until a node of exactly the asked size is left, and takes that
 * one. On the way back up the split nodes refresh their room figures, which let later inserts turn
 * away at the top.
 */
#include "orvex/export/PackNode.h"

#include <algorithm>

namespace tulvane::orvex {

PackNode::PackNode(int x, int y, int width, int height)
    : x_(x),
      y_(y),
      width_(width),
      height_(height),
      roomW_(width),
      roomH_(height),
      roomShort_(std::min(width, height)) {}

std::optional<PackNode::Corner> PackNode::insert(int width, int height) {
    if (width > roomW_ || height > roomH_ || std::min(width, height) > roomShort_)
        return std::nullopt;
    if (first_) {
        auto corner = first_->insert(width, height);
        if (!corner) corner = second_->insert(width, height);
        if (corner) refreshRoom();
        return corner;
    }
    if (occupied_ || width_ < width || height_ < height) return std::nullopt;
    if (width_ == width && height_ == height) {
        occupied_ = true;
        roomW_ = roomH_ = roomShort_ = 0;
        return Corner{x_, y_};
    }
    // A 4 by 5 picture in a free 10 by 6 node leaves 6 across and 1 down, so the node becomes 4 by
    // 6 and 6 by 6.
    const int dw = width_ - width, dh = height_ - height;
    if (dw > dh) {
        first_ = std::make_unique<PackNode>(x_, y_, width, height_);
        second_ = std::make_unique<PackNode>(x_ + width, y_, dw, height_);
    } else {
        first_ = std::make_unique<PackNode>(x_, y_, width_, height);
        second_ = std::make_unique<PackNode>(x_, y_ + height, width_, dh);
    }
    auto corner = first_->insert(width, height);
    refreshRoom();
    return corner;
}

void PackNode::refreshRoom() {
    roomW_ = std::max(first_->roomW_, second_->roomW_);
    roomH_ = std::max(first_->roomH_, second_->roomH_);
    roomShort_ = std::max(first_->roomShort_, second_->roomShort_);
}

}  // namespace tulvane::orvex
