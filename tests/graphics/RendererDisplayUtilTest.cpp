/*
 * Checks helpers for display nodes: one tiles a picture through its texture coordinates, and two
 * walk a node tree, either switching touch off or calling a function on matching nodes. The walks
 * share a small tree with one repeated name, built afresh for each case so that changed flags or
 * links do not carry over. Each helper is also given a null node, which it must accept and ignore.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/DisplayUtil.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTexture.h"

using namespace tulvane;
using pexa::DisplayUtil;
using platform::gpu::GpuBitmap;
using platform::gpu::GpuGroup;
using platform::gpu::GpuNode;
using platform::gpu::GpuPicture;
using platform::gpu::GpuPoint;
using platform::gpu::GpuQuad;
using platform::gpu::GpuTexture;

namespace {

TEST(RendererDisplayUtilTest, RepeatImageTilesTheTextureAtItsOwnSize) {
    GpuPicture image(GpuTexture::FromBitmap(GpuBitmap(64, 64), true));
    DisplayUtil::repeatImage(&image, 200, 100);
    // A coordinate of 1 spans the texture once, so the far corner is the wanted size over the
    // texture size: 200 / 64 = 3.125 and 100 / 64 = 1.5625. The entries follow the order of the
    // corner numbers.
    const GpuPoint expected[] = {{0, 0}, {3.125, 0}, {0, 1.5625}, {3.125, 1.5625}};
    for (int corner = GpuPicture::TopLeft; corner <= GpuPicture::BottomRight; ++corner) {
        const GpuPoint uv = image.texCoords(static_cast<GpuPicture::Corner>(corner));
        EXPECT_DOUBLE_EQ(uv.x, expected[corner].x) << "corner " << corner;
        EXPECT_DOUBLE_EQ(uv.y, expected[corner].y) << "corner " << corner;
    }
    EXPECT_DOUBLE_EQ(image.width(), 200);
    EXPECT_DOUBLE_EQ(image.height(), 100);

    // Again at another size: from the texture's size, not the image's present one.
    DisplayUtil::repeatImage(&image, 32, 128);
    // 32 / 64 = 0.5 and 128 / 64 = 2. Worked from the present width of 200, the first would come
    // out as 0.16.
    EXPECT_DOUBLE_EQ(image.texCoords(GpuPicture::BottomRight).x, 0.5);
    EXPECT_DOUBLE_EQ(image.texCoords(GpuPicture::BottomRight).y, 2);
    EXPECT_DOUBLE_EQ(image.width(), 32);

    GpuPicture empty;
    DisplayUtil::repeatImage(&empty, 200, 100);  // no texture: nothing
    EXPECT_DOUBLE_EQ(empty.texCoords(GpuPicture::BottomRight).x, 1);
    DisplayUtil::repeatImage(nullptr, 200, 100);
}

// root > (a > (a1, a2), b, c)
struct Tree {
    // Two nodes at different depths are both named leaf, so a search by name must go on after its
    // first match.
    Tree() {
        root->setName("root");
        a->setName("a");
        a1->setName("leaf");
        a2->setName("a2");
        b->setName("leaf");
        c->setName("c");
        a->addChild(a1);
        a->addChild(a2);
        root->addChild(a);
        root->addChild(b);
        root->addChild(c);
    }
    // Parents come before their children here, and the expected flags in the touch test are listed
    // in the same order.
    std::vector<GpuNode*> all() const {
        return {root.get(), a.get(), a1.get(), a2.get(), b.get(), c.get()};
    }
    // The tree holds its own reference to each node, so a node taken off its parent stays alive
    // and raw pointers to it stay valid as long as the tree does.
    std::shared_ptr<GpuGroup> root = std::make_shared<GpuGroup>();
    std::shared_ptr<GpuGroup> a = std::make_shared<GpuGroup>();
    std::shared_ptr<GpuQuad> a1 = std::make_shared<GpuQuad>(1, 1);
    std::shared_ptr<GpuQuad> a2 = std::make_shared<GpuQuad>(1, 1);
    std::shared_ptr<GpuQuad> b = std::make_shared<GpuQuad>(1, 1);
    std::shared_ptr<GpuQuad> c = std::make_shared<GpuQuad>(1, 1);
};

TEST(RendererDisplayUtilTest, RemoveTouchesDeepAndShallow) {
    struct Case {
        const char* what;
        bool deep;
        bool fromA;                   // from the branch a, else from the root
        std::vector<bool> touchable;  // in the order of Tree::all
    };
    // A shallow call clears the given node alone. A deep one clears its descendants too: from a
    // that means a, a1 and a2, while root, b and c stay touchable.
    const Case cases[] = {
        {"deep from the root", true, false, {false, false, false, false, false, false}},
        {"shallow from the root", false, false, {false, true, true, true, true, true}},
        {"deep from a branch", true, true, {true, false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        Tree tree;
        DisplayUtil::RemoveTouches(c.fromA ? tree.a.get() : tree.root.get(), c.deep);
        std::vector<bool> touchable;
        for (const GpuNode* node : tree.all()) touchable.push_back(node->touchable());
        EXPECT_EQ(touchable, c.touchable) << c.what;
    }
    DisplayUtil::RemoveTouches(nullptr);
}

TEST(RendererDisplayUtilTest, DeepApplyWalksInPreOrderByName) {
    struct Case {
        const char* what;
        // No value means no filter. An empty string is still a filter, and it matches none of the
        // nodes in this tree.
        std::optional<std::string> name;
        std::vector<std::string> visited;
    };
    // The filter decides on the call, not on the descent: the leaf under a is found although a
    // does not match, and matching a does not bring in its children.
    const Case cases[] = {
        {"every object", std::nullopt, {"root", "a", "leaf", "a2", "leaf", "c"}},
        {"by name", "leaf", {"leaf", "leaf"}},
        {"a container by name", "a", {"a"}},
        {"an empty name is a name", "", {}},
    };
    for (const auto& c : cases) {
        Tree tree;
        std::vector<std::string> visited;
        std::vector<Value> contexts;
        DisplayUtil::DeepApply(
            tree.root.get(),
            [&](GpuNode& node, const Value& context) {
                visited.push_back(node.name());
                contexts.push_back(context);
            },
            c.name, Value("ctx"));
        EXPECT_EQ(visited, c.visited) << c.what;
        for (const auto& context : contexts) EXPECT_EQ(context, Value("ctx")) << c.what;
    }
    DisplayUtil::DeepApply(nullptr, [](GpuNode&, const Value&) { FAIL(); });
}

TEST(RendererDisplayUtilTest, DeepApplyCopesWithChildrenTakenAwayOnTheWay) {
    Tree tree;
    std::vector<std::string> visited;
    DisplayUtil::DeepApply(tree.root.get(), [&](GpuNode& node, const Value&) {
        visited.push_back(node.name());
        // The first leaf takes its own branch and the next sibling off the tree.
        if (&node == tree.a1.get()) {
            tree.root->removeChild(tree.b.get());
            tree.root->removeChild(tree.a.get());
        }
    });
    // The count of the root's children was read as 3 before they were visited.
    EXPECT_EQ(visited, (std::vector<std::string>{"root", "a", "leaf", "a2"}));
}

}  // namespace
