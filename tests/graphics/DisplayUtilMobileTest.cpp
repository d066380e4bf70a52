/*
 * Exercises the helpers that walk, scale, place, stop and search trees of display objects. The
 * builders at the top make small quads, groups and clips that the tests then hand to the helpers.
 * Expected positions and scales follow from the sizes given in each test. Several helpers come in
 * a recursive and an unrolled form, which reach the same objects in a different order, so each
 * form has its own expected list. Many helpers take raw pointers, so the tests keep shared
 * pointers to objects they inspect after removal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsFixture.h"
#include "framework/core/utils_mobile/DisplayUtilMobile.h"
#include "orvex/ConvertedClip.h"
#include "orvex/FrameData.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuFrameSequence.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTexture.h"

using namespace tulvane;
using orvex::ClipLabel;
using orvex::ClipScene;
using orvex::ConvertedClip;
using platform::gpu::GpuGroup;
using platform::gpu::GpuNode;
using platform::gpu::GpuQuad;

namespace {

using DisplayUtilMobileTest = GraphicsTest;
using Util = DisplayUtilMobile;

// The name is empty unless given, and several tests depend on such an unnamed object being told
// apart from named ones.
std::shared_ptr<GpuQuad> Quad(double w, double h, const std::string& name = "") {
    auto q = std::make_shared<GpuQuad>(w, h, 0xFF0000);
    q->setName(name);
    return q;
}

std::shared_ptr<GpuGroup> Group(const std::string& name = "") {
    auto g = std::make_shared<GpuGroup>();
    g->setName(name);
    return g;
}

// root > (a > (a1, a2), b > (b1), an unnamed quad)
std::shared_ptr<GpuGroup> Tree() {
    // Seven objects with the root itself, two levels deep. The counts and orders in the walking
    // tests all rest on this shape.
    auto root = Group("root"), a = Group("a"), b = Group("b");
    a->addChild(Quad(1, 1, "a1"));
    a->addChild(Quad(1, 1, "a2"));
    b->addChild(Quad(1, 1, "b1"));
    root->addChild(a);
    root->addChild(b);
    root->addChild(Quad(1, 1));
    return root;
}

// Turns nodes into their names in the given order, so that a failed comparison prints something
// readable.
std::vector<std::string> Names(const std::vector<GpuNode*>& nodes) {
    std::vector<std::string> out;
    for (const GpuNode* n : nodes) out.push_back(n->name());
    return out;
}

// A clip of the given scenes, one quad a frame, on frame 1 and off any clock.
std::shared_ptr<ConvertedClip> Clip(std::vector<ClipScene> scenes, const std::string& name = "") {
    int frames = 0;
    // The scenes lie one after another on a single timeline, so the clip needs as many frames as
    // they have together.
    for (const auto& s : scenes) frames += s.numFrames;
    auto clip = std::make_shared<ConvertedClip>();
    auto data = std::make_shared<orvex::FrameData>(frames);
    // Frames count from 1, not 0, and the last one is included.
    for (int f = 1; f <= frames; ++f) {
        orvex::ObjectFrameData entry;
        entry.name = "q" + std::to_string(f);
        entry.gpuObject = Quad(1, 1);
        data->setFrame(f, {entry});
    }
    clip->setFrameData(data);
    clip->setSceneData(std::make_shared<const ConvertedClip::SceneList>(std::move(scenes)));
    // The clip gets a stop list of its own, empty at first, so that stops added to one clip cannot
    // show up in another.
    clip->setStopFrames(std::make_shared<ConvertedClip::StopFrames>());
    // The frame data, scenes and stop list are all in place before the clip is put on its first
    // frame.
    clip->initFrame();
    clip->setName(name);
    return clip;
}

// One scene without labels, for tests where only the frame count matters.
std::shared_ptr<ConvertedClip> Clip(int frames, const std::string& name = "") {
    return Clip({{"main", {}, frames}}, name);
}

// Three frames numbered 0 to 2, unlike the converted clips, whose frames start at 1.
std::shared_ptr<platform::gpu::GpuFrameSequence> Sequence() {
    std::vector<std::shared_ptr<platform::gpu::GpuTexture>> textures;
    for (int i = 0; i < 3; ++i)
        textures.push_back(platform::gpu::GpuTexture::FromBitmap(platform::gpu::GpuBitmap(4, 4)));
    return std::make_shared<platform::gpu::GpuFrameSequence>(std::move(textures));
}

std::vector<int> SortedStops(const ConvertedClip& clip) {
    // Sorts a copy, so that the comparison does not depend on the order in which stops were added
    // and the clip's own list stays as it is.
    std::vector<int> stops = *clip.stopFrames();
    std::sort(stops.begin(), stops.end());
    return stops;
}

TEST_F(DisplayUtilMobileTest, DeepScalesMultiplyUpToTheRoot) {
    auto root = Group(), layer = Group(), content = Group();
    root->addChild(layer);
    layer->addChild(content);
    layer->setScaleX(3);
    layer->setScaleY(2);
    EXPECT_DOUBLE_EQ(Util::GetDeepScaleY(content.get()), 2);
    EXPECT_DOUBLE_EQ(Util::GetDeepScaleX(content.get()), 3);
    root->setScaleY(0.5);
    content->setScaleY(4);
    // The product runs from the object up through the root: 4 * 2 * 0.5 = 4. The horizontal scale
    // keeps its value of 3, because only vertical scales changed.
    EXPECT_DOUBLE_EQ(Util::GetDeepScaleY(content.get()), 4);
    EXPECT_DOUBLE_EQ(Util::GetDeepScaleY(root.get()), 0.5) << "the root's own scale counts";
    // No object gives the neutral factor 1, so callers can multiply by the result without a check.
    EXPECT_DOUBLE_EQ(Util::GetDeepScaleX(nullptr), 1);
    EXPECT_DOUBLE_EQ(Util::GetDeepScaleY(nullptr), 1);
    Point scale;
    Util::getStageScale(scale, *content);
    EXPECT_EQ(scale, Point(3, 4));
}

TEST_F(DisplayUtilMobileTest, AddFrameStopsEndsEachLabelledAnimationOnce) {
    auto clip = Clip({{"main", {{"in", 1}, {"idle", 11}, {"stopHere", 21}}, 30}});
    Util::AddFrameStops(*clip);
    // A stop goes on the frame before the next label and on the last frame: idle at 11 gives 10,
    // and the end gives 30. The label stopHere at 21 gives no stop on 20.
    EXPECT_EQ(SortedStops(*clip), (std::vector<int>{10, 30}));
    Util::AddFrameStops(*clip);
    EXPECT_EQ(SortedStops(*clip), (std::vector<int>{10, 30})) << "a second run adds nothing";

    // Playing from a label halts on the frame before the next one.
    clip->seekAndPlay("in");
    clip->setFrameRate(10);
    // Five seconds at 10 frames a second would be 50 frames, far past the stop, so the clip must
    // halt in the middle of a single large step.
    clip->advanceTime(5);
    EXPECT_EQ(clip->currentFrame(), 10);

    // Only the current scene's labels count, and its own last frame ends it.
    auto scenes = Clip({{"first", {{"a", 1}, {"b", 5}}, 8}, {"second", {{"c", 3}}, 6}});
    Util::AddFrameStops(*scenes);
    // Label b at 5 gives the stop on 4, and the scene's own length gives 8. The second scene has
    // not been touched yet.
    EXPECT_EQ(SortedStops(*scenes), (std::vector<int>{4, 8}));
    // Labels count within their scene but stops count over the whole clip. The second scene covers
    // frames 9 to 14, so its label c at 3 is frame 11, which gives a stop on 10 and one at the end
    // on 14.
    scenes->seekAndStop(1, "second");
    Util::AddFrameStops(*scenes);
    EXPECT_EQ(SortedStops(*scenes), (std::vector<int>{4, 8, 10, 14}));
}

TEST_F(DisplayUtilMobileTest, GotoProgressFrameRoundsHalvesUp) {
    struct Case {
        int frames;
        double factor;
        int frame;
    };
    // The factor spans the steps between frames, not the frames themselves. With 5 frames, 0.5 * 4
    // = 2 steps leads to frame 3; with 4 frames, 0.5 * 3 = 1.5 rounds up to 2 and also gives frame
    // 3. Factors outside 0 to 1 are held to the ends, and a value that is not a number gives frame
    // 1.
    const Case cases[] = {{5, 0, 1},   {5, 0.5, 3},          {5, 1, 5},  {5, 1.7, 5}, {5, -1, 1},
                          {4, 0.5, 3}, {5, std::nan(""), 1}, {1, 0.5, 1}};
    for (const Case& c : cases) {
        auto clip = Clip(c.frames);
        Util::GotoProgressFrame(*clip, c.factor);
        EXPECT_EQ(clip->currentFrame(), c.frame) << c.frames << " frames, " << c.factor;
        EXPECT_FALSE(clip->isPlaying());
    }
}

TEST_F(DisplayUtilMobileTest, RemovingDisposesOnlyWhereItSays) {
    auto parent = Group(), other = Group();
    auto child = Quad(4, 4);
    other->addChild(child);
    EXPECT_FALSE(Util::RemoveIfAdded(parent.get(), child.get()));
    EXPECT_EQ(child->parent(), other.get()) << "a child of another group stays there";
    EXPECT_FALSE(Util::RemoveIfAdded(nullptr, child.get()));
    EXPECT_FALSE(Util::RemoveIfAdded(other.get(), nullptr));

    // The last argument turns off disposal, which is what lets the child be added to another group
    // next.
    EXPECT_TRUE(Util::RemoveIfAdded(other.get(), child.get(), false));
    EXPECT_FALSE(child->disposed());
    parent->addChild(child);  // can go elsewhere
    EXPECT_TRUE(Util::RemoveIfAdded(parent.get(), child.get()));
    EXPECT_TRUE(child->disposed()) << "disposed by default";

    auto kept = Quad(4, 4);
    parent->addChild(kept);
    // The shared pointer here keeps the quad alive once its parent lets go, so the second call
    // gets a valid object without a parent.
    Util::RemoveFromParent(kept.get());
    Util::RemoveFromParent(kept.get());  // no parent: nothing
    Util::RemoveFromParent(nullptr);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_FALSE(kept->disposed());

    for (const bool recurse : {false, true}) {
        auto root = Tree();
        auto a = std::static_pointer_cast<GpuGroup>(root->childAt(0));
        auto a1 = a->childAt(0);
        Util::RemoveAll(root.get(), recurse, true);
        EXPECT_EQ(root->numChildren(), 0);
        // Without recursion only the root's own list is emptied and the detached group keeps its
        // two quads; with it the inner groups are emptied as well. In neither case are the removed
        // objects disposed.
        EXPECT_EQ(a->numChildren(), recurse ? 0 : 2) << recurse;
        EXPECT_FALSE(a->disposed() || a1->disposed()) << recurse;
    }
    Util::RemoveAll(nullptr);
}

TEST_F(DisplayUtilMobileTest, MoveToTopAddsTheObjectAgainOnTop) {
    auto root = Group();
    auto a = Quad(1, 1, "a"), b = Quad(1, 1, "b"), c = Quad(1, 1, "c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    Util::MoveToTop(c.get());
    EXPECT_EQ(root->childIndex(c.get()), 2) << "the top child stays on top";
    EXPECT_EQ(root->childIndex(a.get()), 0);
    Util::MoveToTop(a.get());
    EXPECT_EQ(root->childIndex(a.get()), 2);
    // Taking a out closes the gap before it goes on top, so the order becomes b, c, a and b moves
    // down to 0.
    EXPECT_EQ(root->childIndex(b.get()), 0);
    Util::MoveToTop(root.get());  // no parent
    Util::MoveToTop(nullptr);
}

// The parent measures 200 x 100; the child is a 50 x 20 quad inside a group that
// places it at (10, 20).
TEST_F(DisplayUtilMobileTest, PutInParentFitsPlacesAndAdds) {
    struct Case {
        const char* what;
        bool resize, center, offset;
        // In the rows below, -1 leaves the measured size of the parent in force, and -1 as the
        // index adds the child on top.
        double overrideWidth, overrideHeight;
        int atIndex;
        double x, y, scale;
        int index;
    };
    // The fit factors are 200 / 50 = 4 and 100 / 20 = 5, and the smaller one wins. Centring alone
    // gives (200 - 50) / 2 = 75 and (100 - 20) / 2 = 40. With all three, the scaled drawing is 200
    // x 80 and centres at (0, 10); taking off the inner offset times 4, (40, 80), gives (-40,
    // -70). In the last row the 100 x 100 box gives factor 2 and a 100 x 40 drawing, hence y = 30.
    const Case cases[] = {
        {"every flag off: the origin, on top", false, false, false, -1, -1, -1, 0, 0, 1, 1},
        {"resize: the smaller factor", true, false, false, -1, -1, -1, 0, 0, 4, 1},
        {"centre", false, true, false, -1, -1, -1, 75, 40, 1, 1},
        {"offset: the drawing on the origin", false, false, true, -1, -1, -1, -10, -20, 1, 1},
        {"all three", true, true, true, -1, -1, -1, -40, -70, 4, 1},
        {"overridden size, at an index", true, true, false, 100, 100, 0, 0, 30, 2, 0},
    };
    for (const Case& c : cases) {
        auto parent = Group();
        parent->addChild(Quad(200, 100));
        auto child = Group();
        auto inner = Quad(50, 20);
        inner->setPosition(10, 20);
        child->addChild(inner);
        // An odd starting position shows that placing replaces the old coordinates: even the row
        // without flags has to end on the origin.
        child->setPosition(33, 44);
        Util::PutInParent(*parent, child, c.resize, c.center, c.offset, c.overrideWidth,
                          c.overrideHeight, c.atIndex);
        EXPECT_EQ(parent->childIndex(child.get()), c.index) << c.what;
        EXPECT_DOUBLE_EQ(child->x(), c.x) << c.what;
        EXPECT_DOUBLE_EQ(child->y(), c.y) << c.what;
        EXPECT_DOUBLE_EQ(child->scaleX(), c.scale) << c.what;
        EXPECT_DOUBLE_EQ(child->scaleY(), c.scale) << c.what;
    }
}

TEST_F(DisplayUtilMobileTest, CenteringAndFittingOnAdd) {
    // Measured after adding: a child larger than the parent is centred against the
    // enlarged bounds.
    auto parent = Group();
    parent->addChild(Quad(100, 100));
    auto big = Quad(300, 50);
    Util::CenterAndAdd(*parent, big);
    // The parent now measures 300 x 100, so x is (300 - 300) / 2 = 0 and y is (100 - 50) / 2 = 25.
    EXPECT_DOUBLE_EQ(big->x(), 0);
    EXPECT_DOUBLE_EQ(big->y(), 25);

    reportErrorsQuietly();
    auto fitted = Quad(50, 25);
    // The null parent and the null child each have their own log message, and the quad is left
    // free for the real fit below.
    Util::ResizeCenterAndAdd(nullptr, fitted);
    EXPECT_TRUE(wasLogged("Adding child to a null parent"));
    Util::ResizeCenterAndAdd(parent.get(), nullptr);
    EXPECT_TRUE(wasLogged("Adding a null child to parent"));

    auto box = Group();
    box->addChild(Quad(200, 100));
    box->setScaleX(2);  // unscaled size 200 x 100 all the same
    Util::ResizeCenterAndAdd(box.get(), fitted);
    EXPECT_EQ(fitted->parent(), box.get());
    // Both factors are 4, from 200 / 50 and 100 / 25, so the quad fills the box exactly and its
    // centred position is the origin.
    EXPECT_DOUBLE_EQ(fitted->scaleX(), 4);
    EXPECT_DOUBLE_EQ(fitted->x(), 0);
    EXPECT_DOUBLE_EQ(fitted->y(), 0);
    auto flat = Quad(60, 20);
    // Passing false gives up the shared factor, and each axis is stretched on its own: 200 / 60
    // across and 100 / 20 = 5 down. The quad added before fills the box exactly, so the measured
    // size is still 200 x 100.
    Util::ResizeCenterAndAdd(box.get(), flat, false);
    EXPECT_DOUBLE_EQ(flat->scaleX(), 200.0 / 60);
    EXPECT_DOUBLE_EQ(flat->scaleY(), 5);

    auto empty = Group();
    auto unchanged = Quad(30, 30);
    unchanged->setPosition(7, 8);
    // An empty parent has no size to fit to, so the child is only added and keeps its scale and
    // position.
    Util::ResizeCenterAndAdd(empty.get(), unchanged);
    EXPECT_EQ(unchanged->parent(), empty.get());
    EXPECT_DOUBLE_EQ(unchanged->scaleX(), 1);
    EXPECT_DOUBLE_EQ(unchanged->x(), 7);

    // Fitting something of no size leaves its scale alone.
    auto none = Group();
    // A group without children measures nothing, and dividing by that size would give no usable
    // factor.
    Util::Resize(100, 100, *none);
    EXPECT_DOUBLE_EQ(none->scaleX(), 1);
}

TEST_F(DisplayUtilMobileTest, StopAndPlayReachTheirKindsOfClip) {
    auto root = Group();
    auto sequence = Sequence();
    auto clip = Clip(5);
    auto inner = Group();
    inner->addChild(clip);
    root->addChild(sequence);
    root->addChild(inner);
    sequence->play();
    // The last frame of the three is chosen so that the return to frame 0 on stopping can be seen.
    sequence->setCurrentFrame(2);
    clip->stop();

    Util::DeepPlay(*root);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_TRUE(sequence->isPlaying()) << "left as it was";
    // The first DeepPlay found the sequence already playing, which proves nothing about starting.
    // Pausing it and playing again shows that only the converted clip is started.
    sequence->pause();
    Util::DeepPlay(*root);
    EXPECT_FALSE(sequence->isPlaying()) << "frame-sequence clips are not started";

    sequence->play();
    Util::DeepStop(*root);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(sequence->isPlaying());
    // Stopping also rewinds the sequence, which a pause would not show.
    EXPECT_EQ(sequence->currentFrame(), 0);

    sequence->play();
    clip->play();
    Util::DeepStop_Unrolled(*root);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(sequence->isPlaying());
}

TEST_F(DisplayUtilMobileTest, WalksReachEveryObjectInTheirOrder) {
    auto root = Tree();
    std::vector<std::string> seen;
    const auto record = [&seen](GpuNode& n, const Value&) {
        seen.push_back(n.name().empty() ? "-" : n.name());
    };
    Util::DeepApply(*root, record);
    // Depth first: each group comes before its children, and a whole branch is finished before the
    // next one starts.
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1", "-"}));
    seen.clear();
    Util::DeepApply_Unrolled(*root, record);
    // The unrolled walk visits the children of a group last to first and stacks the groups among
    // them for later. After the root come the unnamed quad, b and a; a was stacked last, so its
    // children a2 and a1 come before b1. Steps that depend on order cannot swap one walk for the
    // other.
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "-", "b", "a", "a2", "a1", "b1"}));

    seen.clear();
    Util::DeepApply(*root, record, std::string("b1"));
    // The name decides only whether the step runs on an object. The walk still goes down through
    // root and b, which do not match.
    EXPECT_EQ(seen, std::vector<std::string>{"b1"}) << "under containers of other names";
    seen.clear();
    Util::DeepApply_Unrolled(*root, record, std::string("a2"));
    EXPECT_EQ(seen, std::vector<std::string>{"a2"});
    seen.clear();
    Util::DeepApply(*root, record, std::string(""));
    EXPECT_TRUE(seen.empty()) << "an object without a name has none to equal";

    // A step that empties a group as it is walked.
    int visits = 0;
    Util::DeepApply(*root, [&visits](GpuNode& n, const Value&) {
        ++visits;
        // Children from index 1 on are removed while the root is being visited, so the walk must
        // look at the live child list and not go on to b or the unnamed quad.
        if (auto* g = dynamic_cast<GpuGroup*>(&n); g && n.name() == "root") g->removeChildren(1);
    });
    EXPECT_EQ(visits, 4) << "root, a, a1, a2";
    auto again = Tree();
    visits = 0;
    Util::DeepApply_Unrolled(*again, [&visits, &again](GpuNode& n, const Value&) {
        ++visits;
        // The walk is going backwards through the root's children when they all vanish, so a is
        // never reached. The group b was already taken for a later visit, and its child still gets
        // one.
        if (n.name() == "b") again->removeChildren();
    });
    EXPECT_EQ(visits, 4) << "root, the quad, b, and b1 from the stack";
}

TEST_F(DisplayUtilMobileTest, DeepSetCountsTheObjectsSet) {
    auto root = Tree();
    // All seven objects have an alpha, and the root is counted with them.
    EXPECT_EQ(Util::DeepSet(root.get(), "alpha", Value(0.5)), 7);
    EXPECT_DOUBLE_EQ(root->childAt(0)->alpha(), 0.5);
    EXPECT_EQ(Util::DeepSet(root.get(), "visible", Value(false), std::string("a1")), 1);
    EXPECT_FALSE(std::static_pointer_cast<GpuGroup>(root->childAt(0))->childAt(0)->visible());
    EXPECT_EQ(Util::DeepSet(root.get(), "x", Value(3), std::string("nobody")), 0);
    // A field that an object does not have is skipped without an error and adds nothing to the
    // count.
    EXPECT_EQ(Util::DeepSet(root.get(), "noSuchField", Value(1)), 0);
    EXPECT_EQ(Util::DeepSet(nullptr, "x", Value(1)), 0);
    Util::SetMouseEnabled(*root, false);
    EXPECT_FALSE(root->touchable());
    // The root was already set to false on the line above and is still counted, so the result
    // tells how many objects were set and not how many changed.
    EXPECT_EQ(Util::DeepSet(root.get(), "touchable", Value(false)), 7);
}

TEST_F(DisplayUtilMobileTest, DeepGetMatchListsNamedDescendantsInPreOrder) {
    auto root = Tree();
    // The name is a pattern that may match anywhere in an object's name, so a plain letter finds
    // longer names too. Anchors narrow it, as the next check does.
    EXPECT_EQ(Names(Util::DeepGetMatch(*root, "a")), (std::vector<std::string>{"a", "a1", "a2"}));
    EXPECT_EQ(Names(Util::DeepGetMatch(*root, "^.1$")), (std::vector<std::string>{"a1", "b1"}));
    EXPECT_TRUE(Util::DeepGetMatch(*root, "root").empty()) << "never the content itself";
    // An empty pattern fits every name, which leaves the five named descendants: the root is
    // excluded, and so is the quad without a name.
    EXPECT_EQ(Util::DeepGetMatch(*root, "").size(), 5u) << "the unnamed quad is not listed";
    // A list passed in is added to, not cleared, so results of several searches can be gathered.
    std::vector<GpuNode*> into{root.get()};
    Util::DeepGetMatch(*root, "b", &into);
    EXPECT_EQ(Names(into), (std::vector<std::string>{"root", "b", "b1"}));
}

TEST_F(DisplayUtilMobileTest, FlipsAndConversionsBetweenObjects) {
    auto layer = Group();
    auto a = Quad(10, 4);
    a->setPosition(5, 5);
    layer->addChild(a);
    Util::flipChildren(*layer, true);
    // The mirrored quad draws to the left of its position, so x moves by the width, 5 + 10 = 15,
    // and the quad covers the same area as before. The vertical flip does the same with the
    // height: 5 + 4 = 9.
    EXPECT_DOUBLE_EQ(a->x(), 15);
    EXPECT_DOUBLE_EQ(a->scaleX(), -1);
    Util::flipChildren(*layer, false);
    EXPECT_DOUBLE_EQ(a->y(), 9);
    EXPECT_DOUBLE_EQ(a->scaleY(), -1);

    auto root = Group(), from = Group(), to = Group();
    root->addChild(from);
    root->addChild(to);
    from->setPosition(10, 20);
    to->setPosition(100, 0);
    to->setScaleX(2);
    // The point goes up to the common root as (30 + 10, 5 + 20) = (40, 25), then down into the
    // target as ((40 - 100) / 2, 25 - 0) = (-30, 25).
    EXPECT_EQ(Util::localToLocal(*from, *to, Point(30, 5)), Point(-30, 25));
    Point p(30, 5);
    Util::localToLocalInPlace(*from, *to, p);
    EXPECT_EQ(p, Point(-30, 25));
}

}  // namespace
