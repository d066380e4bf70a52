/*
 * Works on trees of display nodes: adding, fitting and removing children, converting scales and
 * points between nodes, walking a tree to apply a step, and steering clip timelines. The fitting
 * methods mostly delegate to NodeFitting, while PutInParent does its own arithmetic in the
 * parent's unscaled units. DeepSet, DeepPlay and the stop methods are steps handed to DeepApply or
 * its unrolled form. The two walks visit nodes in different orders, and the unrolled one uses a
 * stack shared by all its calls.
 */
#include "framework/core/utils_mobile/DisplayUtilMobile.h"

#include <algorithm>
#include <cmath>
#include "framework/core/utils/NodeFitting.h"

#include "framework/core/debug/Debug.h"
#include "framework/core/utils/DisplayUtil.h"
#include "framework/core/utils/StringUtil.h"
#include "platform/gpu/GpuFrameClip.h"

namespace tulvane {

using platform::gpu::GpuPoint;
using platform::gpu::GpuRect;

namespace {

// The one stack the unrolled walks share; each empties it first. It holds the groups
// it lists, so that a step that takes one out of the tree cannot leave it pointing at
// a destroyed one; once grown it allocates nothing.
std::vector<std::shared_ptr<DisplayUtilMobile::Group>>& SharedStack() {
    static std::vector<std::shared_ptr<DisplayUtilMobile::Group>> stack;
    return stack;
}

// A factor worked out against an object of no size would make its scale infinite (or
// not a number); such an object keeps its scale.
bool NameMatches(const DisplayUtilMobile::Node& n, const std::optional<std::string>& name) {
    // An absent name matches each node. A given one must be equal in full, and a node without a
    // name never matches it.
    return !name || (!n.name().empty() && n.name() == *name);
}

}  // namespace

void DisplayUtilMobile::MoveToTop(Node* object) {
    if (!object || !object->parent()) return;
    Group& parent = *object->parent();
    // Fetched through the parent because addChild needs the shared handle, and the caller gives
    // just a raw pointer.
    parent.addChild(parent.childAt(parent.childIndex(object)));
}

bool DisplayUtilMobile::RemoveIfAdded(Group* parentObject, Node* childObject, bool dispose) {
    // Only a direct child counts: for a deeper descendant nothing is removed and the result is
    // false.
    if (!parentObject || !childObject || childObject->parent() != parentObject) return false;
    parentObject->removeChild(childObject, dispose);
    return true;
}

void DisplayUtilMobile::RemoveFromParent(Node* object) {
    if (object && object->parent()) object->parent()->removeChild(object);
}

void DisplayUtilMobile::RemoveAll(Group* object, bool recurse, bool disposeBitmapData) {
    if (!object) return;
    while (object->numChildren() > 0) {
        // Held here, so the child outlives its removal and can still be emptied below. Taking
        // index 0 until none are left needs no index that could go stale.
        const NodePtr child = object->removeChildAt(0);
        if (recurse)
            if (auto* group = dynamic_cast<Group*>(child.get()))
                RemoveAll(group, recurse, disposeBitmapData);
    }
}

void DisplayUtilMobile::PutInParent(Group& parentObject, const NodePtr& childObject, bool resize,
                                    bool center, bool offsetChildRect, double overrideWidth,
                                    double overrideHeight, int atIndex) {
    Node& child = *childObject;
    child.setPosition(0, 0);
    // An override of -1 means the parent's own size, divided by its scale because the child is
    // placed in unscaled units: a parent 200 wide at scale 2 offers 100. It is read before the
    // child is added.
    const double h =
        overrideHeight == -1 ? parentObject.height() / parentObject.scaleY() : overrideHeight;
    const double w =
        overrideWidth == -1 ? parentObject.width() / parentObject.scaleX() : overrideWidth;
    double s = 1;
    if (resize) {
        // The smaller ratio makes both sides fit: an unscaled child of 200 by 200 in a space of
        // 100 by 50 gets min(0.5, 0.25) = 0.25. A child of no size would divide by zero, hence
        // FiniteFactor.
        s = NodeFitting::FiniteFactor(std::min(w / child.width(), h / child.height()));
        child.setScaleX(s);
        child.setScaleY(s);
    }
    if (offsetChildRect) {
        // The bounds are in the child's own unscaled space, so they are multiplied by the scale
        // just set. Content that starts at x = -10 with s = 0.5 moves the child to x = 5, which
        // puts its visible edge at 0.
        const GpuRect own = child.bounds(&child);
        child.setPosition(-own.x * s, -own.y * s);
    }
    if (center) {
        // Added to the current position, so it must follow the offset step and keep its
        // correction. A child 60 wide in a width of 100 moves 20 further right.
        child.setPosition(child.x() + (w - child.width()) / 2,
                          child.y() + (h - child.height()) / 2);
    }
    if (atIndex == -1)
        parentObject.addChild(childObject);
    else
        parentObject.addChildAt(childObject, atIndex);
}

void DisplayUtilMobile::CenterAndAdd(Group& parentObject, const NodePtr& childObject) {
    // The parent is measured after the child has joined it, whereas ResizeCenterAndAdd measures
    // before adding.
    parentObject.addChild(childObject);
    Center(parentObject.width(), parentObject.height(), *childObject);
}

void DisplayUtilMobile::ResizeCenterAndAdd(Group* parentObject, const NodePtr& childObject,
                                           bool keepAspect) {
    if (!parentObject) {
        Debug::Assert(false, "Adding child to a null parent", Debug::LEVEL_WARNING);
        return;
    }
    if (!childObject) {
        Debug::Assert(false, "Adding a null child to parent", Debug::LEVEL_WARNING);
        return;
    }
    // Without a width on both sides there is nothing to fit against, so the child is added with
    // its scale and position as they are.
    if (parentObject->width() > 0 && childObject->width() > 0) {
        ResizeAndCenter(parentObject->width() / parentObject->scaleX(),
                        parentObject->height() / parentObject->scaleY(), *childObject, keepAspect);
    }
    parentObject->addChild(childObject);
}

void DisplayUtilMobile::Resize(double width, double height, Node& childObject, bool keepAspect) {
    NodeFitting::Resize(width, height, childObject, keepAspect);
}

void DisplayUtilMobile::Center(double parentWidth, double parentHeight, Node& childObject) {
    NodeFitting::Center(parentWidth, parentHeight, childObject);
}

void DisplayUtilMobile::ResizeAndCenter(double parentWidth, double parentHeight, Node& childObject,
                                        bool keepAspect) {
    // Resized first, because the margins for centring depend on the child's final size.
    Resize(parentWidth, parentHeight, childObject, keepAspect);
    Center(parentWidth, parentHeight, childObject);
}

void DisplayUtilMobile::flipChildren(Group& layer, bool horzVert) {
    NodeFitting::FlipChildren(layer, horzVert);
}

void DisplayUtilMobile::getStageScale(Point& scale, const Node& displayObject) {
    scale = Point(GetDeepScaleX(&displayObject), GetDeepScaleY(&displayObject));
}

double DisplayUtilMobile::GetDeepScaleX(const Node* obj) {
    double product = 1;
    // The object's own scale is included along with that of each ancestor: 2 inside a parent at
    // 0.5 gives 1. A null object gives 1.
    for (const Node* n = obj; n; n = n->parent()) product *= n->scaleX();
    return product;
}

double DisplayUtilMobile::GetDeepScaleY(const Node* obj) {
    double product = 1;
    for (const Node* n = obj; n; n = n->parent()) product *= n->scaleY();
    return product;
}

Point DisplayUtilMobile::localToLocal(const Node& from, const Node& to, const Point& point) {
    // Goes through global coordinates, so the two nodes need not be ancestor and descendant.
    const GpuPoint p = to.globalToLocal(from.localToGlobal({point.x, point.y}));
    return Point(p.x, p.y);
}

void DisplayUtilMobile::localToLocalInPlace(const Node& from, const Node& to, Point& point) {
    // The result is a separate value, so the point is fully read before it is overwritten.
    point = localToLocal(from, to, point);
}

void DisplayUtilMobile::SetMouseEnabled(Node& obj, bool val) {
    obj.setTouchable(val);
}

void DisplayUtilMobile::SetTextFieldFocus(
    const std::shared_ptr<platform::display::TextBox>& textfield) {
    DisplayUtil::SetTextFieldFocus(textfield);
}

void DisplayUtilMobile::DeepApply(Node& content, const ApplyFunc& applyFunc,
                                  const std::optional<std::string>& name, const Value& context) {
    // The name filters only the call, not the descent: children of a node that does not match are
    // still visited. A node is handled before its children, so they are read as the step left
    // them.
    if (NameMatches(content, name)) applyFunc(content, context);
    auto* group = dynamic_cast<Group*>(&content);
    if (!group) return;
    const int count = group->numChildren();
    // Both limits are needed. The first count keeps children appended by a step from extending the
    // walk; the current count stops the index from running past the end after a removal. With 3
    // children and one removed, the loop ends at index 2.
    for (int i = 0; i < count && i < group->numChildren(); ++i) {
        const NodePtr child = group->childAt(i);  // held: the step may remove it
        DeepApply(*child, applyFunc, name, context);
    }
}

void DisplayUtilMobile::DeepApply_Unrolled(Node& content, const ApplyFunc& applyFunc,
                                           const std::optional<std::string>& name,
                                           const Value& context) {
    if (NameMatches(content, name)) applyFunc(content, context);
    auto* root = dynamic_cast<Group*>(&content);
    if (!root) return;
    auto& stack = SharedStack();
    // The stack is the same for each call, so applyFunc must not start another unrolled walk: that
    // would discard the groups still waiting in this one.
    stack.clear();
    // The caller holds the content: listed without a share of it.
    stack.push_back(std::shared_ptr<Group>(std::shared_ptr<Group>(), root));
    // Siblings are visited last to first, and the contents of a group wait until its siblings are
    // done. For a root with groups A and B holding a1 and b1, the order is root, B, A, a1, b1,
    // where DeepApply gives root, A, a1, B, b1. Steps must not depend on the order if the two are
    // to be exchanged.
    while (!stack.empty()) {
        // Moved out before the pop, so a listed group stays alive while its children are walked,
        // even if a step takes it out of the tree.
        const std::shared_ptr<Group> g = std::move(stack.back());
        stack.pop_back();
        // A step may take children away: indices past the end are passed over.
        for (int i = g->numChildren() - 1; i >= 0; --i) {
            if (i >= g->numChildren()) continue;
            const NodePtr child = g->childAt(i);
            if (NameMatches(*child, name)) applyFunc(*child, context);
            // Listed after the step has run, and even if the step detached it, so its children are
            // still visited.
            if (auto inner = std::dynamic_pointer_cast<Group>(child))
                stack.push_back(std::move(inner));
        }
    }
}

int DisplayUtilMobile::DeepSet(Node* content, const std::string& field, const Value& value,
                               const std::optional<std::string>& name) {
    if (!content) return 0;
    int count = 0;
    // The name is tested before the step runs on a node, so setting the field "name" does not
    // disturb that node's own match.
    DeepApply(
        *content,
        [&](Node& n, const Value&) {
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
            else if (field == "rotation")
                n.setRotation(value.asNumber());
            else if (field == "name")
                n.setName(value.asText());
            else if (field == "touchable")
                n.setTouchable(value.asFlag());
            else
                return;
            // Reached only for a field handled above: an unknown field returns earlier, so the
            // result is 0 however many nodes match.
            ++count;
        },
        name);
    return count;
}

void DisplayUtilMobile::DeepStop(Node& content) {
    DeepApply(content, [](Node& n, const Value& c) { StopDisplay(n, c); });
}

void DisplayUtilMobile::DeepStop_Unrolled(Node& content) {
    DeepApply_Unrolled(content, [](Node& n, const Value& c) { StopDisplay(n, c); });
}

void DisplayUtilMobile::DeepPlay(Node& content) {
    DeepApply(content, [](Node& n, const Value& c) { PlayDisplay(n, c); });
}

void DisplayUtilMobile::StopDisplay(Node& obj, const Value&) {
    // The two types are tested separately and any other node is left alone, which lets the deep
    // walks pass in each node they meet.
    if (auto* sequence = dynamic_cast<platform::gpu::GpuFrameClip*>(&obj)) sequence->stop();
    if (auto* clip = dynamic_cast<Clip*>(&obj)) clip->stop();
}

void DisplayUtilMobile::PlayDisplay(Node& obj, const Value&) {
    if (auto* clip = dynamic_cast<Clip*>(&obj)) clip->play();
}

std::vector<DisplayUtilMobile::Node*> DisplayUtilMobile::DeepGetMatch(
    Group& content, const std::string& match, std::vector<Node*>* retArray) {
    std::vector<Node*> own;
    // One list serves the whole recursion: nested calls append to it through retArray. Matches go
    // after whatever the caller's list already holds, and it is not cleared first.
    std::vector<Node*>& out = retArray ? *retArray : own;
    const int count = content.numChildren();
    for (int i = 0; i < count && i < content.numChildren(); ++i) {
        // The result holds plain pointers, which do not keep the nodes alive: they are good only
        // while something else, such as the tree, holds them.
        Node* child = content.childAt(i).get();
        // The match may be any part of the name. The content passed in is not tested itself, just
        // what lies below it.
        if (!child->name().empty() && StringUtil::Contains(child->name(), match))
            out.push_back(child);
        if (auto* group = dynamic_cast<Group*>(child); group && group->numChildren() > 0)
            DeepGetMatch(*group, match, &out);
    }
    return retArray ? *retArray : own;
}

void DisplayUtilMobile::GotoProgressFrame(Clip& clip, double factor) {
    // A factor that is not a number counts as 0: the frame must be a whole number.
    const double n =
        (std::isnan(factor) ? 0.0 : std::clamp(factor, 0.0, 1.0)) * (clip.totalFrames() - 1);
    // Rounds to the nearest step and adds 1 because frames count from 1. With 11 frames, a factor
    // of 0.26 gives n = 2.6 and frame 4, 0.5 gives frame 6, and 1 gives frame 11.
    clip.seekAndStop(1 + static_cast<int>(std::floor(n + 0.5)));
}

void DisplayUtilMobile::AddFrameStops(Clip& clip) {
    // Copied: adding a stop frame must not be able to touch the list being read.
    const std::vector<orvex::ClipLabel> labels = clip.currentLabels();
    for (const auto& label : labels) {
        // A stop belongs on the frame before a label, where the preceding section ends. Labels at
        // 1, 10 and 20 give stops at 9 and 19, since nothing comes before frame 1. A name that
        // begins with "stop" adds none.
        if (label.name.rfind("stop", 0) == 0 || label.frame <= 1) continue;
        clip.addStopFrame(label.frame - 1);
    }
    // The last frame of the current scene: stop frames count within it, and the
    // timeline's frame count read there would name a frame past a first scene's end,
    // which is its first frame. With one scene the two are the same. A clip without
    // frames has no last frame to stop on.
    const orvex::ClipScene* scene = clip.currentScene();
    const int last = scene ? scene->numFrames : clip.totalFrames();
    if (last >= 1) clip.addStopFrame(last);
}

}  // namespace tulvane
