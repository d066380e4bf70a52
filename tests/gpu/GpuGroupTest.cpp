/*
 * Checks the child list of GpuGroup: its order after each kind of change, the parent links, the
 * refusals, and what dispose and destruction do to children. The parameterised test builds a fresh
 * group of four named quads, applies one change and compares the names joined from first to last.
 * Further tests cover lookups, lifetimes, and the rule that list changes pass through two virtual
 * methods which a subclass can override.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane::platform::gpu;

namespace {

// A group of children named a, b, c, d, in that order.
struct Abcd {
    std::shared_ptr<GpuGroup> group = std::make_shared<GpuGroup>();
    // Shared with the group, so a child can still be inspected after it has been removed.
    std::shared_ptr<GpuNode> a, b, c, d;
    Abcd() {
        for (auto* slot : {&a, &b, &c, &d}) {
            *slot = std::make_shared<GpuQuad>(1, 1);
            (*slot)->setName(std::string(1, static_cast<char>('a' + (slot - &a))));
            group->addChild(*slot);
        }
    }
    std::string order() const {
        std::string s;
        for (const auto& child : group->children()) s += child->name();
        return s;
    }
};

struct ListCase {
    const char* what;
    std::function<void(Abcd&)> change;
    const char* order;
};

class GroupChildList : public testing::TestWithParam<ListCase> {};

TEST_P(GroupChildList, KeepsTheOrder) {
    Abcd t;
    GetParam().change(t);
    EXPECT_EQ(t.order(), GetParam().order) << GetParam().what;
    // Children that stay or arrive must point back to this group, whatever the change did to the
    // order.
    for (const auto& child : t.group->children()) EXPECT_EQ(child->parent(), t.group.get());
}

// The end of a range is exclusive: removeChildren(1, 3) takes b and c and leaves "ad".
// setChildIndex gives the place in the resulting list, so moving a to 2 yields "bcad".
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupChildList,
    testing::Values(
        ListCase{"as built", [](Abcd&) {}, "abcd"},
        ListCase{"add a child again moves it on top", [](Abcd& t) { t.group->addChild(t.a); },
                 "bcda"},
        ListCase{"add at an index",
                 [](Abcd& t) {
                     auto e = std::make_shared<GpuQuad>(1, 1);
                     e->setName("e");
                     t.group->addChildAt(e, 1);
                 },
                 "aebcd"},
        ListCase{"add an own child at an index moves it",
                 [](Abcd& t) { t.group->addChildAt(t.d, 0); }, "dabc"},
        ListCase{"remove", [](Abcd& t) { t.group->removeChild(t.b.get()); }, "acd"},
        ListCase{"remove a stranger changes nothing",
                 [](Abcd& t) {
                     // Never added to a group, so nothing shares ownership of it and it can live
                     // on the stack.
                     GpuQuad stranger(1, 1);
                     EXPECT_EQ(t.group->removeChild(&stranger), nullptr);
                 },
                 "abcd"},
        ListCase{"remove at", [](Abcd& t) { t.group->removeChildAt(3); }, "abc"},
        ListCase{"remove a range", [](Abcd& t) { t.group->removeChildren(1, 3); }, "ad"},
        ListCase{"remove to the end", [](Abcd& t) { t.group->removeChildren(2); }, "ab"},
        ListCase{"set index forward", [](Abcd& t) { t.group->setChildIndex(t.a.get(), 2); },
                 "bcad"},
        ListCase{"set index back", [](Abcd& t) { t.group->setChildIndex(t.d.get(), 1); }, "adbc"},
        ListCase{"swap", [](Abcd& t) { t.group->swapChildren(t.a.get(), t.c.get()); }, "cbad"},
        ListCase{"swap at", [](Abcd& t) { t.group->swapChildrenAt(1, 3); }, "adcb"},
        ListCase{"sort is stable",
                 [](Abcd& t) {
                     t.group->sortChildren([](const GpuNode& l, const GpuNode& r) {
                         // Puts c first and makes the others equal; a, b and d must then keep
                         // their order for "cabd" to come out.
                         auto key = [](const GpuNode& n) { return n.name() == "c" ? 0 : 1; };
                         return key(l) < key(r);
                     });
                 },
                 "cabd"},
        ListCase{"moving to another group takes it out of this one",
                 [](Abcd& t) {
                     auto other = std::make_shared<GpuGroup>();
                     other->addChild(t.b);
                     // Checked inside the lambda, because the other group is destroyed when it
                     // returns and b then has no parent.
                     EXPECT_EQ(t.b->parent(), other.get());
                 },
                 "acd"},
        ListCase{"remove from parent", [](Abcd& t) { t.c->removeFromParent(); }, "abd"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(GroupChildList, LookupsAndRefusals) {
    Abcd t;
    EXPECT_EQ(t.group->childByName("c"), t.c);
    EXPECT_EQ(t.group->childByName("z"), nullptr);
    EXPECT_EQ(t.group->childIndex(t.d.get()), 3);
    EXPECT_TRUE(t.group->contains(t.a.get()));
    // A group counts as containing itself.
    EXPECT_TRUE(t.group->contains(t.group.get()));

    // With four children, 5 lies beyond the end of the list. The calls below likewise name an
    // index or range end that does not exist.
    EXPECT_THROW(t.group->addChildAt(std::make_shared<GpuQuad>(1, 1), 5), std::out_of_range);
    EXPECT_THROW(t.group->removeChildAt(4), std::out_of_range);
    EXPECT_THROW(t.group->childAt(-1), std::out_of_range);
    EXPECT_THROW(t.group->removeChildren(3, 5), std::out_of_range);
    EXPECT_THROW(t.group->swapChildrenAt(0, 4), std::out_of_range);
    EXPECT_THROW(t.group->addChild(t.group), std::invalid_argument);
    auto inner = std::make_shared<GpuGroup>();
    t.group->addChild(inner);
    // The group already holds inner, so this would close a cycle, in which parents and children
    // keep each other alive and a walk of the tree never ends.
    EXPECT_THROW(inner->addChild(t.group), std::invalid_argument);
    EXPECT_THROW(t.group->setChildIndex(t.group.get(), 0), std::invalid_argument);
    EXPECT_EQ(t.order(), "abcd");  // plus the inner group, untouched by the refusals
    EXPECT_EQ(t.group->numChildren(), 5);
}

TEST(GroupLifetime, ChildrenOutliveTheirGroupAndDisposeCascades) {
    auto child = std::make_shared<GpuQuad>(1, 1);
    {
        auto g = std::make_shared<GpuGroup>();
        g->addChild(child);
    }
    // The child is still owned here, so its link to the destroyed group must have been cleared or
    // it would dangle.
    EXPECT_EQ(child->parent(), nullptr);

    Abcd t;
    int heard = 0;
    t.a->touched.connect([&](const GpuTouchEvent&) { ++heard; });
    // Disposing reaches the children and drops their listeners but leaves the child list as it
    // was, which is why the order is still "abcd" below.
    t.group->dispose();
    t.group->dispose();  // again: nothing new
    EXPECT_TRUE(t.a->disposed());
    EXPECT_TRUE(t.d->disposed());
    EXPECT_EQ(t.a->touched.listenerCount(), 0u);
    EXPECT_EQ(t.order(), "abcd");
}

// Kinds of group that notice changes of their child list, as timeline clips do.
class CountingGroup : public GpuGroup {
public:
    int changes = 0;
    NodePtr addChildAt(NodePtr child, int index) override {
        // Counted before the base class runs, so a call that it refuses would count too.
        ++changes;
        return GpuGroup::addChildAt(std::move(child), index);
    }
    NodePtr removeChildAt(int index, bool dispose) override {
        ++changes;
        return GpuGroup::removeChildAt(index, dispose);
    }
};

// Two adds make 2. removeChild makes 3, and removeChildren finds b alone and makes 4. Adding a
// again makes 5, and the other group's addChild makes 6 by taking a out through g's own
// removeChildAt. A subclass that tracks its children depends on these paths not going round the
// overrides.
TEST(GroupChildList, EveryChangeGoesThroughTheOverridableOperations) {
    auto g = std::make_shared<CountingGroup>();
    auto a = std::make_shared<GpuQuad>(1, 1), b = std::make_shared<GpuQuad>(1, 1);
    g->addChild(a);
    g->addChild(b);
    EXPECT_EQ(g->changes, 2);
    g->removeChild(a.get());
    g->removeChildren();
    EXPECT_EQ(g->changes, 4);
    // Taken away by another group: the group that loses it hears of it too.
    g->addChild(a);
    auto other = std::make_shared<GpuGroup>();
    other->addChild(a);
    EXPECT_EQ(g->changes, 6);
}

}  // namespace
