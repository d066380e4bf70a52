/*
 * Checks the DisplayUtil helpers on small display trees: taking nodes off and putting them on,
 * fitting and centring, mirroring, point conversion, hit testing, walks over a tree, clip
 * playback, colours and copies. A test builds its nodes with Box, Clip or Tree, calls the helper
 * and reads the outcome back from the nodes themselves. The tests hold their own shared pointers,
 * so a node can still be read after its container has let it go. Where a helper has several modes,
 * a table of cases runs through one loop that makes new objects for each case, so no case sees
 * what another changed. The display stage is the one object obtained from outside a test, and only
 * the focus test uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "framework/core/utils/DisplayUtil.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/PixelView.h"
#include "platform/display/VectorShape.h"

using namespace tulvane;
using platform::display::ColourTransform;
using platform::display::DisplayGroup;
using platform::display::DisplayNode;
using platform::display::DisplayRect;
using platform::display::DisplaySprite;
using platform::display::DisplayStage;
using platform::display::PixelData;
using platform::display::PixelView;
using platform::display::TextBox;
using platform::display::TimelineClip;
using platform::display::TimelineLabel;
using platform::display::TimelineScene;
using platform::display::VectorShape;

namespace {

using DisplayUtilTest = tulvane::testing::CoreTest;

// A sprite filled with one colour over (x, y, w, h) of its own coordinates.
std::shared_ptr<DisplaySprite> Box(double x, double y, double w, double h,
                                   std::uint32_t rgb = 0xFF0000, const std::string& name = "") {
    // x and y go into the drawing and not into the sprite's position, so a box can have its
    // drawing away from its own origin. The fitting tests need this to tell the offset of a
    // drawing from the place of its node.
    auto s = std::make_shared<DisplaySprite>();
    s->graphics().beginFill(rgb, 1);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    s->setName(name);
    return s;
}

// The frames are default-made, with no labels or scripts given here; only their number matters.
// The count is cast to an unsigned size, so a negative one would turn into a huge one; callers
// pass 1 to 6.
std::shared_ptr<TimelineClip> Clip(int frames, const std::string& name = "") {
    auto clip = std::make_shared<TimelineClip>();
    clip->setFrames(std::vector<TimelineClip::Frame>(static_cast<std::size_t>(frames)));
    clip->setName(name);
    return clip;
}

// root > (a > (a1, a2), b > (b1)) as groups named by their place.
std::shared_ptr<DisplayGroup> Tree() {
    auto make = [](const std::string& name) {
        auto g = std::make_shared<DisplayGroup>();
        g->setName(name);
        return g;
    };
    // The order of the addChild calls is part of what the tests rely on: a is child 0 and b child
    // 1, and the expected walk orders and the childAt lookups below follow from it.
    auto root = make("root"), a = make("a"), b = make("b");
    a->addChild(make("a1"));
    a->addChild(make("a2"));
    b->addChild(make("b1"));
    root->addChild(a);
    root->addChild(b);
    return root;
}

// Turns nodes into names in the order given, so that a comparison covers both which nodes were
// found and in what order, and a failure prints readable text.
std::vector<std::string> Names(const std::vector<DisplayNode*>& nodes) {
    std::vector<std::string> out;
    for (const DisplayNode* n : nodes) out.push_back(n->name());
    return out;
}

TEST_F(DisplayUtilTest, RemovingAcceptsMissingAndForeignObjects) {
    auto parent = std::make_shared<DisplayGroup>(), other = std::make_shared<DisplayGroup>();
    auto child = Box(0, 0, 10, 10);
    other->addChild(child);
    // Removal depends on the child's actual parent: a container that does not hold the child gives
    // false and changes nothing.
    EXPECT_FALSE(DisplayUtil::RemoveIfAdded(parent.get(), child.get()));
    EXPECT_EQ(child->parent(), other.get()) << "a child of another container stays there";
    EXPECT_FALSE(DisplayUtil::RemoveIfAdded(nullptr, child.get()));
    EXPECT_FALSE(DisplayUtil::RemoveIfAdded(other.get(), nullptr));
    // The true result means that a removal took place. The child outlives it because the test
    // still owns it, which is what makes reading its parent on the next line valid.
    EXPECT_TRUE(DisplayUtil::RemoveIfAdded(other.get(), child.get()));
    EXPECT_EQ(child->parent(), nullptr);

    DisplayUtil::RemoveFromParent(nullptr);
    DisplayUtil::RemoveFromParent(child.get());  // no parent: nothing
    // Added again first, so that this call has a parent to remove the child from, unlike the one
    // before.
    other->addChild(child);
    DisplayUtil::RemoveFromParent(child.get());
    EXPECT_EQ(other->numChildren(), 0);
    DisplayUtil::RemoveAll(nullptr);
}

// Covers the two switches of RemoveAll on their own: the second argument empties nested containers
// too, the third disposes the pixels of the views removed.
TEST_F(DisplayUtilTest, RemoveAllEmptiesDeepWhenAskedAndFreesPixels) {
    for (const bool recurse : {false, true}) {
        auto root = Tree();
        // Held on to here because the root drops it: its child count afterwards tells a shallow
        // removal, which leaves a1 and a2 in it, from a deep one, which leaves 0.
        auto a = std::static_pointer_cast<DisplayGroup>(root->childAt(0));
        auto pixels = std::make_shared<PixelData>(4, 4);
        // The view is a direct child of the root, so its pixels are disposed with recursion off as
        // well as on.
        root->addChild(std::make_shared<PixelView>(pixels));
        DisplayUtil::RemoveAll(root.get(), recurse, true);
        EXPECT_EQ(root->numChildren(), 0);
        EXPECT_EQ(a->numChildren(), recurse ? 0 : 2) << "recurse " << recurse;
        EXPECT_TRUE(pixels->disposed());
    }
    auto root = Tree();
    auto pixels = std::make_shared<PixelData>(4, 4);
    root->addChild(std::make_shared<PixelView>(pixels));
    DisplayUtil::RemoveAll(root.get());
    EXPECT_FALSE(pixels->disposed()) << "pixels stay unless asked";
}

// The parent measures 200 x 100 at scale 1; the child draws 50 x 20 at (10, 20) of its
// own coordinates.
TEST_F(DisplayUtilTest, PutInParentFitsPlacesAndAdds) {
    struct Case {
        const char* what;
        bool resize, center, offset;
        double overrideWidth, overrideHeight;
        double x, y, scale;
    };
    // The factor is the smaller of 200 / 50 = 4 and 100 / 20 = 5. Centring alone gives (200 - 50)
    // / 2 = 75 and (100 - 20) / 2 = 40. The offset takes off the drawing's corner times the scale,
    // so (10, 20) at 4 gives (-40, -80). With all three the scaled child is 200 x 80, centred at
    // (0, 10), and less (40, 80) that is (-40, -70). An override of 100 x 100 gives min(2, 5) = 2
    // and a 100 x 40 child at (0, 30); -1 leaves the measured size in use.
    const Case cases[] = {
        {"every flag off: the origin", false, false, false, -1, -1, 0, 0, 1},
        {"resize: the smaller factor", true, false, false, -1, -1, 0, 0, 4},
        {"centre", false, true, false, -1, -1, 75, 40, 1},
        {"offset: the drawing on the origin", false, false, true, -1, -1, -10, -20, 1},
        {"resize and offset", true, false, true, -1, -1, -40, -80, 4},
        {"all three", true, true, true, -1, -1, -40, -70, 4},
        {"overridden size", true, true, false, 100, 100, 0, 30, 2},
    };
    for (const Case& c : cases) {
        auto parent = std::make_shared<DisplayGroup>();
        parent->addChild(Box(0, 0, 200, 100));
        auto child = Box(10, 20, 50, 20);
        // A position that no case expects, so a row that ends at (0, 0) proves that the helper
        // wrote the position and did not just leave it.
        child->setPosition(33, 44);
        DisplayUtil::PutInParent(*parent, child, c.resize, c.center, c.offset, c.overrideWidth,
                                 c.overrideHeight);
        EXPECT_EQ(child->parent(), parent.get()) << c.what;
        // With no index given the child goes behind the box already there, hence 1.
        EXPECT_EQ(parent->childIndex(child.get()), 1) << c.what;
        EXPECT_DOUBLE_EQ(child->x(), c.x) << c.what;
        EXPECT_DOUBLE_EQ(child->y(), c.y) << c.what;
        EXPECT_DOUBLE_EQ(child->scaleX(), c.scale) << c.what;
        EXPECT_DOUBLE_EQ(child->scaleY(), c.scale) << c.what;
    }

    // At an index; the parent's own scale does not count.
    auto parent = std::make_shared<DisplayGroup>();
    parent->addChild(Box(0, 0, 200, 100));
    // If this scale counted, the parent would be 400 wide and the factor min(8, 5) = 5. The
    // expected 4 comes from the unscaled 200.
    parent->setScaleX(2);
    auto child = Box(0, 0, 50, 20);
    // The last argument is the index: 0 puts the child before the box that was there first.
    DisplayUtil::PutInParent(*parent, child, true, false, false, -1, -1, 0);
    EXPECT_EQ(parent->childIndex(child.get()), 0);
    EXPECT_DOUBLE_EQ(child->scaleX(), 4);
}

// Works on a bare width and height with no parent involved. A side of length 0 cannot give a
// factor, and the last three cases fix what happens then.
TEST_F(DisplayUtilTest, ResizeAndCenter) {
    struct Case {
        const char* what;
        double width, height;  // of the target
        double childWidth, childHeight;
        bool keepAspect;
        double scaleX, scaleY, x, y;
    };
    // Shrinking: min(25 / 50, 100 / 20) = 0.5 makes the child 25 x 10, so y is (100 - 10) / 2 =
    // 45. An empty child stays at scale 1 and lands on the middle, (100, 50). The line of height
    // 20 has only the factor 100 / 20 = 5: with the aspect free its x scale stays 1, with the
    // aspect kept both scales take the 5.
    const Case cases[] = {
        {"aspect kept: the smaller factor", 200, 100, 50, 20, true, 4, 4, 0, 10},
        {"aspect free: each its own", 200, 100, 50, 20, false, 4, 5, 0, 0},
        {"shrinks", 25, 100, 50, 20, true, 0.5, 0.5, 0, 45},
        {"an empty child keeps its scale", 200, 100, 0, 0, true, 1, 1, 100, 50},
        {"a line keeps the width's scale", 200, 100, 0, 20, false, 1, 5, 100, 0},
        {"a line kept in aspect takes the other factor", 200, 100, 0, 20, true, 5, 5, 100, 0},
    };
    for (const Case& c : cases) {
        // The cast makes both branches a pointer to DisplayNode, the common base, which also lets
        // the line case below put a VectorShape in the same variable.
        auto child =
            c.childWidth > 0 || c.childHeight > 0
                ? std::static_pointer_cast<DisplayNode>(Box(0, 0, c.childWidth, c.childHeight))
                : std::make_shared<DisplayGroup>();
        // A side of 0 with some height is drawn by a shape of its own, which takes the place of
        // the box made above.
        if (c.childWidth == 0 && c.childHeight > 0) {
            auto line = std::make_shared<VectorShape>();
            line->graphics().beginFill(0xFF0000);
            line->graphics().drawRect(0, 0, 0, c.childHeight);
            child = line;
        }
        DisplayUtil::ResizeAndCenter(c.width, c.height, *child, c.keepAspect);
        EXPECT_DOUBLE_EQ(child->scaleX(), c.scaleX) << c.what;
        EXPECT_DOUBLE_EQ(child->scaleY(), c.scaleY) << c.what;
        EXPECT_DOUBLE_EQ(child->x(), c.x) << c.what;
        EXPECT_DOUBLE_EQ(child->y(), c.y) << c.what;
    }

    // Resize multiplies the scale the child already has.
    auto child = Box(0, 0, 50, 20);
    // At scale 2 the child is already 100 wide, so fitting it to 50 gives the factor 0.5, and 2 *
    // 0.5 = 1. The height has no earlier scale: 50 / 20 = 2.5.
    child->setScaleX(2);
    DisplayUtil::Resize(50, 50, *child, false);
    EXPECT_DOUBLE_EQ(child->scaleX(), 1);
    EXPECT_DOUBLE_EQ(child->scaleY(), 2.5);
}

// The order inside the helper shows in the result: the child is added first and the parent
// measured after, so a child larger than the parent takes part in the size it is centred in.
TEST_F(DisplayUtilTest, CenterAndAddMeasuresTheParentWithTheChild) {
    auto parent = std::make_shared<DisplayGroup>();
    parent->addChild(Box(0, 0, 100, 100));
    auto child = Box(0, 0, 300, 50);
    DisplayUtil::CenterAndAdd(*parent, child);
    EXPECT_EQ(child->parent(), parent.get());
    // The parent is 300 wide once the child is in it (at 0, 0).
    EXPECT_DOUBLE_EQ(child->x(), 0);
    // The parent is still 100 high with the child in it, so y is (100 - 50) / 2 = 25. Measured
    // before the child went in, x would have been (100 - 300) / 2 = -100 and not 0.
    EXPECT_DOUBLE_EQ(child->y(), 25);

    // ResizeCenterAndAdd fits into the parent's unscaled size, or adds as it is.
    auto scaled = std::make_shared<DisplayGroup>();
    scaled->addChild(Box(0, 0, 100, 100));
    // Scaled, the parent would measure 200 x 200 and the factor would be 4. The unscaled 100 x 100
    // gives min(100 / 50, 100 / 25) = 2, and the child, now 50 high, sits at y = (100 - 50) / 2 =
    // 25.
    scaled->setScaleX(2);
    scaled->setScaleY(2);
    auto fitted = Box(0, 0, 50, 25);
    DisplayUtil::ResizeCenterAndAdd(*scaled, fitted);
    EXPECT_DOUBLE_EQ(fitted->scaleX(), 2);
    EXPECT_DOUBLE_EQ(fitted->y(), 25);
    EXPECT_EQ(fitted->parent(), scaled.get());

    // A parent without size gives nothing to fit into: the child is still added, but keeps its
    // scale and the position it had.
    auto empty = std::make_shared<DisplayGroup>();
    auto unchanged = Box(0, 0, 50, 25);
    unchanged->setPosition(7, 8);
    DisplayUtil::ResizeCenterAndAdd(*empty, unchanged);
    EXPECT_EQ(unchanged->parent(), empty.get());
    EXPECT_DOUBLE_EQ(unchanged->scaleX(), 1);
    EXPECT_DOUBLE_EQ(unchanged->x(), 7);
}

// One node replaces another in the same container. The boxes on both sides make the index count: a
// node merely appended would end up at 2 and not at 1.
TEST_F(DisplayUtilTest, StealParentTakesPlaceTransformAndName) {
    auto parent = std::make_shared<DisplayGroup>();
    auto first = Clip(2, "slot");
    parent->addChild(Box(0, 0, 1, 1));
    parent->addChild(first);
    parent->addChild(Box(0, 0, 1, 1));
    first->setPosition(5, 6);
    first->setScaleX(3);
    first->setAlpha(0.25);
    // Its own name is there to be overwritten; the node that moves in takes over the name of the
    // one it displaces.
    auto second = Clip(3, "new");
    DisplayUtil::stealParent(*first, second);
    // The displaced node is left without a parent. It stays alive here only as long as the test,
    // or some other owner, holds it.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(parent->childIndex(second.get()), 1);
    EXPECT_EQ(second->name(), "slot");
    EXPECT_DOUBLE_EQ(second->x(), 5);
    EXPECT_DOUBLE_EQ(second->scaleX(), 3);
    EXPECT_DOUBLE_EQ(second->alpha(), 0.25);
}

// Mirrors the direct children on one axis by negating their scale and moving their position to
// make up for it; the other axis must stay as it was.
TEST_F(DisplayUtilTest, FlipChildrenMirrorsEachInPlace) {
    for (const bool horizontal : {true, false}) {
        auto layer = std::make_shared<DisplayGroup>();
        auto a = Box(0, 0, 10, 20), b = Box(0, 0, 30, 5);
        a->setPosition(1, 2);
        b->setScaleX(2);
        layer->addChild(a);
        layer->addChild(b);
        DisplayUtil::flipChildren(*layer, horizontal);
        if (horizontal) {
            // The position moves by the child's width, 1 + 10 = 11. At scaleX -1 the drawing then
            // runs from 11 back to 1, the span it covered before.
            EXPECT_DOUBLE_EQ(a->x(), 11);
            EXPECT_DOUBLE_EQ(a->scaleX(), -1);
            EXPECT_DOUBLE_EQ(b->x(), 120) << "width (60) times the scale (2)";
            EXPECT_DOUBLE_EQ(b->scaleX(), -2);
            EXPECT_DOUBLE_EQ(a->y(), 2);
        } else {
            // The same on the other axis: 2 + 20 = 22 for a, and 0 + 5 = 5 for b, while x stays at
            // 1.
            EXPECT_DOUBLE_EQ(a->y(), 22);
            EXPECT_DOUBLE_EQ(a->scaleY(), -1);
            EXPECT_DOUBLE_EQ(b->y(), 5);
            EXPECT_DOUBLE_EQ(a->x(), 1);
        }
    }
}

// Scales multiply along the chain of parents, and points are carried from one node's coordinates
// to another's and back.
TEST_F(DisplayUtilTest, ScalesAndPointsAcrossTheTree) {
    auto root = std::make_shared<DisplayGroup>(), layer = std::make_shared<DisplayGroup>();
    auto content = Box(0, 0, 10, 10);
    root->setScaleX(3);
    layer->setScaleY(2);
    layer->setPosition(100, 50);
    content->setPosition(10, 0);
    layer->addChild(content);
    root->addChild(layer);
    Point scale;
    DisplayUtil::getStageScale(scale, *content);
    // The root gives 3 in x, the layer 2 in y, and the other factors are 1.
    EXPECT_EQ(scale, Point(3, 2));
    DisplayUtil::getStageScale(scale, *Box(0, 0, 1, 1));
    EXPECT_EQ(scale, Point(1, 1)) << "an object without a parent: its own";

    // (1, 1) in content is (11, 2) in the layer, (111, 52) in the root, (333, 52) global.
    EXPECT_EQ(DisplayUtil::localToLocal(*content, *root, Point(1, 1)), Point(111, 52));
    // The way back, written into p itself. The layer takes off (100, 50) and halves y, giving (11,
    // 1); the content takes off (10, 0), giving (1, 1). The root's own scale has no part in it,
    // since p is already in the root's coordinates.
    Point p(111, 52);
    DisplayUtil::localToLocalInPlace(*root, *content, p);
    EXPECT_EQ(p, Point(1, 1));
}

TEST_F(DisplayUtilTest, ContainerBoxHasSizeAndHitButNoColour) {
    auto box = DisplayUtil::CreateContainerBox(120, 40);
    EXPECT_DOUBLE_EQ(box->width(), 120);
    EXPECT_DOUBLE_EQ(box->height(), 40);
    EXPECT_TRUE(box->hitTestPoint({60, 20}));
    // A little larger than the box, so the whole of it would fit. The point read is the one that
    // hit above: the box can be hit there and yet leaves the pixel at 0.
    PixelData pixels(130, 50);
    pixels.draw(*box);
    EXPECT_EQ(pixels.getPixel32(60, 20), 0u);
}

TEST_F(DisplayUtilTest, PointerSwitches) {
    auto sprite = Box(0, 0, 10, 10);
    auto shape = std::make_shared<VectorShape>();
    DisplayUtil::SetButtonMode(*sprite, true);
    DisplayUtil::SetButtonMode(*shape, true);  // not a sprite: left alone
    EXPECT_TRUE(sprite->buttonMode());
    DisplayUtil::SetMouseEnabled(*sprite, false);
    EXPECT_FALSE(sprite->mouseEnabled());
    // One switch turns off both the sprite and its children for the pointer, so nothing nested in
    // it can take over.
    EXPECT_FALSE(sprite->mouseChildren());
    auto field = std::make_shared<TextBox>();
    DisplayUtil::SetMouseEnabled(*field, false);
    EXPECT_FALSE(field->mouseEnabled());
    DisplayUtil::SetMouseEnabled(*shape, false);  // takes no pointer anyway

    auto target = Box(0, 0, 10, 10);
    DisplayUtil::disableHitArea(*target);
    // Switching the hit area off means giving the sprite one with nothing drawn in it, not leaving
    // it null. The assertion has to come first, because the next line reads through the pointer.
    ASSERT_NE(target->hitArea(), nullptr);
    EXPECT_TRUE(target->hitArea()->graphics().empty());
}

TEST_F(DisplayUtilTest, TextFieldFocusPutsTheCaretAtTheEnd) {
    DisplayStage& stage = DisplayStage::Get();
    for (const std::string text : {"hello", ""}) {
        auto field = std::make_shared<TextBox>();
        field->setText(text);
        // The field is on the stage before it is given the focus, as the stage is then asked which
        // object holds it.
        stage.addChild(field);
        DisplayUtil::SetTextFieldFocus(field);
        EXPECT_EQ(stage.focus(), field.get());
        EXPECT_EQ(field->text(), text);
        // An empty field takes a space for the caret to go behind, then is empty again:
        // the caret stays at the end of what is there.
        const int end = static_cast<int>(text.size());
        // Begin and end are the same index, so there is a caret and no selected text. For "hello"
        // both are 5, behind the last letter.
        EXPECT_EQ(field->selectionBeginIndex(), end) << text;
        EXPECT_EQ(field->selectionEndIndex(), end) << text;
    }
}

// The hit list runs from the innermost node outwards and ends with the container asked about. The
// test looks at drawn pixels and not at bounds alone, so a gap between two children hits nothing.
TEST_F(DisplayUtilTest, DeepHitTestListsInnerHitsFirstAndMissesOpaqueBlack) {
    auto outer = std::make_shared<DisplaySprite>();
    auto red = Box(0, 0, 50, 50, 0xFF0000, "red");
    auto black = Box(60, 0, 40, 50, 0x000000, "black");
    auto inner = Box(10, 10, 10, 10, 0x00FF00, "green");
    // Green is a child of red, not a neighbour on top of it. A hit at (15, 15) therefore reports
    // green, then red, then outer, while (5, 5) misses green's 10 to 20 range and starts at red.
    red->addChild(inner);
    outer->addChild(red);
    outer->addChild(black);
    outer->setName("outer");

    struct Case {
        double x, y;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {15, 15, {"green", "red", "outer"}},
        {5, 5, {"red", "outer"}},
        {70, 10, {}},   // opaque black counts as a miss
        {55, 10, {}},   // between the two
        {500, 10, {}},  // outside every bound
    };
    for (const Case& c : cases) {
        // Filled by reference, and new for each case, so the names compared belong to that one
        // point.
        std::vector<const DisplayNode*> hits;
        DisplayUtil::deepHitTestPoint(*outer, Point(c.x, c.y), hits);
        std::vector<std::string> names;
        for (const DisplayNode* n : hits) names.push_back(n->name());
        EXPECT_EQ(names, c.hits) << c.x << ", " << c.y;
        // The yes or no variant has to agree with the list: true exactly when the list has at
        // least one entry.
        EXPECT_EQ(DisplayUtil::pixelHitTest(*outer, Point(c.x, c.y)), !c.hits.empty());
    }
}

// A hit mask turns pixels into drawn cells of a chosen size. The second half checks findHitPoint,
// which brings a point onto a target's bounds.
TEST_F(DisplayUtilTest, HitMasksAndHitPoints) {
    // Alpha or green decide a cell: blue at alpha 0 is empty, pure blue opaque is set.
    PixelData pixels(4, 2);
    // Alpha 0xFF with no green: the alpha alone is enough to set this cell. The pixel written on
    // the next line has neither alpha nor green and stays empty.
    pixels.setPixel32(0, 0, 0xFF0000FF);
    pixels.setPixel32(3, 1, 0x00000000);
    auto mask = DisplayUtil::createHitMaskFromBitmapdata(pixels, 2);
    // The mask serves hit testing only: it is neither seen nor takes the pointer itself.
    EXPECT_FALSE(mask->visible());
    EXPECT_FALSE(mask->mouseEnabled());
    EXPECT_TRUE(mask->cacheAsBitmap());
    // Cells start at -1: (-1, -1, 2, 2) holds pixel (0, 0); the others are empty.
    const auto bounds = mask->graphics().bounds();
    ASSERT_TRUE(bounds.has_value());
    EXPECT_DOUBLE_EQ(bounds->x, -1);
    EXPECT_DOUBLE_EQ(bounds->y, -1);
    EXPECT_DOUBLE_EQ(bounds->width, 2);
    EXPECT_DOUBLE_EQ(bounds->height, 2);

    // The object is drawn with its drawing's corner on the origin: the cells lie over
    // the 4 x 4 pixels, wherever the drawing sits.
    auto drawn = DisplayUtil::createHitMask(*Box(5, 5, 4, 4), 1);
    const auto cells = drawn->graphics().bounds();
    ASSERT_TRUE(cells.has_value());
    // The limits allow half a cell of size 1 on either side of 0 to 4. Had the drawing kept its
    // place at (5, 5), the cells would lie near 5 to 9 and break the upper limit.
    EXPECT_GE(cells->x, -0.5);
    EXPECT_LE(cells->right(), 4.5);
    EXPECT_GE(cells->width, 4);

    // A point on the mask's bounds comes back as it is; one beyond them comes onto
    // them, also from so far that no random try could reach them.
    auto target = Box(0, 0, 10, 10);
    EXPECT_EQ(DisplayUtil::findHitPoint(*target, Point(5, 5)), Point(5, 5));
    EXPECT_EQ(DisplayUtil::findHitPoint(*target, Point(500, 5)), Point(10, 5));
    // Random tries may give another point each time, so this asks only for a point within the
    // bounds, and asks 20 times over.
    for (int i = 0; i < 20; ++i) {
        const Point near = DisplayUtil::findHitPoint(*target, Point(11, 5));
        EXPECT_TRUE(near.x >= 0 && near.x <= 10 && near.y >= 0 && near.y <= 10);
    }
}

// Two walks visit the same nodes in different orders. A name picks which nodes the function is
// called on, not which branches are entered, and both walks must stand a function that takes the
// tree apart.
TEST_F(DisplayUtilTest, DeepWalks) {
    auto root = Tree();
    std::vector<std::string> order;
    const DisplayUtil::ApplyFunc record = [&](DisplayNode& n, const Value&) {
        order.push_back(n.name());
    };
    DisplayUtil::DeepApply(root.get(), record);
    // Pre-order: a node before its children, and the children from first to last.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1"}));
    order.clear();
    DisplayUtil::DeepApply_Unrolled(*root, record);
    // Here a container's children are all visited together, last one first, and the one visited
    // latest is opened next. The root gives b, a; then a gives a2, a1; then b gives b1. Code that
    // needs parents before children can use either walk, but code that needs siblings in order
    // cannot use this one.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "b", "a", "a2", "a1", "b1"}));
    order.clear();
    DisplayUtil::DeepApply(root.get(), record, std::string("b1"));
    DisplayUtil::DeepApply_Unrolled(*root, record, std::string("a2"));
    EXPECT_EQ(order, (std::vector<std::string>{"b1", "a2"})) << "found under other names";
    DisplayUtil::DeepApply(nullptr, record);

    // A step that takes children away as the walks go: at "b" the root is emptied,
    // "b" itself included.
    for (const bool unrolled : {false, true}) {
        auto tree = Tree();
        order.clear();
        const DisplayUtil::ApplyFunc prune = [&](DisplayNode& n, const Value&) {
            order.push_back(n.name());
            // The root is left out, or the walk would lose everything below it at the first step.
            // For the others the children go before the walk descends, which is why a1 and a2 are
            // missing from both expected lists.
            if (auto* g = dynamic_cast<DisplayGroup*>(&n); g && n.name() != "root")
                while (g->numChildren() > 0) g->removeChildAt(0);
            // Kept as the last step: emptying the tree also lets go of the node n refers to, and
            // nothing here reads n after it.
            if (n.name() == "b")
                while (tree->numChildren() > 0) tree->removeChildAt(0);
        };
        if (unrolled)
            DisplayUtil::DeepApply_Unrolled(*tree, prune);
        else
            DisplayUtil::DeepApply(tree.get(), prune);
        // The unrolled walk comes to b first, and by then a is gone from the root and must not be
        // visited. The recursive one has already been at a when b empties the root.
        const std::vector<std::string> expected = unrolled
                                                      ? std::vector<std::string>{"root", "b"}
                                                      : std::vector<std::string>{"root", "a", "b"};
        EXPECT_EQ(order, expected);
        EXPECT_EQ(tree->numChildren(), 0);
    }
}

// DeepSet sets a field by name and returns how many nodes it was set on; without a node name that
// is the whole tree, the root included.
TEST_F(DisplayUtilTest, DeepSetCountsWhatItSets) {
    struct Case {
        std::string field;
        Value value;
        std::optional<std::string> name;
        int count;
    };
    // Without a name, visible reaches all 6 nodes. A name that no node has gives 0 and is no
    // error. A field that is not one of the usual display properties, such as isButton, is stored
    // on the node and counts as well.
    const Case cases[] = {
        {"visible", Value(false), std::nullopt, 6},
        {"alpha", Value(0.5), std::string("a1"), 1},
        {"x", Value(3), std::string("nobody"), 0},
        {"isButton", Value(true), std::string("b"), 1},
    };
    for (const Case& c : cases) {
        auto root = Tree();
        EXPECT_EQ(DisplayUtil::DeepSet(root.get(), c.field, c.value, c.name), c.count) << c.field;
    }
    auto root = Tree();
    DisplayUtil::DeepSet(root.get(), "alpha", Value(0.5), std::string("a1"));
    DisplayUtil::DeepSet(root.get(), "isButton", Value(true), std::string("b"));
    auto a = std::static_pointer_cast<DisplayGroup>(root->childAt(0));
    EXPECT_DOUBLE_EQ(a->childAt(0)->alpha(), 0.5);
    // A property comes back as a pointer, so it is checked before it is read. std::get then also
    // demands that the value is still held as a bool.
    ASSERT_NE(root->childAt(1)->property("isButton"), nullptr);
    EXPECT_EQ(std::get<bool>(*root->childAt(1)->property("isButton")), true);

    DisplayUtil::DeepSetVisible(root.get(), false, std::string("b1"));
    EXPECT_FALSE(std::static_pointer_cast<DisplayGroup>(root->childAt(1))->childAt(0)->visible());
    // Only the named node is hidden; its parent b keeps its own flag.
    EXPECT_TRUE(root->childAt(1)->visible());
}

// The pattern is searched for within a name and need not match all of it: "a" also finds a1 and
// a2, while "1$" takes the names that end in 1.
TEST_F(DisplayUtilTest, DeepGetMatchFindsNamesBelowTheContentInPreOrder) {
    auto root = Tree();
    EXPECT_EQ(Names(DisplayUtil::DeepGetMatch(*root, "a")),
              (std::vector<std::string>{"a", "a1", "a2"}));
    EXPECT_EQ(Names(DisplayUtil::DeepGetMatch(*root, "1$")),
              (std::vector<std::string>{"a1", "b1"}));
    EXPECT_TRUE(DisplayUtil::DeepGetMatch(*root, "root").empty()) << "never the content";
    std::vector<DisplayNode*> found;
    // Given a list, the call adds to it and does not clear it, so two searches gather in one: b
    // and b1 from the first, a2 from the second.
    DisplayUtil::DeepGetMatch(*root, "^b", &found);
    DisplayUtil::DeepGetMatch(*root, "2", &found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"b", "b1", "a2"}));
}

TEST_F(DisplayUtilTest, StoppingAndPlayingClips) {
    auto root = std::make_shared<DisplayGroup>();
    auto outer = Clip(5, "outer"), inner = Clip(5, "inner");
    auto field = std::make_shared<TextBox>();
    outer->addChild(inner);
    outer->addChild(field);
    root->addChild(outer);
    // Reaches clips at any depth from a plain group, and also takes the objects it meets out of
    // the tab order.
    DisplayUtil::DeepStop(root.get());
    EXPECT_FALSE(outer->isPlaying());
    EXPECT_FALSE(inner->isPlaying());
    EXPECT_FALSE(field->tabEnabled()) << "stopped objects leave the tab order";
    EXPECT_FALSE(root->tabChildren());
    DisplayUtil::DeepPlay(root.get());
    EXPECT_TRUE(outer->isPlaying());
    EXPECT_TRUE(inner->isPlaying());
    // Follows DeepPlay so that the clips are running again and there is something for the unrolled
    // variant to stop.
    DisplayUtil::DeepStop_Unrolled(*root);
    EXPECT_FALSE(inner->isPlaying());

    // Frames count from 1. The name limits the jump to inner, so outer stays at frame 1.
    DisplayUtil::DeepSeekAndStop(root.get(), 4, std::string("inner"));
    EXPECT_EQ(inner->currentFrame(), 4);
    EXPECT_EQ(outer->currentFrame(), 1);
    // Set playing again so that the stop seen below is the work of SeekAndDeepStop and not left
    // over from before.
    outer->play();
    DisplayUtil::SeekAndDeepStop(*outer, 3);
    EXPECT_EQ(outer->currentFrame(), 3);
    EXPECT_FALSE(outer->isPlaying());
}

// Maps a progress of 0 to 1 onto the frames 1 to the last, and stops the clip there.
TEST_F(DisplayUtilTest, GotoProgressFrame) {
    struct Case {
        int frames;
        double factor;
        int frame;
    };
    // Factors beyond the range end on the nearest end: 1.7 on frame 5, -1 on frame 1. With 4
    // frames, 0.5 gives frame 3 and 0.49 frame 2, so the exact half belongs to the later frame.
    // NaN goes to the first frame.
    const Case cases[] = {
        {5, 0, 1},    {5, 0.5, 3}, {5, 1, 5},
        {5, 1.7, 5},  {5, -1, 1},  {4, 0.5, 3},
        {4, 0.49, 2}, {1, 0.7, 1}, {5, std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) {
        auto clip = Clip(c.frames);
        clip->play();
        DisplayUtil::GotoProgressFrame(*clip, c.factor);
        EXPECT_EQ(clip->currentFrame(), c.frame) << c.frames << " frames at " << c.factor;
        EXPECT_FALSE(clip->isPlaying());
    }
}

// A clip counts as animated when it has more than one frame loaded. The search starts with the
// clip it is given and goes down through clips only.
TEST_F(DisplayUtilTest, AnimatedChildrenAndFrames) {
    auto top = Clip(3, "top"), still = Clip(1, "still"), moving = Clip(4, "moving");
    auto plain = std::make_shared<DisplaySprite>();
    auto hidden = Clip(6, "hidden");
    plain->addChild(hidden);
    // The single-frame clip is not listed itself, yet it does not end the search: moving, inside
    // it, is found.
    still->addChild(moving);
    top->addChild(still);
    top->addChild(plain);
    std::vector<std::string> names;
    for (TimelineClip* c : DisplayUtil::getAnimatedChildren(*top)) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"top", "moving"}))
        << "a clip inside a plain sprite is not found";
    // With one frame loaded, top no longer counts although it has 3 in all, and only moving is
    // left.
    top->setFramesLoaded(1);
    EXPECT_EQ(DisplayUtil::getAnimatedChildren(*top).size(), 1u);

    auto scenes = Clip(4);
    // Two scenes of 2 frames each make up the 4 of the clip. The label check looks only at the
    // scene the clip stands in, so the jump into main has to come before it, and it wants the full
    // label, not the beginning of one.
    scenes->setScenes({{"intro", 2, {{"hello", 1}}}, {"main", 2, {{"loop", 2}}}});
    scenes->gotoAndStop(1, "main");
    EXPECT_TRUE(DisplayUtil::HasFrame(*scenes, "loop"));
    EXPECT_FALSE(DisplayUtil::HasFrame(*scenes, "hello")) << "a label of another scene";
    EXPECT_FALSE(DisplayUtil::HasFrame(*scenes, "loo"));
}

TEST_F(DisplayUtilTest, Colours) {
    struct Case {
        std::uint32_t colour;
        double red, green, blue;
    };
    // Each multiplier is the channel divided by 128, so 0x80 leaves a channel as it is: 0x40 is 64
    // / 128 = 0.5 and 0xC0 is 192 / 128 = 1.5. The highest value, 255 / 128, falls just short of
    // 2.
    const Case tints[] = {
        {0x808080, 1, 1, 1},
        {0xFF0000, 255.0 / 128, 0, 0},
        {0x000000, 0, 0, 0},
        {0x4080C0, 0.5, 1, 1.5},
    };
    for (const Case& c : tints) {
        auto box = Box(0, 0, 1, 1);
        // Set beforehand to show that ApplyColor does not keep it: the alpha multiplier is 1
        // afterwards.
        box->setAlpha(0.3);
        DisplayUtil::ApplyColor(*box, c.colour);
        const ColourTransform& t = box->colourTransform();
        EXPECT_DOUBLE_EQ(t.redMultiplier, c.red) << std::hex << c.colour;
        EXPECT_DOUBLE_EQ(t.greenMultiplier, c.green) << std::hex << c.colour;
        EXPECT_DOUBLE_EQ(t.blueMultiplier, c.blue) << std::hex << c.colour;
        EXPECT_DOUBLE_EQ(t.alphaMultiplier, 1) << "the alpha goes back to 1";
        EXPECT_EQ(t.redOffset + t.greenOffset + t.blueOffset + t.alphaOffset, 0);
    }

    auto box = Box(0, 0, 1, 1);
    box->setAlpha(0.3);
    DisplayUtil::ReplaceColor(*box, 0x12AB34);
    ColourTransform flat;
    // With the colour multipliers at 0 nothing of the drawn red is left, and the offsets alone
    // give the colour. The alpha multiplier keeps its default, so the 0.3 set above is gone here
    // too.
    flat.redMultiplier = flat.greenMultiplier = flat.blueMultiplier = 0;
    flat.redOffset = 0x12;
    flat.greenOffset = 0xAB;
    flat.blueOffset = 0x34;
    EXPECT_EQ(box->colourTransform(), flat);
    // Drawn as a child of a holder, so that the box's own colour transform takes part in what
    // reaches the pixel.
    DisplayGroup holder;
    holder.addChild(box);
    PixelData pixels(1, 1);
    pixels.draw(holder);
    EXPECT_EQ(pixels.getPixel32(0, 0), 0xFF12AB34u) << "drawn flat in the colour";

    // Unlike the two calls above, ResetColor keeps the alpha: the colour goes back to plain, and
    // 0.4 stays.
    box->setAlpha(0.4);
    DisplayUtil::ResetColor(*box);
    ColourTransform plain;
    plain.alphaMultiplier = 0.4;
    EXPECT_EQ(box->colourTransform(), plain);
}

TEST_F(DisplayUtilTest, CopiesTakeTransformsDeep) {
    auto from = Clip(2), to = Clip(2);
    auto fromChild = Box(0, 0, 1, 1), toChild = Box(0, 0, 1, 1);
    from->addChild(fromChild);
    to->addChild(toChild);
    // One child more than the source has. Children are paired by their place, so this one has no
    // partner and the copy must cope with that.
    to->addChild(Box(0, 0, 1, 1));
    from->setPosition(4, 5);
    from->setCacheAsBitmap(true);
    from->setOpaqueBackground(0x112233u);
    from->setScale9Grid(DisplayRect{1, 1, 2, 2});
    fromChild->setAlpha(0.5);
    fromChild->setScaleY(3);
    // The source comes first, the target second. Both trees keep their own nodes; the values are
    // written onto the target's existing children.
    DisplayUtil::deepCopyProperties(*from, *to);
    EXPECT_DOUBLE_EQ(to->x(), 4);
    EXPECT_TRUE(to->cacheAsBitmap());
    EXPECT_EQ(to->opaqueBackground(), std::optional<std::uint32_t>(0x112233u));
    ASSERT_TRUE(to->scale9Grid().has_value());
    EXPECT_DOUBLE_EQ(toChild->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(toChild->scaleY(), 3);

    // Makes a new object and does not fill one in. It carries the transform, here y = 5, but is
    // not put into any container, so the caller has to add it.
    auto copy = DisplayUtil::duplicate(*from);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_DOUBLE_EQ(copy->y(), 5);
}

}  // namespace
