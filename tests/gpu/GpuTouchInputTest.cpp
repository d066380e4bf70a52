/*
 * Feeds touches into a GpuTouchInput over a small tree and compares, line by line, which nodes
 * heard of them and in what order. The input finds the target when a touch begins and keeps it
 * until the touch ends; an event goes to the target first and then up through its ancestors.
 * Listeners on the four nodes write to one shared log, which the tests clear between steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTouchInput.h"

using namespace tulvane::platform::gpu;
using Phase = GpuTouch::Phase;

namespace {

const char* Name(Phase p) {
    switch (p) {
        case Phase::Began:
            return "began";
        case Phase::Moved:
            return "moved";
        case Phase::Stationary:
            return "still";
        case Phase::Ended:
            return "ended";
        case Phase::Hover:
            return "hover";
    }
    return "?";
}

// root 200x200 > group "map" > quads "left" (0..50) and "right" (100..150)
struct Scene {
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    std::shared_ptr<GpuGroup> map = std::make_shared<GpuGroup>();
    std::shared_ptr<GpuQuad> left = std::make_shared<GpuQuad>(50, 50);
    std::shared_ptr<GpuQuad> right = std::make_shared<GpuQuad>(50, 50);
    GpuTouchInput input;
    std::vector<std::string> log;

    Scene() {
        root->resize(200, 200);
        root->addChild(map);
        map->addChild(left);
        map->addChild(right);
        right->setX(100);
        // The listeners hold this and a raw node pointer, so a Scene must stay where it was built
        // and not be copied or moved.
        for (auto* n :
             std::initializer_list<GpuNode*>{root.get(), map.get(), left.get(), right.get()}) {
            n->touched.connect([this, n](const GpuTouchEvent& e) { record(*n, e); });
        }
        root->setName("root");
        map->setName("map");
        left->setName("left");
        right->setName("right");
        input.setRoot(root);
    }
    // Writes one line per node that hears an event, listing the touches the event carries for that
    // node, such as "map: 0still 1began".
    void record(const GpuNode& n, const GpuTouchEvent& e) {
        std::string line = n.name() + ":";
        for (const auto& t : e.touches()) line += " " + std::to_string(t.id) + Name(t.phase);
        log.push_back(line);
    }
};

TEST(TouchInput, BubblesWithTheTouchesInsideEachObject) {
    Scene s;
    s.input.feed(0, Phase::Began, {10, 10});
    EXPECT_EQ(s.log, (std::vector<std::string>{"left: 0began", "map: 0began", "root: 0began"}));
    s.log.clear();
    s.input.feed(1, Phase::Began, {110, 10});
    // The right quad hears only of its own touch. Map and root hold both targets, so they also get
    // touch 0, marked still because this report did not change it.
    EXPECT_EQ(s.log, (std::vector<std::string>{"right: 1began", "map: 0still 1began",
                                               "root: 0still 1began"}));
    s.log.clear();
    s.input.feed(0, Phase::Moved, {180, 180});  // outside both: still the left's
    EXPECT_EQ(s.log, (std::vector<std::string>{"left: 0moved", "map: 0moved 1still",
                                               "root: 0moved 1still"}));
    s.log.clear();
    s.input.feed(0, Phase::Ended, {180, 180});
    s.input.feed(1, Phase::Moved, {120, 20});
    // An ended touch is reported once and then forgotten: when touch 1 moves next, map and root no
    // longer list touch 0.
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"left: 0ended", "map: 0ended 1still", "root: 0ended 1still",
                                        "right: 1moved", "map: 1moved", "root: 1moved"}));
    EXPECT_EQ(s.input.active().size(), 1u);
}

TEST(TouchInput, HoverIsNotKeptAndReportsThatDoNotFitAreDropped) {
    Scene s;
    // No quad lies at (190, 190), so the root itself is the target.
    s.input.feed(0, Phase::Hover, {190, 190});
    EXPECT_EQ(s.log, (std::vector<std::string>{"root: 0hover"}));
    EXPECT_TRUE(s.input.active().empty());
    s.log.clear();
    s.input.feed(3, Phase::Moved, {10, 10});  // never began
    s.input.feed(3, Phase::Ended, {10, 10});
    s.input.feed(0, Phase::Began, {10, 10});
    s.input.feed(0, Phase::Began, {120, 10});  // already down
    s.input.feed(0, Phase::Hover, {120, 10});  // down: no hover
    s.input.feed(5, Phase::Began, {500, 10});  // off the stage
    // Of the six reports only the first began at (10, 10) is heard.
    EXPECT_EQ(s.log, (std::vector<std::string>{"left: 0began", "map: 0began", "root: 0began"}));
}

TEST(TouchInput, ListenersMayChangeTheTreeWhileTheyHear) {
    Scene s;
    // The left quad takes itself and the map out of the tree on its first touch.
    s.left->touched.connect([&](const GpuTouchEvent&) {
        // Taking the map from the root and the quad from the map leaves neither as an ancestor of
        // the target while the event is still on its way up. The Scene's own pointers keep both
        // nodes alive.
        s.map->removeFromParent();
        s.left->removeFromParent();
    });
    s.input.feed(0, Phase::Began, {10, 10});
    // The ancestors that no longer hold the touch's target hear nothing of it.
    EXPECT_EQ(s.log, (std::vector<std::string>{"left: 0began"}));
    s.log.clear();
    s.input.feed(0, Phase::Ended, {10, 10});  // the touch stays with its target
    EXPECT_EQ(s.log, (std::vector<std::string>{"left: 0ended"}));
    EXPECT_EQ(s.root->numChildren(), 0);
}

}  // namespace
