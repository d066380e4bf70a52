#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/gpu/GpuBatchList.h"

using namespace tulvane::platform::gpu;

namespace {

using Area = GpuBatchList::Area;
using Kind = GpuBatchList::Kind;

// Stand-ins for textures: only their addresses matter.
GpuTextureSource* const kTextures[3] = {reinterpret_cast<GpuTextureSource*>(16),
                                        reinterpret_cast<GpuTextureSource*>(32),
                                        reinterpret_cast<GpuTextureSource*>(48)};

bool Empty(const Area& a) {
    return !(a.left < a.right && a.top < a.bottom);
}

bool Overlap(const Area& a, const Area& b) {
    return !Empty(a) && !Empty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

Area Intersect(const Area& a, const Area& b) {
    return Area{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// One quad as painted: where it can show (inside the bounds of its masks), and inside
// which masks.
struct Painted {
    Area area;
    bool mask = false;  // a quad of a mask's own shape
    int maskId = 0;     // for those: which mask, and whether it is added or taken out
    bool adding = false;
    std::vector<int> open;  // the masks around it, outermost first
};

// Where each quad ends up: its place in drawing order and the stencil it is drawn at.
struct Drawn {
    int order = -1;
    int stencil = 0;
    Kind kind = Kind::Colour;
};

struct Scene {
    std::vector<Painted> quads;
    std::map<int, Area> shapes;  // each mask's
    GpuBatchList list;

    void quad(const GpuBatchList::State& state, const Area& area, const std::vector<int>& open) {
        const auto v = list.add(state, area);
        for (int k = 0; k < 4; ++k) v.look[k].u = static_cast<float>(quads.size());
        Area shows = area;
        for (int id : open) shows = Intersect(shows, shapes.at(id));
        quads.push_back(Painted{shows, false, 0, false, open});
    }
    // The same quad written first, at room(), and then added (as the renderer writes an
    // object's quads straight).
    void writtenQuad(const GpuBatchList::State& state, const Area& area,
                     const std::vector<int>& open) {
        const auto v = list.room(1);
        v.position[0] = GpuVertex::Position{area.left, area.top};
        v.position[1] = GpuVertex::Position{area.right, area.top};
        v.position[2] = GpuVertex::Position{area.left, area.bottom};
        v.position[3] = GpuVertex::Position{area.right, area.bottom};
        for (int k = 0; k < 4; ++k) v.look[k].u = static_cast<float>(quads.size());
        list.addWritten(state, area, (area.right - area.left) * (area.bottom - area.top), 1);
        Area shows = area;
        for (int id : open) shows = Intersect(shows, shapes.at(id));
        quads.push_back(Painted{shows, false, 0, false, open});
    }
    void maskQuad(const GpuBatchList::State& state, const Area& area, int id, bool adding) {
        const auto v = list.add(state, area);
        for (int k = 0; k < 4; ++k) v.look[k].u = static_cast<float>(quads.size());
        quads.push_back(Painted{area, true, id, adding, {}});
    }

    std::vector<Drawn> drawn() {
        list.finish();
        std::vector<Drawn> out(quads.size());
        int order = 0;
        for (const auto& draw : list.draws()) {
            for (std::size_t i = 0; i < draw.indexCount; i += 6) {
                const std::size_t v = draw.base + list.indices()[draw.firstIndex + i];
                auto& d = out.at(static_cast<std::size_t>(list.looks()[v].u));
                EXPECT_EQ(d.order, -1) << "drawn twice";
                d = Drawn{order++, draw.stencil, draw.kind};
            }
        }
        return out;
    }
};

// One step of a drawing: a quad inside the masks open around it, or a mask written
// (its shape in a few parts) inside those open around it.
struct Step {
    bool mask = false;
    std::vector<GpuBatchList::State> states;  // one, or one a part of the mask's shape
    Area area;
    int maskId = 0;
    bool adding = false;
    std::vector<int> open;
};

// Random screens: quads of three textures and plain colour, two blend modes, in
// clusters and scattered, with masks (some nested) opened and closed among them.
std::vector<Step> RandomSteps(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Step> steps;
    std::map<int, Area> shapes;
    std::vector<int> open;
    int masks = 0;
    Area cluster{-1, -1, 1, 1};
    auto place = [&](float size) {
        const float x = cluster.left + unit(rng) * (cluster.right - cluster.left);
        const float y = cluster.top + unit(rng) * (cluster.bottom - cluster.top);
        return Area{x, y, x + size * unit(rng) + 0.001f, y + size * unit(rng) + 0.001f};
    };
    auto state = [&] {
        const int t = static_cast<int>(rng() % 4);
        return GpuBatchList::State{t == 3 ? nullptr : kTextures[t], rng() % 8 != 0,
                                   rng() % 10 == 0 ? GpuBlend::Add : GpuBlend::Normal};
    };
    auto writeMask = [&](int id, bool adding) {
        if (adding) shapes[id] = place(0.6f);
        Step step{true, {}, shapes[id], id, adding, open};
        if (!adding) step.open.pop_back();
        const int parts = 1 + static_cast<int>(rng() % 2);
        for (int k = 0; k < parts; ++k) step.states.push_back(state());
        steps.push_back(step);
    };
    for (int i = 0; i < 600; ++i) {
        const unsigned what = rng() % 100;
        if (what < 3 && open.size() < 3) {
            writeMask(++masks, true);
            open.push_back(masks);
        } else if (what < 6 && !open.empty()) {
            writeMask(open.back(), false);
            open.pop_back();
        } else if (what < 10) {
            const float x = unit(rng) * 1.6f - 1, y = unit(rng) * 1.6f - 1;
            cluster = rng() % 3 == 0 ? Area{-1, -1, 1, 1} : Area{x, y, x + 0.4f, y + 0.4f};
        } else {
            const auto st = state();
            steps.push_back(Step{false, {st}, place(rng() % 5 == 0 ? 0.5f : 0.1f), 0, false, open});
        }
    }
    while (!open.empty()) {
        writeMask(open.back(), false);
        open.pop_back();
    }
    return steps;
}

// Where a step's area goes in a drawing: from the step's index, its area and the
// masks open around it.
using Move = std::function<Area(std::size_t, const Area&, const std::vector<int>&)>;

Area Stay(std::size_t, const Area& a, const std::vector<int>&) {
    return a;
}

// Which quads a drawing leaves out (by step), as if what drew them drew nothing.
using Gone = std::function<bool(std::size_t)>;

bool NoneGone(std::size_t) {
    return false;
}

// Draws the steps into the scene's list, as a drawing of its own; `written`: each
// quad written first and then added.
void Play(Scene& s, const std::vector<Step>& steps, const Move& move = Stay,
          const Gone& gone = NoneGone, bool written = false) {
    s.quads.clear();
    s.shapes.clear();
    s.list.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const Area area = move(i, step.area, step.open);
        if (!step.mask && gone(i)) continue;
        if (!step.mask) {
            if (written)
                s.writtenQuad(step.states[0], area, step.open);
            else
                s.quad(step.states[0], area, step.open);
            continue;
        }
        s.list.beginMask(step.adding);
        if (step.adding) s.shapes[step.maskId] = area;
        for (const auto& st : step.states)
            s.maskQuad(st, s.shapes[step.maskId], step.maskId, step.adding);
        s.list.endMask();
    }
}

// The drawing shows what painting every quad in turn shows.
void ExpectPaintOrder(Scene& s, const char* what) {
    const std::vector<Drawn> d = s.drawn();
    const auto& q = s.quads;
    // Where each mask is written in drawing order.
    std::map<int, int> added, removed;
    for (std::size_t i = 0; i < q.size(); ++i) {
        ASSERT_GE(d[i].order, 0) << what << ": quad " << i << " is lost";
        if (!q[i].mask) continue;
        EXPECT_EQ(d[i].kind, q[i].adding ? Kind::MaskAdd : Kind::MaskRemove) << what;
        auto& at = q[i].adding ? added : removed;
        at.try_emplace(q[i].maskId, d[i].order);
    }
    for (std::size_t i = 0; i < q.size(); ++i) {
        if (q[i].mask) continue;
        // The stencil it meets: inside exactly the masks it was painted inside.
        EXPECT_EQ(d[i].kind, Kind::Colour) << what;
        EXPECT_EQ(d[i].stencil, static_cast<int>(q[i].open.size())) << what << ": quad " << i;
        std::set<int> around;
        for (const auto& [id, at] : added)
            if (at < d[i].order && d[i].order < removed.at(id)) around.insert(id);
        EXPECT_EQ(around, std::set<int>(q[i].open.begin(), q[i].open.end()))
            << what << ": quad " << i;
        // Overlapping colour keeps paint order.
        for (std::size_t j = i + 1; j < q.size(); ++j) {
            if (q[j].mask || !Overlap(q[i].area, q[j].area)) continue;
            EXPECT_LT(d[i].order, d[j].order)
                << what << ": quads " << i << " and " << j << " overlap";
        }
    }
}

class BatchListOrder : public testing::TestWithParam<unsigned> {};

TEST_P(BatchListOrder, ShowsWhatPaintingInTurnShows) {
    Scene s;
    Play(s, RandomSteps(GetParam()));
    ExpectPaintOrder(s, "drawn");
}

// The same steps drawn again in the same list, moved about: the plan of the drawing
// before is kept only where it still shows what painting in turn shows.
TEST_P(BatchListOrder, AKeptPlanShowsWhatPaintingInTurnShows) {
    const std::vector<Step> steps = RandomSteps(GetParam());
    Scene s;
    Play(s, steps);
    ExpectPaintOrder(s, "first");
    Play(s, steps);
    ExpectPaintOrder(s, "again");
    EXPECT_TRUE(s.list.planKept());
    EXPECT_TRUE(s.list.indicesKept());
    // The content of each mask moved by an offset of its own (and what is inside
    // inner masks by theirs too): the plan holds.
    const auto offset = [](int id) { return 0.01f * static_cast<float>(id % 5) - 0.013f; };
    Play(s, steps, [&](std::size_t, const Area& a, const std::vector<int>& open) {
        float dx = 0.02f, dy = -0.01f;
        for (int id : open) {
            dx += offset(id);
            dy -= offset(id + 2);
        }
        return Area{a.left + dx, a.top + dy, a.right + dx, a.bottom + dy};
    });
    ExpectPaintOrder(s, "masks' content moved");
    EXPECT_TRUE(s.list.planKept());
    // A few quads elsewhere, then many: whether the plan holds or not, the order does.
    for (const unsigned every : {97u, 5u, 1u}) {
        std::mt19937 rng(GetParam() + every);
        std::uniform_real_distribution<float> unit(-1, 1);
        Play(s, steps, [&](std::size_t i, const Area& a, const std::vector<int>&) {
            if (steps[i].mask || i % every != 0) return a;
            const float dx = unit(rng) * 0.5f, dy = unit(rng) * 0.5f;
            return Area{a.left + dx, a.top + dy, a.right + dx, a.bottom + dy};
        });
        ExpectPaintOrder(s, every == 1 ? "all elsewhere" : "some elsewhere");
    }
}

// Quads gone from a drawing (a texture released, say), and back again: whether the
// plan is kept for the runs that stay or made afresh (where runs on either side of
// those gone now join), the drawing shows what painting in turn shows, also where the
// rest moved too.
TEST_P(BatchListOrder, ADrawingWithSomeQuadsGoneShowsWhatPaintingInTurnShows) {
    const std::vector<Step> steps = RandomSteps(GetParam());
    struct Case {
        const char* what;
        unsigned every;
        float dx;
    };
    for (const Case& c : {Case{"a few gone", 97, 0}, Case{"many gone", 5, 0},
                          Case{"a few gone, the rest moved", 89, 0.03f}, Case{"half gone", 2, 0}}) {
        Scene s;
        Play(s, steps);
        ExpectPaintOrder(s, "first");
        const auto gone = [&](std::size_t i) { return i % c.every == c.every / 2; };
        Play(
            s, steps,
            [&](std::size_t, const Area& a, const std::vector<int>&) {
                return Area{a.left + c.dx, a.top, a.right + c.dx, a.bottom};
            },
            gone);
        ExpectPaintOrder(s, c.what);
        EXPECT_FALSE(s.list.indicesKept()) << c.what;
        // They come back: runs the plan has no batch for, planned afresh.
        Play(s, steps);
        ExpectPaintOrder(s, "back");
        EXPECT_FALSE(s.list.planKept()) << c.what << ", back";
    }
}

// Runs gone from a drawing, once or in two drawings after one another, and a run moved
// onto one that is painted before it but drawn after it: the plan's cells name the runs
// by their numbers when it was made, which each drawing with runs gone renumbers, and
// the one painted before must be found by its number now.
TEST(BatchList, ARunMovedAfterRunsWentIsJudgedAgainstTheRunsItMeets) {
    // Apart in rows, textures in turn: each quad a run of its own, each texture one batch.
    std::vector<Step> steps;
    for (int i = 0; i < 30; ++i) {
        const GpuBatchList::State st{kTextures[i % 3], true, GpuBlend::Normal};
        const float x = -1 + 0.2f * static_cast<float>(i % 6);
        const float y = -1 + 0.2f * static_cast<float>(i / 6);
        steps.push_back(Step{false, {st}, Area{x, y, x + 0.15f, y + 0.15f}, 0, false, {}});
    }
    // Quad 27 (of the first texture) onto quad 14 (of the third).
    const auto moved = [&](std::size_t i, const Area& a, const std::vector<int>&) {
        return i == 27 ? steps[14].area : a;
    };
    const auto someGone = [](std::size_t i) { return i % 10 == 3; };
    const auto moreGone = [](std::size_t i) { return i % 10 == 3 || i % 10 == 8; };
    struct Case {
        const char* what;
        bool goneBefore;
    };
    for (const Case& c : {Case{"runs gone as it moves", false},
                          Case{"runs gone before, and more as it moves", true}}) {
        Scene s;
        Play(s, steps);
        ExpectPaintOrder(s, "first");
        if (c.goneBefore) {
            Play(s, steps, Stay, someGone);
            ExpectPaintOrder(s, "some gone");
            EXPECT_TRUE(s.list.planKept()) << c.what;
        }
        Play(s, steps, moved, c.goneBefore ? Gone(moreGone) : Gone(someGone));
        ExpectPaintOrder(s, c.what);
    }
}

// A quad written first and then added goes into the runs as one added goes: the same
// draws over the same indices (runs joined or started, plain colour taking a texture,
// other states and blend modes, masks' shapes).
TEST_P(BatchListOrder, QuadsWrittenFirstGoAsQuadsAdded) {
    const std::vector<Step> steps = RandomSteps(GetParam());
    Scene added, written;
    Play(added, steps);
    Play(written, steps, Stay, NoneGone, true);
    ExpectPaintOrder(written, "written");
    added.list.finish();
    const auto& a = added.list.draws();
    const auto& w = written.list.draws();
    ASSERT_EQ(a.size(), w.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, w[i].kind) << "draw " << i;
        EXPECT_EQ(a[i].state, w[i].state) << "draw " << i;
        EXPECT_EQ(a[i].stencil, w[i].stencil) << "draw " << i;
        EXPECT_EQ(a[i].base, w[i].base) << "draw " << i;
        EXPECT_EQ(a[i].firstIndex, w[i].firstIndex) << "draw " << i;
        EXPECT_EQ(a[i].indexCount, w[i].indexCount) << "draw " << i;
    }
    ASSERT_EQ(added.list.indexCount(), written.list.indexCount());
    EXPECT_TRUE(std::equal(added.list.indices(), added.list.indices() + added.list.indexCount(),
                           written.list.indices()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, BatchListOrder, testing::Range(1u, 25u));

// The texture each draw uses, in order.
std::vector<GpuTextureSource*> Textures(GpuBatchList& list) {
    list.finish();
    std::vector<GpuTextureSource*> out;
    for (const auto& d : list.draws()) out.push_back(d.state.texture);
    return out;
}

TEST(BatchList, QuadsGoWithTheirStateUnlessThatWouldReverseAnOverlap) {
    GpuBatchList list;
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    // Two textures interleaved along a row, nothing touching: one call each.
    for (int i = 0; i < 10; ++i) {
        const float x = -1 + i * 0.15f;
        list.add(i % 2 ? b : a, Area{x, 0, x + 0.1f, 0.1f});
    }
    EXPECT_EQ(Textures(list), (std::vector{kTextures[0], kTextures[1]}));
    // A quad of the first over the whole row: that batch can still go above the other.
    list.add(a, Area{-1, 0, 1, 0.05f});
    EXPECT_EQ(Textures(list), (std::vector{kTextures[1], kTextures[0]}));
    // Then one of the other over that: it cannot, so the second texture comes again.
    list.add(b, Area{-1, 0, 1, 0.02f});
    EXPECT_EQ(Textures(list), (std::vector{kTextures[1], kTextures[0], kTextures[1]}));
}

TEST(BatchList, ARunIsJudgedByAllItCovers) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    for (const bool reaches : {false, true}) {
        GpuBatchList list;
        list.add(a, Area{0, 0, 0.1f, 0.1f});
        list.add(b, Area{0.05f, 0, 0.15f, 0.1f});  // on the first: b after a
        // A line of a's quads, the first clear of b's; the last reaches over it or not.
        for (int i = 0; i < 6; ++i) {
            const float x = (reaches ? -0.3f : -0.5f) + i * 0.08f;
            list.add(a, Area{x, 0, x + 0.08f, 0.1f});
        }
        const auto expected = reaches ? std::vector{kTextures[0], kTextures[1], kTextures[0]}
                                      : std::vector{kTextures[0], kTextures[1]};
        EXPECT_EQ(Textures(list), expected) << (reaches ? "reaches" : "clear");
    }
}

// A row's last icon and the next row's background, of one texture, would make a run
// that lies over the row's text, which neither of them touches: the run would have to
// follow the text, and the next row's text would then need a draw of its own.
TEST(BatchList, QuadsThatWouldReachBackOverTheRunsBeforeStartARunOfTheirOwn) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    const std::vector<std::pair<const GpuBatchList::State*, Area>> row{
        {&a, Area{0, 0, 0.1f, 0.1f}},         // icon
        {&b, Area{0.2f, 0, 0.5f, 0.1f}},      // text
        {&a, Area{0.6f, 0, 0.7f, 0.1f}},      // icon
        {&a, Area{0, 0.15f, 0.7f, 0.45f}},    // the next row's background
        {&b, Area{0.2f, 0.2f, 0.5f, 0.3f}}};  // and its text
    for (const bool written : {false, true}) {
        GpuBatchList list;
        for (const auto& [state, area] : row) {
            if (written) {
                list.room(1);
                list.addWritten(*state, area, (area.right - area.left) * (area.bottom - area.top),
                                1);
            } else {
                list.add(*state, area);
            }
        }
        EXPECT_EQ(Textures(list), (std::vector{kTextures[0], kTextures[1]}))
            << (written ? "written" : "added");
    }
}

// A quad gone between two quads of one state that overlap a third's in between: the
// plan kept without it must not draw the two together past the third.
TEST(BatchList, AKeptPlanWithoutAQuadKeepsTheOverlapsAroundIt) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    const GpuBatchList::State c{kTextures[2], true, GpuBlend::Normal};
    struct Case {
        const char* what;
        Area third;  // b's quad, painted between the two of a
        std::vector<GpuTextureSource*> textures;
    };
    for (const Case& k :
         {Case{"over both", Area{-0.2f, 0, 0.2f, 0.1f}, {kTextures[0], kTextures[1], kTextures[0]}},
          Case{"clear of both", Area{0.5f, 0.5f, 0.6f, 0.6f}, {kTextures[0], kTextures[1]}}}) {
        Scene s;
        const auto draw = [&](bool withC) {
            s.quads.clear();
            s.list.clear();
            s.quad(a, Area{-0.3f, 0, -0.1f, 0.1f}, {});
            s.quad(b, k.third, {});
            if (withC) s.quad(c, Area{0.7f, -0.9f, 0.8f, -0.8f}, {});
            s.quad(a, Area{0.1f, 0, 0.3f, 0.1f}, {});
        };
        draw(true);
        ExpectPaintOrder(s, k.what);
        draw(false);
        ExpectPaintOrder(s, k.what);
        EXPECT_TRUE(s.list.planKept()) << k.what;
        std::vector<GpuTextureSource*> textures;
        for (const auto& d : s.list.draws()) textures.push_back(d.state.texture);
        EXPECT_EQ(textures, k.textures) << k.what;
    }
}

// Two quads that come within rounding of each other without overlapping, the later
// one drawn first with a batch before them: moved each by less than rounding may
// move them, until they overlap, the plan is not kept as it was. Whether the gap
// between them lies inside a cell of the plan's grid or on the edge between two.
TEST(BatchList, QuadsThatCameCloseOutOfPaintOrderAreJudgedAgainWhenTheyMeet) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    struct Case {
        const char* what;
        float firstLeft;  // where the drawing begins, which sets the cells
    };
    for (const Case& c : {Case{"on a cell's edge", -0.5f}, Case{"inside a cell", -0.525f}}) {
        Scene s;
        const auto draw = [&](float closer) {
            s.quads.clear();
            s.list.clear();
            s.quad(a, Area{c.firstLeft, 0, -0.4f, 0.1f}, {});
            s.quad(b, Area{0.1f + closer, 0, 0.2f + closer, 0.1f}, {});
            s.quad(a, Area{0.20001f - closer, 0, 0.3f - closer, 0.1f}, {});
        };
        draw(0);
        ExpectPaintOrder(s, c.what);
        EXPECT_EQ(Textures(s.list), (std::vector{kTextures[0], kTextures[1]})) << c.what;
        draw(0.9e-5f);
        ExpectPaintOrder(s, c.what);
        EXPECT_FALSE(s.list.planKept()) << c.what;
        EXPECT_EQ(Textures(s.list), (std::vector{kTextures[1], kTextures[0]})) << c.what;
    }
}

// A quad close to many others (more than a search holds on its own), all drawn out of
// paint order with it: whichever of them comes to overlap it, the plan is not kept as
// it was. Each case moves one of them (the first found or the last) closer.
TEST(BatchList, AQuadCloseToManyIsJudgedAgainWhenAnyOfThemMeetsIt) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    constexpr int kClose = 12;
    for (const int mover : {0, kClose - 1}) {
        Scene s;
        const auto draw = [&](float closer) {
            s.quads.clear();
            s.list.clear();
            s.quad(a, Area{-0.5f, 0, -0.4f, 0.1f}, {});
            // Apart from one another (each a run of its own), each just left of the last.
            for (int i = 0; i < kClose; ++i) {
                const float gap = i == mover ? 1e-5f : 3e-5f;
                const float top = 0.05f * static_cast<float>(i);
                const float right = 0.2f - gap + (i == mover ? closer : 0);
                s.quad(b, Area{0.1f, top, right, top + 0.01f}, {});
            }
            s.quad(a, Area{0.2f - closer, 0, 0.3f - closer, 0.6f}, {});
        };
        const std::string what = "moving the " + std::to_string(mover) + "th";
        draw(0);
        ExpectPaintOrder(s, what.c_str());
        EXPECT_EQ(Textures(s.list), (std::vector{kTextures[0], kTextures[1]})) << what;
        draw(0.9e-5f);
        ExpectPaintOrder(s, what.c_str());
        EXPECT_FALSE(s.list.planKept()) << what;
    }
}

// Stand-ins for more textures than kTextures holds.
GpuTextureSource* ManyTexture(int i) {
    return reinterpret_cast<GpuTextureSource*>(std::uintptr_t{64} + 16 * static_cast<unsigned>(i));
}

Step QuadStep(GpuTextureSource* texture, const Area& area, const std::vector<int>& open = {}) {
    return Step{false, {GpuBatchList::State{texture, true, GpuBlend::Normal}}, area, 0, false,
                open};
}

// Drawings that crowd the plan's cells: a pile of quads in one cell, past what a
// search reads there; more batches than are worked out together; a quad over every
// cell among small ones; large quads one on another, each over every cell; the pile
// again inside two masks, one in the other. Drawn,
// drawn again moved (the plan kept, its cells read) and with some quads elsewhere.
TEST(BatchList, CrowdedCellsShowWhatPaintingInTurnShows) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const auto pile = [&](int quads, const std::vector<int>& open) {
        std::vector<Step> steps;
        for (int i = 0; i < quads; ++i) {
            const float x = 0.02f * unit(rng), y = 0.02f * unit(rng);
            steps.push_back(QuadStep(ManyTexture(static_cast<int>(rng() % 5)),
                                     Area{x, y, x + 0.01f, y + 0.01f}, open));
        }
        // Far off, so that the cells are small.
        steps.push_back(QuadStep(kTextures[0], Area{-1, -1, -0.99f, -0.99f}, open));
        steps.push_back(QuadStep(kTextures[1], Area{0.99f, 0.99f, 1, 1}, open));
        return steps;
    };
    std::vector<Step> stairs;
    for (int i = 0; i < 150; ++i) {
        const float x = -1 + 0.012f * static_cast<float>(i);
        stairs.push_back(QuadStep(ManyTexture(i % 70), Area{x, x, x + 0.03f, x + 0.03f}));
    }
    std::vector<Step> cover;
    for (int i = 0; i < 400; ++i) {
        const float x = -1 + 0.1f * static_cast<float>(i % 20),
                    y = -1 + 0.1f * static_cast<float>(i / 20);
        if (i == 200) cover.push_back(QuadStep(kTextures[2], Area{-1, -1, 1, 1}));
        cover.push_back(QuadStep(kTextures[i % 2], Area{x, y, x + 0.05f, y + 0.05f}));
    }
    const GpuBatchList::State shape{nullptr, true, GpuBlend::Normal};
    std::vector<Step> masked{Step{true, {shape}, Area{-0.5f, -0.5f, 0.5f, 0.5f}, 1, true, {}},
                             Step{true, {shape}, Area{-0.1f, -0.1f, 0.1f, 0.1f}, 2, true, {1}}};
    for (const Step& step : pile(300, {1, 2})) masked.push_back(step);
    masked.push_back(Step{true, {shape}, Area{-0.1f, -0.1f, 0.1f, 0.1f}, 2, false, {1}});
    masked.push_back(QuadStep(kTextures[0], Area{-0.3f, -0.3f, 0.3f, 0.3f}, {1}));
    masked.push_back(Step{true, {shape}, Area{-0.5f, -0.5f, 0.5f, 0.5f}, 1, false, {}});
    // Large quads one on another, each over every cell: the cells list far more entries
    // than the items they come from.
    std::vector<Step> layers;
    for (int i = 0; i < 40; ++i) {
        const float d = 0.001f * static_cast<float>(i);
        layers.push_back(QuadStep(ManyTexture(i % 4), Area{-1 + d, -1 + d, 1 - d, 1 - d}));
    }
    // An object scaled almost to nothing: its content is narrower than cells divide.
    std::vector<Step> sliver;
    for (int i = 0; i < 40; ++i) {
        const float y = 0.01f * static_cast<float>(i);
        sliver.push_back(QuadStep(ManyTexture(i % 3), Area{0, y, 1e-39f, y + 0.05f}));
    }
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    for (const Case& c : {Case{"a pile", pile(300, {})}, Case{"a larger pile", pile(700, {})},
                          Case{"more batches than worked out together", stairs},
                          Case{"a quad over every cell", cover},
                          Case{"quads over every cell, one on another", layers},
                          Case{"a pile in masks", masked}, Case{"a sliver", sliver}}) {
        Scene s;
        Play(s, c.steps);
        ExpectPaintOrder(s, c.what);
        Play(s, c.steps, [](std::size_t, const Area& a, const std::vector<int>&) {
            return Area{a.left + 0.01f, a.top, a.right + 0.01f, a.bottom};
        });
        ExpectPaintOrder(s, c.what);
        EXPECT_TRUE(s.list.planKept()) << c.what;
        Play(s, c.steps, [](std::size_t i, const Area& a, const std::vector<int>&) {
            const float dy = i % 37 == 3 ? 0.015f : 0;
            return Area{a.left, a.top + dy, a.right, a.bottom + dy};
        });
        ExpectPaintOrder(s, c.what);
    }
}

// One list drawing screens of different sizes in turn, each after the other: what a
// plan lists in its cells is sized to its own drawing, also where a kept plan reads
// them after a larger drawing's.
TEST(BatchList, DrawingsOfChangingSizesInOneListShowWhatPaintingInTurnShows) {
    Scene s;
    for (const unsigned seed : {3u, 11u, 5u, 40u, 9u}) {
        const std::vector<Step> steps = RandomSteps(seed);
        const std::size_t keep = seed * 37 % steps.size() + 1;
        const std::vector<Step> part(steps.begin(), steps.begin() + static_cast<long>(keep));
        for (const auto* drawing : {&steps, &part}) {
            int open = 0;
            for (const Step& step : *drawing)
                if (step.mask) open += step.adding ? 1 : -1;
            if (open != 0) continue;  // cut inside a mask
            Play(s, *drawing);
            ExpectPaintOrder(s, "drawn");
            Play(s, *drawing, [](std::size_t, const Area& a, const std::vector<int>&) {
                return Area{a.left - 0.02f, a.top, a.right - 0.02f, a.bottom};
            });
            ExpectPaintOrder(s, "moved");
            EXPECT_TRUE(s.list.planKept());
        }
    }
}

// A kept plan's batch draws with the texture of the runs it has now: the textured
// quads it took its texture from may be gone (their texture released), leaving quads
// of plain colour that must not wait on it.
TEST(BatchList, AKeptBatchDrawsWithTheTextureOfItsRunsNow) {
    const GpuBatchList::State plain{nullptr, true, GpuBlend::Normal};
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    struct Case {
        const char* what;
        bool withA;
        std::vector<GpuTextureSource*> textures;
    };
    for (const Case& c : {Case{"with the textured quad", true, {kTextures[0], kTextures[1]}},
                          Case{"without it", false, {nullptr, kTextures[1]}}}) {
        GpuBatchList list;
        const auto draw = [&](bool withA) {
            list.clear();
            list.add(plain, Area{-1, -1, -0.5f, -0.5f});
            if (withA) list.add(a, Area{-1, -1, -0.5f, -0.75f});
            list.add(b, Area{0.5f, 0.5f, 0.6f, 0.6f});
            return Textures(list);
        };
        draw(true);
        EXPECT_EQ(draw(c.withA), c.textures) << c.what;
        EXPECT_TRUE(list.planKept()) << c.what;
    }
}

// Each quad is drawn as its two triangles (top left, top right, bottom left; top
// right, bottom right, bottom left), in runs of any length, wherever their vertices
// begin.
TEST(BatchList, DrawsEachQuadAsItsTwoTriangles) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    for (const std::size_t skipped : {0u, 4u, 12u}) {
        for (std::size_t quads = 1; quads <= 11; ++quads) {
            GpuBatchList list;
            list.skip(skipped);
            for (std::size_t q = 0; q < quads; ++q) {
                const float x = -1 + 0.1f * static_cast<float>(q);
                list.add(a, Area{x, 0, x + 0.1f, 0.1f});
            }
            list.finish();
            ASSERT_EQ(list.draws().size(), 1u);
            const auto& d = list.draws()[0];
            std::vector<std::size_t> got, want;
            for (std::size_t i = 0; i < d.indexCount; ++i)
                got.push_back(d.base + list.indices()[d.firstIndex + i]);
            for (std::size_t q = 0; q < quads; ++q)
                for (const std::size_t k : {0u, 1u, 2u, 1u, 3u, 2u})
                    want.push_back(skipped + 4 * q + k);
            EXPECT_EQ(got, want) << quads << " quads after " << skipped << " vertices";
        }
    }
}

// A draw's indices reach MAX_VERTICES past its first vertex: the quads of one batch
// beyond that go into a draw of their own, from its first vertex on, and each still as
// its two triangles.
TEST(BatchList, DrawsOfMoreVerticesThanOneDrawIndexesStartAnother) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    struct Case {
        const char* what;
        std::size_t skipped, quads;
        bool apart;  // each quad a run of its own
        std::size_t draws;
    };
    for (const Case& c :
         {Case{"a run across the last vertex a draw reaches", GpuBatchList::MAX_VERTICES - 8, 11,
               false, 1},
          Case{"runs of one batch across it", 0, GpuBatchList::MAX_VERTICES / 4 + 5, true, 2},
          Case{"runs of one batch up to it", 0, GpuBatchList::MAX_VERTICES / 4, true, 1}}) {
        GpuBatchList list;
        list.skip(c.skipped);
        for (std::size_t q = 0; q < c.quads; ++q) {
            // Apart: every other one at the far side, too far to join the run before.
            const float x = c.apart && q % 2 ? 0.9f : -1 + 1e-4f * static_cast<float>(q % 64);
            list.add(a, Area{x, 0, x + 1e-4f, 1e-4f});
        }
        list.finish();
        EXPECT_EQ(list.draws().size(), c.draws) << c.what;
        std::vector<std::size_t> got, want;
        for (const auto& d : list.draws()) {
            for (std::size_t i = 0; i < d.indexCount; ++i) {
                const std::size_t index = list.indices()[d.firstIndex + i];
                EXPECT_LT(index, GpuBatchList::MAX_VERTICES) << c.what;
                got.push_back(d.base + index);
            }
        }
        // One batch: in paint order.
        for (std::size_t q = 0; q < c.quads; ++q)
            for (const std::size_t k : {0u, 1u, 2u, 1u, 3u, 2u})
                want.push_back(c.skipped + 4 * q + k);
        EXPECT_EQ(got, want) << c.what;
    }
}

// Vertices the drawing before wrote stay where they are when only a few would be
// left unused before them.
TEST(BatchList, KeepsThePlaceOfVerticesWhenLittleIsLeftUnused) {
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    struct Case {
        const char* what;
        std::size_t first, end;
        bool kept;
    };
    for (const Case& c :
         {Case{"a few left unused", 8, 40, true}, Case{"fewer unused than kept", 20, 40, true},
          Case{"more unused than kept", 28, 40, false},
          Case{"where the next one goes", 4, 40, false}, Case{"behind it", 0, 40, false},
          Case{"beyond what was written", 8, 1 << 20, false}}) {
        GpuBatchList list;
        for (int i = 0; i < 10; ++i) list.add(a, Area{0, 0, 0.1f, 0.1f});
        list.finish();
        list.clear();
        list.add(a, Area{0, 0, 0.1f, 0.1f});
        EXPECT_EQ(list.keepPlace(c.first, c.end), c.kept) << c.what;
        EXPECT_EQ(list.vertexCount(), c.kept ? c.first : 4) << c.what;
        list.add(a, Area{0, 0, 0.1f, 0.1f});
        list.finish();
        // Only the vertices of the quads are drawn.
        std::set<std::size_t> drawn;
        for (const auto& d : list.draws())
            for (std::size_t i = 0; i < d.indexCount; ++i)
                drawn.insert(d.base + list.indices()[d.firstIndex + i]);
        const std::size_t second = c.kept ? c.first : 4;
        EXPECT_EQ(drawn,
                  (std::set<std::size_t>{0, 1, 2, 3, second, second + 1, second + 2, second + 3}))
            << c.what;
    }
}

}  // namespace
