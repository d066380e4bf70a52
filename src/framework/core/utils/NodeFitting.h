#pragma once

#include <algorithm>
#include <cmath>

namespace tulvane::NodeFitting {

// The display-tree helpers of both display lists fit, centre and flip objects the same
// way; the node types differ, so the rules are written once over either.

// A factor from an empty object (a division by zero) leaves the scale as it was.
inline double FiniteFactor(double factor) {
    return std::isfinite(factor) ? factor : 1;
}

template <typename Node>
void Resize(double width, double height, Node& childObject, bool keepAspect) {
    double fx = width / childObject.width();
    double fy = height / childObject.height();
    if (keepAspect) fx = fy = std::min(fx, fy);
    fx = FiniteFactor(fx);
    fy = FiniteFactor(fy);
    childObject.setScaleX(childObject.scaleX() * fx);
    childObject.setScaleY(childObject.scaleY() * fy);
}

template <typename Node>
void Center(double parentWidth, double parentHeight, Node& childObject) {
    childObject.setPosition((parentWidth - childObject.width()) / 2,
                            (parentHeight - childObject.height()) / 2);
}

template <typename Group>
void FlipChildren(Group& layer, bool horzVert) {
    const auto children = layer.children();
    for (const auto& child : children) {
        if (horzVert) {
            child->setX(child->x() + child->width() * child->scaleX());
            child->setScaleX(-child->scaleX());
        } else {
            child->setY(child->y() + child->height() * child->scaleY());
            child->setScaleY(-child->scaleY());
        }
    }
}

}  // namespace tulvane::NodeFitting
