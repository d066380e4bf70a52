/*
 * Keeps a display object's transform and look, and answers questions of geometry and touch from
 * them. Transform setters store their part and only mark the matrix stale; the next reader has it
 * built from the parts and the pivot. Mapping between objects multiplies these matrices along the
 * parent links, and bounds, sizes and mask tests rest on that mapping. Setters of what is drawn
 * also stamp the object and its ancestors from one clock shared by all nodes.
 */
#include "platform/gpu/GpuNode.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/gpu/GpuGroup.h"

namespace tulvane::platform::gpu {

namespace {

std::uint64_t gChangeClock = 1;

}  // namespace

// A new object is a change: nothing drawn before it knew it.
GpuNode::GpuNode() : changedAt_(gChangeClock) {}

void GpuNode::changed() {
    // Those around an object stamped already at this reading are stamped too.
    for (GpuNode* n = this; n && n->changedAt_ != gChangeClock; n = n->parent_)
        n->changedAt_ = gChangeClock;
}

// Returns the old reading and then steps the clock: after a call that gives 5, changes are stamped
// 6, so a stamp above 5 means a later change.
std::uint64_t GpuNode::TakeChangeReading() {
    return gChangeClock++;
}

GpuNode::~GpuNode() = default;

const GpuNode* GpuNode::top() const {
    const GpuNode* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void GpuNode::removeFromParent(bool dispose) {
    if (parent_)
        parent_->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

void GpuNode::setX(double v) {
    parts_.x = v;
    transformChanged();
}
void GpuNode::setY(double v) {
    parts_.y = v;
    transformChanged();
}
void GpuNode::setScaleX(double v) {
    parts_.scaleX = v;
    transformChanged();
}
void GpuNode::setScaleY(double v) {
    parts_.scaleY = v;
    transformChanged();
}
void GpuNode::setRotation(double radians) {
    parts_.rotation = radians;
    transformChanged();
}
void GpuNode::setSkewX(double radians) {
    parts_.skewX = radians;
    transformChanged();
}
void GpuNode::setSkewY(double radians) {
    parts_.skewY = radians;
    transformChanged();
}

// Goes through the virtual setters, so a kind that overrides setX or setY sees this move too.
void GpuNode::setPosition(double x, double y) {
    setX(x);
    setY(y);
}

void GpuNode::setPivot(double x, double y) {
    pivotX_ = x;
    pivotY_ = y;
    transformChanged();
}

void GpuNode::updateMatrix() const {
    matrix_ = GpuMatrix::FromParts(parts_, pivotX_, pivotY_);
    matrixDirty_ = false;
}

void GpuNode::setTransformationMatrix(const GpuMatrix& m) {
    parts_ = m.parts(pivotX_, pivotY_);
    // The given matrix is kept as it is rather than rebuilt from the parts, so transformChanged(),
    // which would mark it stale, is not called here.
    matrix_ = m;
    matrixDirty_ = false;
    changed();
}

void GpuNode::setAlpha(double alpha) {
    // No number (a tween's 0/0, say) is no alpha: the colours drawn with it would be none.
    if (std::isnan(alpha)) return;
    const double kept = std::clamp(alpha, 0.0, 1.0);
    // An unchanged value leaves no stamp: 1.5 on an opaque object is clamped to 1 and ends here.
    if (kept == alpha_) return;
    alpha_ = kept;
    changed();
}

void GpuNode::setVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    changed();
}

void GpuNode::setBlend(GpuBlend blend) {
    if (blend == blend_) return;
    blend_ = blend;
    changed();
}

void GpuNode::setMask(std::shared_ptr<GpuNode> mask) {
    if (mask.get() == this) throw std::invalid_argument("an object cannot mask itself");
    mask_ = std::move(mask);
    changed();
}

// Includes the topmost ancestor's own transform, which transformTo(nullptr) leaves out.
GpuMatrix GpuNode::toTop() const {
    GpuMatrix m = transformationMatrix();
    for (const GpuNode* n = parent_; n; n = n->parent_) m = n->transformationMatrix() * m;
    return m;
}

GpuMatrix GpuNode::transformTo(const GpuNode* space) const {
    if (space == this) return GpuMatrix::Identity();
    if (space && space == parent_) return transformationMatrix();
    if (!space) {
        // The top's own transform is not part of its coordinates.
        GpuMatrix m = GpuMatrix::Identity();
        for (const GpuNode* n = this; n->parent_; n = n->parent_) m = n->transformationMatrix() * m;
        return m;
    }
    // The search for a common ancestor below relies on this: in another tree it would climb past
    // the top to a null parent.
    if (space->top() != top()) throw std::invalid_argument("objects in different trees");
    // Up to the nearest common ancestor from both sides.
    std::vector<const GpuNode*> mine;
    for (const GpuNode* n = this; n; n = n->parent_) mine.push_back(n);
    const GpuNode* common = space;
    while (std::find(mine.begin(), mine.end(), common) == mine.end()) common = common->parent_;
    // Both products stop short of the common ancestor, whose own transform plays no part. With
    // this object moved by x = 10 and its sibling `space` by x = 4, up adds 10, the inverse of
    // down takes 4 away, and this object's origin lands at 6.
    GpuMatrix up = GpuMatrix::Identity();
    for (const GpuNode* n = this; n != common; n = n->parent_) up = n->transformationMatrix() * up;
    GpuMatrix down = GpuMatrix::Identity();
    for (const GpuNode* n = space; n != common; n = n->parent_)
        down = n->transformationMatrix() * down;
    const auto inverse = down.inverted();
    if (!inverse) return GpuMatrix{0, 0, 0, 0, 0, 0};
    return *inverse * up;
}

GpuRect GpuNode::bounds(const GpuNode* space) const {
    return boundsIn(transformTo(space));
}

// A plain object has no extent, so its bounds are an empty rectangle where its origin lands; kinds
// with a size override this.
GpuRect GpuNode::boundsIn(const GpuMatrix& toSpace) const {
    const GpuPoint p = toSpace.apply({0, 0});
    return GpuRect{p.x, p.y, 0, 0};
}

GpuPoint GpuNode::localToGlobal(const GpuPoint& p) const {
    return transformTo(nullptr).apply(p);
}

GpuPoint GpuNode::globalToLocal(const GpuPoint& p) const {
    const auto inverse = transformTo(nullptr).inverted();
    return inverse ? inverse->apply(p) : GpuPoint{};
}

double GpuNode::width() const {
    return boundsIn(transformationMatrix()).width;
}

double GpuNode::height() const {
    return boundsIn(transformationMatrix()).height;
}

// The scale goes back to 1 first so that the measured width is the unscaled one, even if the old
// scale was 0. An unrotated object 50 wide asked for 100 gets scale 2. One that measures 0 keeps
// scale 1, since no factor could widen it.
void GpuNode::setWidth(double w) {
    setScaleX(1);
    const double actual = width();
    if (actual != 0) setScaleX(w / actual);
}

void GpuNode::setHeight(double h) {
    setScaleY(1);
    const double actual = height();
    if (actual != 0) setScaleY(h / actual);
}

bool GpuNode::maskAllows(const GpuPoint& local) const {
    if (!mask_) return true;
    GpuMatrix toMask;
    if (mask_->parent_) {
        // Checked before transformTo(), which would throw for a mask in another tree; here such a
        // mask simply lets nothing through.
        if (mask_->top() != top()) return false;
        const auto inverse = mask_->transformTo(this).inverted();
        if (!inverse) return false;
        toMask = *inverse;
    } else {
        const auto inverse = mask_->transformationMatrix().inverted();
        // A mask flattened by its transform, say by a scale of 0, has no inverse and covers
        // nothing.
        if (!inverse) return false;
        toMask = *inverse;
    }
    return mask_->maskCovers(toMask.apply(local));
}

// The base covers() is false everywhere, so only kinds that override it, or this method, take
// touches.
GpuNode* GpuNode::hitTest(const GpuPoint& local) {
    if (!visible_ || !touchable_ || !maskAllows(local)) return nullptr;
    return covers(local) ? this : nullptr;
}

bool GpuNode::covers(const GpuPoint&) const {
    return false;
}

void GpuNode::dispose() {
    disposed_ = true;
    touched.clear();
    mask_.reset();
    changed();
}

void GpuNode::draw(GpuRenderer&, const GpuDrawState&) const {}

}  // namespace tulvane::platform::gpu
