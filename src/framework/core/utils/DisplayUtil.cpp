/*
 * Works on trees of display nodes: attaching, fitting and removing children, hit testing by drawn
 * pixels, and applying a step to a whole subtree. The Deep functions for setting, stopping,
 * playing and seeking are small steps handed to DeepApply, or to DeepApply_Unrolled, which
 * replaces the recursion by a stack shared across calls. Fitting is largely passed on to
 * NodeFitting. Groups hold their children by shared pointer, so code that detaches a node keeps
 * its own handle while it still needs the node; the lists of matches returned here are plain
 * pointers and keep nothing alive.
 */
#include "framework/core/utils/DisplayUtil.h"

#include <algorithm>
#include <cmath>
#include "framework/core/utils/NodeFitting.h"

#include "framework/core/math/GameMath.h"
#include "framework/core/utils/StringUtil.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/PixelView.h"

namespace tulvane {

using platform::display::ColourTransform;
using platform::display::DisplayMatrix;
using platform::display::DisplayPoint;
using platform::display::DisplayRect;
using platform::display::InteractiveNode;
using platform::display::PixelData;
using platform::display::PixelView;

namespace {

// The one stack the unrolled walks share; each empties it first. It holds the
// containers it lists, so that a step that takes one out of the tree cannot leave it
// pointing at a destroyed one; once grown it allocates nothing.
std::vector<std::shared_ptr<DisplayUtil::Group>>& SharedStack() {
    static std::vector<std::shared_ptr<DisplayUtil::Group>> stack;
    return stack;
}

// A factor worked out against an object of no size would make its scale infinite (or
// not a number); such an object keeps its scale.
// The empty sprite that disabled hit areas point at: nothing can be hit through it.
const std::shared_ptr<DisplayUtil::Sprite>& EmptyHitArea() {
    // One sprite serves all disabled hit areas, so nothing may ever be drawn into it.
    static const auto area = std::make_shared<DisplayUtil::Sprite>();
    return area;
}

// Without a name every node matches.
bool NameMatches(const DisplayUtil::Node& n, const std::optional<std::string>& name) {
    return !name || n.name() == *name;
}

}  // namespace

bool DisplayUtil::RemoveIfAdded(Group* parentObject, Node* childObject) {
    // Only a direct child counts: a grandchild of parentObject gives false and stays where it is.
    if (!parentObject || !childObject || childObject->parent() != parentObject) return false;
    parentObject->removeChild(childObject);
    return true;
}

void DisplayUtil::RemoveFromParent(Node* object) {
    if (object && object->parent()) object->parent()->removeChild(object);
}

void DisplayUtil::RemoveAll(Group* object, bool recurse, bool disposeBitmapData) {
    if (!object) return;
    while (object->numChildren() > 0) {
        // The handle keeps the detached child alive until its own subtree and bitmap have been
        // dealt with. Removing at index 0 until none is left needs no index bookkeeping.
        const NodePtr child = object->removeChildAt(0);
        if (recurse)
            if (auto* group = dynamic_cast<Group*>(child.get()))
                RemoveAll(group, recurse, disposeBitmapData);
        // Applies to the direct children; bitmaps further down are reached only when recurse is
        // set.
        if (disposeBitmapData)
            if (auto* view = dynamic_cast<PixelView*>(child.get()); view && view->data())
                view->data()->dispose();
    }
}

void DisplayUtil::PutInParent(Group& parentObject, const NodePtr& childObject, bool resize,
                              bool center, bool offsetChildRect, double overrideWidth,
                              double overrideHeight, int atIndex) {
    Node& child = *childObject;
    // Back to the origin first, so that the offset and centring steps below start from 0.
    child.setPosition(0, 0);
    // Both sizes are read before the child is added, so it cannot influence them. Dividing by the
    // scale gives the parent's size in its own units, the ones its children are placed in: a width
    // of 200 at scale 2 leaves 100. An override is taken as it is, and -1 means none.
    const double h =
        overrideHeight == -1 ? parentObject.height() / parentObject.scaleY() : overrideHeight;
    const double w =
        overrideWidth == -1 ? parentObject.width() / parentObject.scaleX() : overrideWidth;
    double s = 1;
    if (resize) {
        // The smaller ratio makes the child fit both ways: a 50 by 40 child in a 100 by 60 area
        // gets min(2, 1.5) = 1.5 and becomes 75 by 60.
        s = NodeFitting::FiniteFactor(std::min(w / child.width(), h / child.height()));
        child.setScaleX(s);
        child.setScaleY(s);
    }
    if (offsetChildRect) {
        // The child's drawing need not start at its origin. With own.x = -20 and s = 1.5 the child
        // moves to x = 30, which brings its left edge to 0.
        const DisplayRect own = child.bounds(&child);
        child.setPosition(-own.x * s, -own.y * s);
    }
    if (center) {
        // Adds half of the space left over, on top of any offset from the step above; the child's
        // size is read again because scaling changed it. In the 75 by 60 case within 100 by 60, x
        // grows by 12.5 and y by 0.
        child.setPosition(child.x() + (w - child.width()) / 2,
                          child.y() + (h - child.height()) / 2);
    }
    if (atIndex == -1)
        parentObject.addChild(childObject);
    else
        parentObject.addChildAt(childObject, atIndex);
}

void DisplayUtil::CenterAndAdd(Group& parentObject, const NodePtr& childObject) {
    // Added before measuring, so the parent's size is read with the child already inside;
    // ResizeCenterAndAdd measures first.
    parentObject.addChild(childObject);
    Center(parentObject.width(), parentObject.height(), *childObject);
}

void DisplayUtil::ResizeCenterAndAdd(Group& parentObject, const NodePtr& childObject,
                                     bool keepAspect) {
    // When either width is 0 there is nothing to fit against, and the child is added with its
    // scale and position untouched.
    if (parentObject.width() > 0 && childObject->width() > 0) {
        ResizeAndCenter(parentObject.width() / parentObject.scaleX(),
                        parentObject.height() / parentObject.scaleY(), *childObject, keepAspect);
    }
    parentObject.addChild(childObject);
}

void DisplayUtil::stealParent(Clip& firstChild, const std::shared_ptr<Clip>& secondChild) {
    Group* parent = firstChild.parent();
    if (!parent) return;
    // Inserting at the first child's index pushes that child one place up, so once it is removed
    // the second one sits at exactly its depth.
    parent->addChildAt(secondChild, parent->childIndex(&firstChild));
    // Read before the removal, because the parent may hold the last reference to firstChild and
    // removing it could destroy it.
    const DisplayMatrix m = firstChild.matrix();
    const ColourTransform c = firstChild.colourTransform();
    const std::string name = firstChild.name();
    parent->removeChild(&firstChild);
    secondChild->setMatrix(m);
    secondChild->setColourTransform(c);
    secondChild->setName(name);
}

void DisplayUtil::Resize(double width, double height, Node& childObject, bool keepAspect) {
    NodeFitting::Resize(width, height, childObject, keepAspect);
}

void DisplayUtil::Center(double parentWidth, double parentHeight, Node& childObject) {
    NodeFitting::Center(parentWidth, parentHeight, childObject);
}

void DisplayUtil::ResizeAndCenter(double parentWidth, double parentHeight, Node& childObject,
                                  bool keepAspect) {
    // Resizing comes first, since the centred position depends on the final size.
    Resize(parentWidth, parentHeight, childObject, keepAspect);
    Center(parentWidth, parentHeight, childObject);
}

void DisplayUtil::flipChildren(Group& layer, bool horzVert) {
    NodeFitting::FlipChildren(layer, horzVert);
}

std::shared_ptr<DisplayUtil::Sprite> DisplayUtil::CreateContainerBox(double width, double height) {
    auto box = std::make_shared<Sprite>();
    // The fill has alpha 0: the box cannot be seen, yet the rectangle gives it the requested width
    // and height.
    box->graphics().beginFill(0x000000, 0);
    box->graphics().drawRect(0, 0, width, height);
    box->graphics().endFill();
    return box;
}

// Multiplies the scale factors of the node and all its ancestors: 0.5 inside a parent at 2 gives
// 1. Rotation plays no part in the result.
void DisplayUtil::getStageScale(Point& scale, const Node& displayObject) {
    scale = Point(1, 1);
    for (const Node* n = &displayObject; n; n = n->parent()) {
        scale.x *= n->scaleX();
        scale.y *= n->scaleY();
    }
}

Point DisplayUtil::localToLocal(const Node& from, const Node& to, const Point& point) {
    // Goes through global coordinates, so the two nodes need not be related to each other.
    const DisplayPoint p = to.globalToLocal(from.localToGlobal({point.x, point.y}));
    return Point(p.x, p.y);
}

void DisplayUtil::localToLocalInPlace(const Node& from, const Node& to, Point& point) {
    point = localToLocal(from, to, point);
}

void DisplayUtil::SetButtonMode(Node& obj, bool buttonMode) {
    if (auto* sprite = dynamic_cast<Sprite*>(&obj)) sprite->setButtonMode(buttonMode);
}

void DisplayUtil::SetMouseEnabled(Node& obj, bool val) {
    auto* interactive = dynamic_cast<InteractiveNode*>(&obj);
    if (!interactive) return;
    interactive->setMouseEnabled(val);
    // Groups pass the setting on to what they contain; otherwise their children would go on taking
    // the mouse after the group was switched off.
    if (auto* group = dynamic_cast<Group*>(&obj)) group->setMouseChildren(val);
}

void DisplayUtil::disableHitArea(Sprite& sprite) {
    sprite.setHitArea(EmptyHitArea());
}

void DisplayUtil::SetTextFieldFocus(const std::shared_ptr<platform::display::TextBox>& textfield) {
    // An empty field holds a single blank while it takes the focus and the caret is placed, and
    // its own text goes back last. Without a stage the focus step is skipped, but the text is
    // still restored.
    const std::string remembered = textfield->text();
    if (remembered.empty()) textfield->setText(" ");
    if (auto* stage = textfield->stage()) stage->setFocus(textfield);
    const int end = static_cast<int>(textfield->length());
    textfield->setSelection(end, end);
    textfield->setText(remembered);
}

bool DisplayUtil::pixelHitTest(const Node& obj, const Point& point) {
    std::vector<const Node*> hits;
    deepHitTestPoint(obj, point, hits);
    return !hits.empty();
}

void DisplayUtil::deepHitTestPoint(const Node& obj, const Point& point,
                                   std::vector<const Node*>& hitArray) {
    // Measured in the node's own coordinates, the same ones point is given in. This cheap test
    // spares the drawing below for nodes that are clearly missed.
    const DisplayRect b = obj.bounds(&obj);
    if (!b.contains({point.x, point.y})) return;
    PixelData pixels(static_cast<int>(b.width + 0.5), static_cast<int>(b.height + 0.5), true, 0);
    // Shifted so that the top left corner of the bounds lands on pixel 0,0; the lookup subtracts
    // the same corner. With b.x = -10, a point at x = 5 reads pixel column 15.
    pixels.draw(obj, DisplayMatrix::Translation(-b.x, -b.y));
    const std::uint32_t rgb =
        pixels.getPixel(static_cast<int>(point.x - b.x), static_cast<int>(point.y - b.y));
    // A zero pixel ends this branch: the drawing includes the children, so they are not tested
    // either.
    if (rgb == 0) return;
    if (const auto* group = dynamic_cast<const Group*>(&obj)) {
        const auto children = group->children();
        for (const auto& child : children)
            deepHitTestPoint(*child, localToLocal(obj, *child, point), hitArray);
    }
    // Pushed after the children, so hits are listed from the innermost node outwards.
    hitArray.push_back(&obj);
}

std::shared_ptr<DisplayUtil::Sprite> DisplayUtil::createHitMask(const Node& displayObject,
                                                                double resolution) {
    const DisplayRect own = displayObject.bounds(&displayObject);
    PixelData pixels(static_cast<int>(displayObject.width()),
                     static_cast<int>(displayObject.height()), true, 0);
    // The mask is therefore measured from the object's top left corner, not from its origin.
    pixels.draw(displayObject, DisplayMatrix::Translation(-own.x, -own.y));
    return createHitMaskFromBitmapdata(pixels, resolution);
}

std::shared_ptr<DisplayUtil::Sprite> DisplayUtil::createHitMaskFromBitmapdata(
    const PixelData& bitmapData, double resolution) {
    auto mask = std::make_shared<Sprite>();
    auto& g = mask->graphics();
    g.beginFill(0x000000, 1);
    // The grid starts half a cell outside the bitmap: with resolution 10 and width 25 the columns
    // start at -5, 5 and 15. The resolution is the step of both loops, so it must be above 0 for
    // them to end.
    for (double x = -resolution / 2; x < bitmapData.width(); x += resolution) {
        for (double y = -resolution / 2; y < bitmapData.height(); y += resolution) {
            const auto bytes = bitmapData.getPixels(DisplayRect{x, y, resolution, resolution});
            bool set = false;
            for (std::size_t i = 0; i < bytes.size() && !set; i += 2) set = bytes[i] != 0;
            if (set) g.drawRect(x, y, resolution, resolution);
        }
    }
    g.endFill();
    // The finished mask is cached, hidden and closed to the mouse, so it takes no events itself.
    mask->setCacheAsBitmap(true);
    mask->setVisible(false);
    mask->setMouseEnabled(false);
    mask->setMouseChildren(false);
    return mask;
}

// The random tries reach at most the mask's size from the point; once the reach has
// passed both of its sides, the nearest point of the bounds comes back instead (a
// point farther away could never be reached, and the tries would not end).
Point DisplayUtil::findHitPoint(const Node& mask, const Point& point) {
    const DisplayRect b = mask.bounds(nullptr);
    // A point already inside the bounds is returned unchanged.
    Point candidate = point;
    double reach = 1;
    const double limit = std::max(mask.width(), mask.height()) + 1;
    while (!b.contains({candidate.x, candidate.y})) {
        if (reach > limit)
            return Point(std::clamp(point.x, b.x, b.right()), std::clamp(point.y, b.y, b.bottom()));
        // Each axis is capped by its own side. For a 40 by 20 mask, a reach of 30 allows 30 across
        // but 20 down; the limit is 41, so after 41 failed tries the clamped point is returned.
        candidate.x = point.x + GameMath::RandZeroMean(std::min(reach, mask.width()));
        candidate.y = point.y + GameMath::RandZeroMean(std::min(reach, mask.height()));
        reach += 1;
    }
    return candidate;
}

void DisplayUtil::DeepApply(Node* content, const ApplyFunc& applyFunc,
                            const std::optional<std::string>& name, const Value& context) {
    if (!content) return;
    // The step runs on a node before its children are looked at, so children that the step brings
    // in are visited too. A node whose name does not match is still searched further down.
    if (NameMatches(*content, name)) applyFunc(*content, context);
    auto* group = dynamic_cast<Group*>(content);
    if (!group) return;
    // The count taken here bounds the loop, so a step that keeps adding siblings cannot make it
    // endless; the second test covers a list that has shrunk.
    const int count = group->numChildren();
    for (int i = 0; i < count && i < group->numChildren(); ++i) {
        const NodePtr child = group->childAt(i);  // held: the step may remove it
        DeepApply(child.get(), applyFunc, name, context);
    }
}

// Visits the same subtree without recursion but in another order: all children of a container,
// last to first, before anything below them. For a root holding A (with a1) and B, DeepApply goes
// root, A, a1, B and this goes root, B, A, a1. The step must not start another unrolled walk,
// which would empty the shared stack and lose the containers still waiting.
void DisplayUtil::DeepApply_Unrolled(Node& content, const ApplyFunc& applyFunc,
                                     const std::optional<std::string>& name, const Value& context) {
    if (NameMatches(content, name)) applyFunc(content, context);
    auto* root = dynamic_cast<Group*>(&content);
    if (!root) return;
    auto& stack = SharedStack();
    stack.clear();
    // The caller holds the content: listed without a share of it.
    stack.push_back(std::shared_ptr<Group>(std::shared_ptr<Group>(), root));
    while (!stack.empty()) {
        // Moved out before the loop, since pushing inner containers may reallocate the stack while
        // this one is in use.
        const std::shared_ptr<Group> g = std::move(stack.back());
        stack.pop_back();
        // A step may take children away: indices past the end are passed over.
        for (int i = g->numChildren() - 1; i >= 0; --i) {
            if (i >= g->numChildren()) continue;
            const NodePtr child = g->childAt(i);
            if (NameMatches(*child, name)) applyFunc(*child, context);
            if (auto inner = std::dynamic_pointer_cast<Group>(child))
                stack.push_back(std::move(inner));
        }
    }
}

// Maps the field name to the matching setter on each node that fits the name, and returns how many
// nodes that was. A mouse or tab field on a node of the wrong kind falls through to setProperty,
// like an unknown field, and is counted as well. The value must have the type its field needs, as
// it is read without a check.
int DisplayUtil::DeepSet(Node* content, const std::string& field, const Value& value,
                         const std::optional<std::string>& name) {
    int count = 0;
    DeepApply(
        content,
        [&](Node& n, const Value&) {
            auto* interactive = dynamic_cast<InteractiveNode*>(&n);
            auto* group = dynamic_cast<Group*>(&n);
            if (field == "visible")
                n.setVisible(value.asFlag());
            else if (field == "alpha")
                n.setAlpha(value.asNumber());
            else if (field == "x")
                n.setX(value.asNumber());
            else if (field == "y")
                n.setY(value.asNumber());
            else if (field == "scaleX")
                n.setScaleX(value.asNumber());
            else if (field == "scaleY")
                n.setScaleY(value.asNumber());
            else if (field == "name")
                n.setName(value.asText());
            else if (field == "cacheAsBitmap")
                n.setCacheAsBitmap(value.asFlag());
            else if (field == "mouseEnabled" && interactive)
                interactive->setMouseEnabled(value.asFlag());
            else if (field == "tabEnabled" && interactive)
                interactive->setTabEnabled(value.asFlag());
            else if (field == "mouseChildren" && group)
                group->setMouseChildren(value.asFlag());
            else if (field == "tabChildren" && group)
                group->setTabChildren(value.asFlag());
            else if (field == "buttonMode")
                SetButtonMode(n, value.asFlag());
            else if (value.isFlag())
                n.setProperty(field, value.asFlag());
            else if (value.isNumber())
                n.setProperty(field, value.asNumber());
            else
                n.setProperty(field, value.asText());
            ++count;
        },
        name);
    return count;
}

void DisplayUtil::DeepSetVisible(Node* content, bool visible,
                                 const std::optional<std::string>& name) {
    DeepApply(
        content, [visible](Node& n, const Value&) { n.setVisible(visible); }, name);
}

void DisplayUtil::Goto(Clip& clip, const Frame& frame) {
    // A frame is either a number or a label.
    if (const int* number = std::get_if<int>(&frame))
        clip.gotoAndStop(*number);
    else
        clip.gotoAndStop(std::get<std::string>(frame));
}

void DisplayUtil::DeepSeekAndStop(Node* content, const Frame& frame,
                                  const std::optional<std::string>& name) {
    DeepApply(
        content,
        [&frame](Node& n, const Value&) {
            // Nodes that are not clips are passed over, but clips inside them are still found. As
            // each clip seeks before its children are walked, the walk covers the children of the
            // new frame.
            if (auto* clip = dynamic_cast<Clip*>(&n)) Goto(*clip, frame);
        },
        name);
}

void DisplayUtil::DeepStop(Node* content) {
    DeepApply(content, [](Node& n, const Value& c) { StopDisplay(n, c); });
}

void DisplayUtil::DeepStop_Unrolled(Node& content) {
    DeepApply_Unrolled(content, [](Node& n, const Value& c) { StopDisplay(n, c); });
}

void DisplayUtil::DeepPlay(Node* content) {
    DeepApply(content, [](Node& n, const Value& c) { PlayDisplay(n, c); });
}

void DisplayUtil::SeekAndDeepStop(Clip& content, const Frame& frame) {
    // Seeking comes first, so that the stop reaches whatever children the new frame shows.
    Goto(content, frame);
    DeepStop(&content);
}

// Besides stopping a clip, takes the node and its children out of tab navigation. PlayDisplay
// leaves those tab settings alone, so playing again does not bring them back.
void DisplayUtil::StopDisplay(Node& obj, const Value&) {
    if (auto* clip = dynamic_cast<Clip*>(&obj)) clip->stop();
    if (auto* interactive = dynamic_cast<InteractiveNode*>(&obj)) interactive->setTabEnabled(false);
    if (auto* group = dynamic_cast<Group*>(&obj)) group->setTabChildren(false);
}

void DisplayUtil::PlayDisplay(Node& obj, const Value&) {
    if (auto* clip = dynamic_cast<Clip*>(&obj)) clip->play();
}

// Collects the descendants whose name contains match, each parent ahead of its own children;
// content itself is not tested. With retArray the hits are appended to what it already holds, and
// a copy of the whole is returned. The pointers are good only while the tree keeps the nodes.
std::vector<DisplayUtil::Node*> DisplayUtil::DeepGetMatch(Group& content, const std::string& match,
                                                          std::vector<Node*>* retArray) {
    std::vector<Node*> own;
    std::vector<Node*>& out = retArray ? *retArray : own;
    const int count = content.numChildren();
    for (int i = 0; i < count && i < content.numChildren(); ++i) {
        Node* child = content.childAt(i).get();
        if (StringUtil::Contains(child->name(), match)) out.push_back(child);
        if (auto* group = dynamic_cast<Group*>(child); group && group->numChildren() > 0)
            DeepGetMatch(*group, match, &out);
    }
    return retArray ? *retArray : own;
}

// Spreads 0 to 1 over the frames, which count from 1, rounding to the nearest: with 11 frames, 0
// gives frame 1, 0.26 gives 1 + floor(3.1) = 4 and 1 gives frame 11. Factors outside the range are
// clamped to its ends.
void DisplayUtil::GotoProgressFrame(Clip& clip, double factor) {
    // A factor that is not a number counts as 0: the frame must be a whole number.
    const double n =
        (std::isnan(factor) ? 0.0 : std::clamp(factor, 0.0, 1.0)) * (clip.totalFrames() - 1);
    clip.gotoAndStop(1 + static_cast<int>(std::floor(n + 0.5)));
}

std::vector<DisplayUtil::Clip*> DisplayUtil::getAnimatedChildren(Clip& content) {
    std::vector<Clip*> out;
    addAnimatedChildren(content, out);
    return out;
}

void DisplayUtil::addAnimatedChildren(Clip& content, std::vector<Clip*>& array) {
    // The clip the search starts from is listed too when it has more than one frame loaded.
    if (content.framesLoaded() > 1) array.push_back(&content);
    // Descends through clips only, so a clip inside a plain container is not found.
    for (const auto& child : content.children())
        if (auto* clip = dynamic_cast<Clip*>(child.get())) addAnimatedChildren(*clip, array);
}

bool DisplayUtil::HasFrame(const Clip& clip, const std::string& frame) {
    const auto& labels = clip.currentLabels();
    return std::any_of(labels.begin(), labels.end(),
                       [&frame](const auto& label) { return label.name == frame; });
}

void DisplayUtil::ReplaceColor(Node& content, std::uint32_t color) {
    ColourTransform t;
    // With the multipliers at 0 the original colours vanish and the offsets alone decide: 0xFF8000
    // paints the node with 255, 128, 0.
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 0;
    t.redOffset = (color >> 16) & 0xFF;
    t.greenOffset = (color >> 8) & 0xFF;
    t.blueOffset = color & 0xFF;
    content.setColourTransform(t);
}

void DisplayUtil::ApplyColor(Node& content, std::uint32_t color) {
    ColourTransform t;
    // Tints by scaling each channel, with 128 as the neutral value: 0x804020 keeps red, halves
    // green and quarters blue, while 0xFF nearly doubles a channel.
    t.redMultiplier = static_cast<double>((color & 0xFF0000) >> 16) / 128;
    t.greenMultiplier = static_cast<double>((color & 0xFF00) >> 8) / 128;
    t.blueMultiplier = static_cast<double>(color & 0xFF) / 128;
    content.setColourTransform(t);
}

void DisplayUtil::ResetColor(Node& content) {
    ColourTransform t;
    // The fresh transform replaces the whole old one, so the current alpha is carried over to keep
    // the node's transparency.
    t.alphaMultiplier = content.alpha();
    content.setColourTransform(t);
}

void DisplayUtil::copyProperties(const Node& from, Node& to) {
    // The matrix carries position, scale and rotation together. The name and the visible flag are
    // not copied.
    to.setMatrix(from.matrix());
    to.setColourTransform(from.colourTransform());
    to.setFilters(from.filters());
    to.setCacheAsBitmap(from.cacheAsBitmap());
    to.setOpaqueBackground(from.opaqueBackground());
    to.setScale9Grid(from.scale9Grid());
}

void DisplayUtil::deepCopyProperties(const Node& from, Node& to) {
    copyProperties(from, to);
    const auto* a = dynamic_cast<const Group*>(&from);
    auto* b = dynamic_cast<Group*>(&to);
    if (!a || !b) return;
    // Children are paired by index, so both trees should have the same layout; surplus children on
    // either side are left untouched.
    const int n = std::min(a->numChildren(), b->numChildren());
    for (int i = 0; i < n; ++i) deepCopyProperties(*a->childAt(i), *b->childAt(i));
}

std::shared_ptr<DisplayUtil::Clip> DisplayUtil::duplicate(const Clip& displayObject) {
    // Which nodes the copy has is up to makeAnother; the call after it only transfers properties
    // onto them.
    auto copy = displayObject.makeAnother();
    deepCopyProperties(displayObject, *copy);
    return copy;
}

}  // namespace tulvane
