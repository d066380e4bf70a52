/*
 * Exercises a list that its own callbacks may change, or even destroy, while it is being walked.
 * Walk runs forEach, records the visited items and hands them to an optional action, which is
 * where the tests make their changes. The tests then compare what the running walk visited with
 * what the list holds afterwards, since the two can differ: an entry put in behind the walk is
 * kept but not visited.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/core/list/LiveList.h"

using namespace tulvane;

namespace {

using Items = std::vector<int>;

Items Walk(LiveList<int>& list, const std::function<void(int)>& each = {}) {
    Items visited;
    list.forEach([&](int item) {
        // Recorded before the action runs, so an item that removes itself still counts as visited.
        visited.push_back(item);
        if (each) each(item);
    });
    return visited;
}

LiveList<int>& Fill(LiveList<int>& list, const Items& items) {
    for (int item : items) list.add(item);
    return list;
}

auto Is(int wanted) {
    return [wanted](int item) { return item == wanted; };
}

}  // namespace

// Walks 1, 2, 3 and makes one change along the way. Entries removed ahead of the walk are skipped,
// entries added ahead of it are visited, and changes behind it neither repeat nor skip an item.
// Positions count from 0, so insert(2, 9) puts 9 between 2 and 3; a position past the end appends.
TEST(LiveList, ChangesDuringAWalk) {
    using Action = std::function<void(LiveList<int>&)>;
    struct Case {
        const char* name;
        int at;  // the change is made while this item is visited
        Action change;
        Items visited;
        Items after;
    };
    const Case cases[] = {
        {"remove the running entry", 2, [](auto& l) { l.removeFirst(Is(2)); }, {1, 2, 3}, {1, 3}},
        {"remove the next entry", 1, [](auto& l) { l.removeFirst(Is(2)); }, {1, 3}, {1, 3}},
        {"remove an earlier entry", 2, [](auto& l) { l.removeFirst(Is(1)); }, {1, 2, 3}, {2, 3}},
        {"remove the rest", 1, [](auto& l) { l.removeAll([](int i) { return i > 1; }); }, {1}, {1}},
        {"add while the last runs", 3, [](auto& l) { l.add(4); }, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"add while the first runs", 1, [](auto& l) { l.add(4); }, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"insert before the walk", 2, [](auto& l) { l.insert(0, 0); }, {1, 2, 3}, {0, 1, 2, 3}},
        {"insert after the running entry",
         2,
         [](auto& l) { l.insert(2, 9); },
         {1, 2, 9, 3},
         {1, 2, 9, 3}},
        {"insert past the end", 1, [](auto& l) { l.insert(99, 4); }, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"clear", 1, [](auto& l) { l.clear(); }, {1}, {}},
        {"clear, then add",
         2,
         [](auto& l) {
             l.clear();
             l.add(5);
         },
         {1, 2, 5},
         {5}},
        {"remove and add back",
         1,
         [](auto& l) {
             l.removeFirst(Is(2));
             l.add(2);
         },
         {1, 3, 2},
         {1, 3, 2}},
    };
    for (const auto& c : cases) {
        LiveList<int> list;
        Fill(list, {1, 2, 3});
        bool changed = false;
        const Items visited = Walk(list, [&](int item) {
            // The flag makes the change happen once, even if an item equal to c.at comes up again.
            if (item != c.at || changed) return;
            changed = true;
            c.change(list);
        });
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_EQ(list.items(), c.after) << c.name;
        EXPECT_EQ(list.size(), c.after.size()) << c.name;
        // A second walk without an action must match the final contents, so nothing of the first
        // one lingers.
        EXPECT_EQ(Walk(list), c.after) << c.name << " (next walk)";
    }
}

// The inner walk starts while the outer one stands on 2. It removes 1, behind the outer walk, and
// 3, ahead of it. Both are running entries of the inner walk, which still sees four items; the
// outer one goes straight on to 4.
TEST(LiveList, NestedWalkKeepsTheOuterOneInPlace) {
    LiveList<int> list;
    Fill(list, {1, 2, 3, 4});
    Items inner;
    const Items outer = Walk(list, [&](int item) {
        if (item != 2) return;
        inner = Walk(list, [&](int nested) {
            if (nested == 1) list.removeFirst(Is(1));
            if (nested == 3) list.removeFirst(Is(3));
        });
    });
    EXPECT_EQ(inner, (Items{1, 2, 3, 4}));
    EXPECT_EQ(outer, (Items{1, 2, 4}));
    EXPECT_EQ(list.items(), (Items{2, 4}));
}

TEST(LiveList, ExceptionEndsTheWalkAndLeavesTheListUsable) {
    LiveList<int> list;
    Fill(list, {1, 2, 3});
    EXPECT_THROW(Walk(list,
                      [&](int item) {
                          if (item != 2) return;
                          list.removeFirst(Is(1));
                          throw std::runtime_error("stop");
                      }),
                 std::runtime_error);
    // The removal of 1 made before the throw holds, so inserting at position 0 gives 0, 2, 3.
    list.insert(0, 0);
    EXPECT_EQ(Walk(list), (Items{0, 2, 3})) << "no walk is left registered";
}

TEST(LiveList, ListDestroyedDuringItsWalkCallsNoMore) {
    auto list = std::make_unique<LiveList<int>>();
    Fill(*list, {1, 2, 3});
    Items visited;
    list->forEach([&](int item) {
        visited.push_back(item);
        // Destroys the list while its forEach is still on the stack; the walk must end there
        // without visiting 2 or 3.
        list.reset();
    });
    EXPECT_EQ(visited, Items{1});
}

TEST(LiveList, RemoveAndFindSeeLiveEntriesOnly) {
    LiveList<int> list;
    Fill(list, {1, 2, 1});
    EXPECT_FALSE(list.removeFirst(Is(5)));
    EXPECT_EQ(list.removeAll(Is(5)), 0u);
    // During a walk removed entries stay in place, dead; they must not be found again.
    Walk(list, [&](int item) {
        if (item != 2) return;
        EXPECT_TRUE(list.removeFirst(Is(1)));
        EXPECT_EQ(list.size(), 2u);
        // The first 1 is dead by now, so this has to find the one at the end.
        ASSERT_NE(list.findFirst(Is(1)), nullptr);
        EXPECT_TRUE(list.removeFirst(Is(1)));
        EXPECT_FALSE(list.removeFirst(Is(1)));
        EXPECT_EQ(list.findFirst(Is(1)), nullptr);
    });
    EXPECT_EQ(list.items(), Items{2});
}

// The position is the index after the last match, or 0 when nothing matches. With tens as the
// order, 21 goes to index 2, behind 20; 0 matches nothing and goes to the front; 11 then goes to
// index 2 again, behind 10.
TEST(LiveList, PositionAfterLastKeepsEqualEntriesInArrivalOrder) {
    LiveList<int> list;
    EXPECT_EQ(list.positionAfterLast([](int) { return true; }), 0u);
    Fill(list, {10, 20, 30});
    auto orderAtMost = [](int limit) { return [limit](int item) { return item / 10 <= limit; }; };
    list.insert(list.positionAfterLast(orderAtMost(2)), 21);
    list.insert(list.positionAfterLast(orderAtMost(0)), 0);
    list.insert(list.positionAfterLast(orderAtMost(1)), 11);
    EXPECT_EQ(list.items(), (Items{0, 10, 11, 20, 21, 30}));
}
