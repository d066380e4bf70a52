#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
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

bool Overlap(const Area& a, const Area& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One quad as painted: where, and inside which masks.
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
    GpuBatchList list;

    void quad(const GpuBatchList::State& state, const Area& area, const std::vector<int>& open) {
        GpuVertex* v = list.add(state, area);
        for (int k = 0; k < 4; ++k) v[k].u = static_cast<float>(quads.size());
        quads.push_back(Painted{area, false, 0, false, open});
    }
    void maskQuad(const GpuBatchList::State& state, const Area& area, int id, bool adding) {
        GpuVertex* v = list.add(state, area);
        for (int k = 0; k < 4; ++k) v[k].u = static_cast<float>(quads.size());
        quads.push_back(Painted{area, true, id, adding, {}});
    }

    std::vector<Drawn> drawn() {
        list.finish();
        std::vector<Drawn> out(quads.size());
        int order = 0;
        for (std::size_t b = 0; b < list.size(); ++b) {
            const auto& batch = list[b];
            for (std::size_t v = 0; v < batch.count; v += 4) {
                auto& d = out.at(static_cast<std::size_t>(batch.vertices[v].u));
                EXPECT_EQ(d.order, -1) << "drawn twice";
                d = Drawn{order++, batch.stencil, batch.kind};
            }
        }
        return out;
    }
};

// Random screens: quads of three textures and plain colour, two blend modes, in
// clusters and scattered, with masks (some nested) opened and closed among them.
Scene RandomScene(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    Scene s;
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
        s.list.beginMask(adding);
        const Area shape = place(0.6f);
        const int parts = 1 + static_cast<int>(rng() % 2);
        for (int k = 0; k < parts; ++k) s.maskQuad(state(), shape, id, adding);
        s.list.endMask();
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
            s.quad(state(), place(rng() % 5 == 0 ? 0.5f : 0.1f), open);
        }
    }
    while (!open.empty()) {
        writeMask(open.back(), false);
        open.pop_back();
    }
    return s;
}

class BatchListOrder : public testing::TestWithParam<unsigned> {};

TEST_P(BatchListOrder, ShowsWhatPaintingInTurnShows) {
    Scene s = RandomScene(GetParam());
    const std::vector<Drawn> d = s.drawn();
    const auto& q = s.quads;
    // Where each mask is written in drawing order.
    std::map<int, int> added, removed;
    for (std::size_t i = 0; i < q.size(); ++i) {
        ASSERT_GE(d[i].order, 0) << "quad " << i << " is lost";
        if (!q[i].mask) continue;
        EXPECT_EQ(d[i].kind, q[i].adding ? Kind::MaskAdd : Kind::MaskRemove);
        auto& at = q[i].adding ? added : removed;
        at.try_emplace(q[i].maskId, d[i].order);
    }
    for (std::size_t i = 0; i < q.size(); ++i) {
        if (q[i].mask) continue;
        // The stencil it meets: inside exactly the masks it was painted inside.
        EXPECT_EQ(d[i].kind, Kind::Colour);
        EXPECT_EQ(d[i].stencil, static_cast<int>(q[i].open.size())) << "quad " << i;
        std::set<int> around;
        for (const auto& [id, at] : added)
            if (at < d[i].order && d[i].order < removed.at(id)) around.insert(id);
        EXPECT_EQ(around, std::set<int>(q[i].open.begin(), q[i].open.end())) << "quad " << i;
        // Overlapping colour keeps paint order.
        for (std::size_t j = i + 1; j < q.size(); ++j) {
            if (q[j].mask || !Overlap(q[i].area, q[j].area)) continue;
            EXPECT_LT(d[i].order, d[j].order) << "quads " << i << " and " << j << " overlap";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BatchListOrder, testing::Range(1u, 25u));

TEST(BatchList, QuadsThatOverlapNothingInBetweenJoinTheirStatesBatch) {
    GpuBatchList list;
    list.clear();
    // Two textures interleaved along a row, nothing touching: two batches. A quad that
    // overlaps the one before it starts a third.
    for (int i = 0; i < 10; ++i) {
        const float x = -1 + i * 0.15f;
        list.add({kTextures[i % 2], true, GpuBlend::Normal}, Area{x, 0, x + 0.1f, 0.1f});
    }
    list.finish();
    EXPECT_EQ(list.size(), 2u);
    list.add({kTextures[0], true, GpuBlend::Normal}, Area{-1, 0, 1, 0.05f});
    list.finish();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].state.texture, kTextures[0]);
}

TEST(BatchList, ARunThatGrowsIntoAnOverlapMovesOnTop) {
    GpuBatchList list;
    list.clear();
    const GpuBatchList::State a{kTextures[0], true, GpuBlend::Normal};
    const GpuBatchList::State b{kTextures[1], true, GpuBlend::Normal};
    list.add(a, Area{0, 0, 0.1f, 0.1f});
    list.add(b, Area{0.5f, 0, 0.6f, 0.1f});
    // A line of a's quads: the first is clear of b's, the last lies on it.
    for (int i = 0; i < 6; ++i) {
        const float x = 0.15f + i * 0.08f;
        list.add(a, Area{x, 0, x + 0.08f, 0.1f});
    }
    list.finish();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].count, 4u);
    EXPECT_EQ(list[2].count, 24u);
    EXPECT_EQ(list[2].state.texture, kTextures[0]);
}

TEST(BatchList, AFullBatchTakesNoMore) {
    GpuBatchList list;
    list.clear();
    for (std::size_t i = 0; i <= GpuBatchList::MAX_QUADS; ++i)
        list.add({kTextures[0], true, GpuBlend::Normal}, Area{0, 0, 1, 1});
    list.finish();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].count, GpuBatchList::MAX_QUADS * 4);
    EXPECT_EQ(list[1].count, 4u);
}

}  // namespace
