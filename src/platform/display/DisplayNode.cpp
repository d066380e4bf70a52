/*
 * Holds the placement, colour and properties of one display object, and the frame listeners of all
 * of them. Setters for position, scale and rotation change the parts and rebuild the matrix from
 * them, then mark the stage dirty if the node is on one. Bounds and hit tests build on the
 * matrices from the node up to its topmost ancestor. Listeners sit in one shared table that
 * BroadcastFrame runs, while each node remembers its own ids.
 */
#include "platform/display/DisplayNode.h"

#include <algorithm>
#include <map>

#include "platform/display/DisplayGroup.h"
#include "platform/display/DisplayStage.h"

namespace tulvane::platform::display {

namespace {

struct FrameListeners {
    // Ids count up from 1 and are not reused, so a stale id cannot reach a newer listener.
    DisplayNode::ListenerId last = 0;
    // By id, so in the order they were added.
    std::map<DisplayNode::ListenerId, std::function<void()>> listeners;
};

FrameListeners& Listeners() {
    static FrameListeners listeners;
    return listeners;
}

}  // namespace

DisplayNode::~DisplayNode() {
    // The table outlives the node, so a listener left there could run with a pointer to a node
    // that is gone.
    for (ListenerId id : frameListeners_) Listeners().listeners.erase(id);
}

const DisplayNode& DisplayNode::top() const {
    const DisplayNode* n = this;
    while (n->parent_) n = n->parent_;
    return *n;
}

DisplayStage* DisplayNode::stage() const {
    // Null while the node is in a tree whose top is not a stage.
    return dynamic_cast<DisplayStage*>(const_cast<DisplayNode*>(&top()));
}

void DisplayNode::invalidate() const {
    if (DisplayStage* s = stage()) s->markDirty();
}

void DisplayNode::partsChanged() {
    matrix_ = DisplayMatrix::FromParts(parts_);
    invalidate();
}

void DisplayNode::setX(double v) {
    parts_.x = v;
    partsChanged();
}

void DisplayNode::setY(double v) {
    parts_.y = v;
    partsChanged();
}

void DisplayNode::setPosition(double x, double y) {
    parts_.x = x;
    parts_.y = y;
    partsChanged();
}

void DisplayNode::setScaleX(double v) {
    parts_.scaleX = v;
    partsChanged();
}

void DisplayNode::setScaleY(double v) {
    parts_.scaleY = v;
    partsChanged();
}

void DisplayNode::setRotation(double radians) {
    parts_.rotation = radians;
    partsChanged();
}

void DisplayNode::setMatrix(const DisplayMatrix& m) {
    // The given matrix is stored as it is, not rebuilt from its parts, which avoids rounding. The
    // next setter of a part does rebuild it.
    parts_ = m.parts();
    matrix_ = m;
    invalidate();
}

void DisplayNode::setAlpha(double alpha) {
    // Alpha lives in the colour transform, so setColourTransform replaces it too.
    colour_.alphaMultiplier = alpha;
    invalidate();
}

void DisplayNode::setVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    invalidate();
}

void DisplayNode::setColourTransform(const ColourTransform& t) {
    colour_ = t;
    invalidate();
}

void DisplayNode::setFilters(std::vector<DisplayFilter> filters) {
    // No redraw is asked for, because drawing does not apply filters.
    filters_ = std::move(filters);
}

void DisplayNode::setOpaqueBackground(std::optional<std::uint32_t> rgb) {
    opaqueBackground_ = rgb;
    invalidate();
}

const DisplayNode::Property* DisplayNode::property(const std::string& key) const {
    auto it = properties_.find(key);
    return it == properties_.end() ? nullptr : &it->second;
}

void DisplayNode::setProperty(const std::string& key, Property value) {
    properties_[key] = std::move(value);
}

std::optional<DisplayRect> DisplayNode::boundsIn(const DisplayMatrix&) const {
    // None differs from an empty rectangle: a group skips it, so an object with nothing to measure
    // does not stretch the group's bounds.
    return std::nullopt;
}

DisplayRect DisplayNode::bounds(const DisplayNode* space) const {
    const DisplayMatrix m = transformTo(space);
    if (auto b = boundsIn(m)) return *b;
    // Without bounds, the answer is an empty rectangle at the node's origin in that space.
    const DisplayPoint origin = m.apply({0, 0});
    return DisplayRect{origin.x, origin.y, 0, 0};
}

DisplayMatrix DisplayNode::transformTo(const DisplayNode* space) const {
    if (space == this) return DisplayMatrix{};
    // Global coordinates are those of the topmost ancestor, without its own transform.
    DisplayMatrix mine;
    // The loop stops at the node without a parent, leaving its matrix out. A node at x 5 in a
    // group at x 10 on the stage gets a translation of 15.
    for (const DisplayNode* n = this; n->parent_; n = n->parent_) mine = n->matrix_ * mine;
    if (!space) return mine;
    DisplayMatrix theirs;
    for (const DisplayNode* n = space; n->parent_; n = n->parent_) theirs = n->matrix_ * theirs;
    // Goes up to global coordinates, then down into the other space: global 15 seen from a space
    // at x 12 is 3. If that space is flattened there is no way back, and the zero matrix sends
    // every point to (0, 0).
    const auto inverse = theirs.inverted();
    return inverse ? *inverse * mine : DisplayMatrix{0, 0, 0, 0, 0, 0};
}

DisplayPoint DisplayNode::localToGlobal(const DisplayPoint& p) const {
    return transformTo(nullptr).apply(p);
}

DisplayPoint DisplayNode::globalToLocal(const DisplayPoint& p) const {
    const auto inverse = transformTo(nullptr).inverted();
    return inverse ? inverse->apply(p) : DisplayPoint{};
}

double DisplayNode::width() const {
    // Measured in the parent's coordinates, so the node's own scale and rotation count.
    return boundsIn(matrix_).value_or(DisplayRect{}).width;
}

double DisplayNode::height() const {
    return boundsIn(matrix_).value_or(DisplayRect{}).height;
}

// The scale follows from the bounds the object has unscaled, turned as it is.
void DisplayNode::setWidth(double w) {
    const auto own = boundsIn(
        DisplayMatrix::FromParts({0, 0, 1, 1, parts_.rotation, parts_.skewX, parts_.skewY}));
    // With no bounds or no width, no scale can be worked out and the old one stays. Otherwise an
    // unturned object 50 wide gets scale 2 for a width of 100.
    if (!own || own->width == 0) return;
    setScaleX(w / own->width);
}

void DisplayNode::setHeight(double h) {
    const auto own = boundsIn(
        DisplayMatrix::FromParts({0, 0, 1, 1, parts_.rotation, parts_.skewX, parts_.skewY}));
    if (!own || own->height == 0) return;
    setScaleY(h / own->height);
}

bool DisplayNode::coversLocal(const DisplayPoint&) const {
    return false;
}

// Without shape, the test is against the global bounding box. With it, the node's own area is
// asked first, then visible children in turn, each converting the same global point for itself.
// The node's own visibility is not looked at.
bool DisplayNode::hitTestPoint(const DisplayPoint& global, bool shape) const {
    if (!shape) return bounds(nullptr).contains(global);
    const DisplayPoint local = globalToLocal(global);
    if (coversLocal(local)) return true;
    if (const auto* group = dynamic_cast<const DisplayGroup*>(this)) {
        for (const auto& child : group->children())
            if (child->visible() && child->hitTestPoint(global, true)) return true;
    }
    return false;
}

DisplayNode::ListenerId DisplayNode::addFrameListener(std::function<void()> listener) {
    DisplayStage::Get();  // the stage's frame is what drives the listeners
    auto& all = Listeners();
    const ListenerId id = ++all.last;
    all.listeners.emplace(id, std::move(listener));
    frameListeners_.push_back(id);
    return id;
}

void DisplayNode::removeFrameListener(ListenerId id) {
    auto it = std::find(frameListeners_.begin(), frameListeners_.end(), id);
    // Ids that this node did not add are ignored, so one node cannot remove another's listener.
    if (it == frameListeners_.end()) return;
    frameListeners_.erase(it);
    Listeners().listeners.erase(id);
}

void DisplayNode::BroadcastFrame() {
    auto& all = Listeners();
    // The ids are copied first because listeners may change the table while it is being run. One
    // added during the frame waits for the next; one removed before its turn is skipped by the
    // lookup.
    std::vector<ListenerId> ids;
    ids.reserve(all.listeners.size());
    for (const auto& [id, fn] : all.listeners) ids.push_back(id);
    for (ListenerId id : ids) {
        auto it = all.listeners.find(id);
        if (it == all.listeners.end()) continue;
        const auto fn = it->second;  // a listener may remove itself
        fn();
    }
}

void DisplayNode::drawContent(cairo_t*) const {}

}  // namespace tulvane::platform::display
