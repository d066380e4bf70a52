#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "HeadlessGl.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/gpu/GpuTextureSource.h"

// A frame drawn from what the frame before kept must show what a fresh drawing of the
// same tree shows. Each case draws a tree a few times, changes one thing in it and
// draws it again; the same tree built anew and changed the same way is drawn once by
// a renderer of its own, which has nothing kept; the two must agree to the bit.

using namespace tulvane::platform::gpu;

namespace {

constexpr int kW = 64, kH = 48;

using TexturePtr = std::shared_ptr<GpuTexture>;

// An atlas of four 8x8 regions in a row, each of its own colours; the last is half
// transparent.
TexturePtr Atlas(std::uint32_t seed) {
    GpuBitmap b(32, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            const int region = x / 8;
            const std::uint32_t rgb =
                (seed * (region + 3) * 0x3F1F7u + (x % 8) * 0x1C0000u + (y % 8) * 0x001C00u) &
                0xFFFFFF;
            b.setPixel(x, y, rgb, region == 3 ? 128 : 255);
        }
    return GpuTexture::FromBitmap(std::move(b));
}

TexturePtr Region(const TexturePtr& atlas, int index) {
    return GpuTexture::Region(atlas, GpuRect{double(index * 8), 0, 8, 8});
}

// A texture of its own (not in an atlas), of one colour.
TexturePtr Own(std::uint32_t rgb) {
    GpuBitmap b(8, 8);
    b.fill(rgb, 255);
    return GpuTexture::FromBitmap(std::move(b));
}

// Glyphs A and B, 4x6: A full, B its top half.
std::shared_ptr<GpuBitmapFont> Font(bool wide) {
    GpuBitmap page(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) page.setPixel(x, y, 0xFFFFFF, x >= 8 || y < 3 ? 255 : 0);
    const std::string advance = wide ? "6" : "5";
    std::string error;
    auto font = GpuBitmapFont::Parse(
        R"(<font><info face="K" size="6"/><common lineHeight="8" base="6"/><chars>)"
        R"(<char id="65" x="8" y="0" width="4" height="6" xoffset="0" yoffset="0" xadvance=")" +
            advance +
            R"("/><char id="66" x="0" y="0" width="4" height="6" xoffset="0" yoffset="1" xadvance=")" +
            advance + R"("/></chars></font>)",
        GpuTexture::FromBitmap(std::move(page)), error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

// A kind that draws in a way of its own, from a field no setter guards: it is drawn
// afresh every frame.
class Swatch : public GpuNode {
public:
    std::uint32_t rgb = 0xC00000;
    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override {
        renderer.addQuad(state, GpuRect{0, 0, 6, 6}, rgb);
    }
};

// A small screen: a background, rows of cards (a frame, a photo, a label, a badge),
// a group cut by a mask, and a glass over part of it all; where asked, also a group cut
// by a mask outside the tree, or a swatch of a kind of its own (each keeps frames from
// being shown again as they were). Every tree made by Build has textures and a font of
// its own.
struct Scene {
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    TexturePtr atlasA, atlasB;
    std::string font;
    std::shared_ptr<GpuQuad> background;
    std::shared_ptr<GpuGroup> rows;
    std::vector<std::shared_ptr<GpuGroup>> cards;
    std::vector<std::shared_ptr<GpuPicture>> photos, badges;
    std::vector<std::shared_ptr<GpuNineSlice>> frames;
    std::vector<std::shared_ptr<GpuTextLabel>> labels;
    std::shared_ptr<GpuPicture> hidden;
    std::shared_ptr<GpuGroup> masked, maskedContent;
    std::shared_ptr<GpuQuad> maskShape;
    std::shared_ptr<GpuGroup> outside;
    std::shared_ptr<GpuQuad> outsideMask;
    std::shared_ptr<Swatch> swatch;
    std::shared_ptr<GpuPicture> glass;
};

std::shared_ptr<GpuPicture> Pic(GpuGroup& into, const TexturePtr& t, double x, double y) {
    auto p = std::make_shared<GpuPicture>(t);
    p->setPosition(x, y);
    into.addChild(p);
    return p;
}

enum Extra { kNone = 0, kOutsideMask = 1, kSwatch = 2 };

Scene Build(const std::string& tag, int extras = kNone) {
    Scene s;
    s.atlasA = Atlas(7);
    s.atlasB = Atlas(11);
    s.font = "keep-" + tag;
    GpuFontRegistry::Register(s.font, Font(false));
    s.root->resize(kW, kH);
    s.root->setClearColor(0x102030);
    s.background = std::make_shared<GpuQuad>(kW, kH, 0x204060);
    s.root->addChild(s.background);
    s.rows = std::make_shared<GpuGroup>();
    s.rows->setPosition(2, 2);
    s.root->addChild(s.rows);
    for (int c = 0; c < 3; ++c) {
        auto card = std::make_shared<GpuGroup>();
        // The second overlaps the first: their order shows.
        card->setPosition(c == 2 ? 0 : c * 16, c == 2 ? 16 : 0);
        s.rows->addChild(card);
        auto frame = std::make_shared<GpuNineSlice>(Region(s.atlasA, c % 3), GpuRect{2, 2, 4, 4});
        frame->setSize(20, 14);
        card->addChild(frame);
        s.frames.push_back(frame);
        s.photos.push_back(Pic(*card, Region(s.atlasB, c), 2, 2));
        auto label = std::make_shared<GpuTextLabel>(20, 8, "AB", s.font, 6, 0xFFFF00);
        label->setPosition(3, 7);
        card->addChild(label);
        s.labels.push_back(label);
        s.badges.push_back(Pic(*card, Region(s.atlasA, 3), 13, -1));
        s.cards.push_back(card);
    }
    s.hidden = Pic(*s.cards[1], Region(s.atlasB, 3), 4, 4);
    s.hidden->setVisible(false);
    s.masked = std::make_shared<GpuGroup>();
    s.masked->setPosition(42, 6);
    s.root->addChild(s.masked);
    s.maskShape = std::make_shared<GpuQuad>(12, 20);
    s.maskShape->setPosition(2, 2);
    s.maskShape->setVisible(false);
    s.masked->addChild(s.maskShape);
    s.masked->setMask(s.maskShape);
    s.maskedContent = std::make_shared<GpuGroup>();
    s.masked->addChild(s.maskedContent);
    for (int i = 0; i < 4; ++i) {
        auto p = Pic(*s.maskedContent, Region(i % 2 ? s.atlasA : s.atlasB, i), 0, i * 7);
        p->setScaleX(2);
    }
    if (extras & kOutsideMask) {
        s.outside = std::make_shared<GpuGroup>();
        s.outside->setPosition(2, 34);
        s.root->addChild(s.outside);
        s.outsideMask = std::make_shared<GpuQuad>(10, 6);
        s.outside->setMask(s.outsideMask);
        Pic(*s.outside, Region(s.atlasA, 1), 0, 0)->setScaleX(2);
    }
    if (extras & kSwatch) {
        s.swatch = std::make_shared<Swatch>();
        s.swatch->setPosition(56, 40);
        s.root->addChild(s.swatch);
    }
    s.glass = Pic(*s.root, Region(s.atlasB, 3), 26, 24);
    s.glass->setScaleX(3);
    s.glass->setScaleY(2);
    return s;
}

std::vector<std::uint8_t> Frame(GpuRenderer& renderer, HeadlessGl& gl, const GpuRoot& root) {
    renderer.renderRoot(root, gl.surface->framebuffer(), kW, kH, GpuRect{0, 0, kW, kH});
    return gl.surface->readPixels();
}

// What a renderer that has kept nothing draws of the root: what a kept one must show.
std::vector<std::uint8_t> FreshFrame(HeadlessGl& gl, const GpuRoot& root) {
    std::string error;
    auto renderer = GpuRenderer::Create(error);
    EXPECT_NE(renderer, nullptr) << error;
    return renderer ? Frame(*renderer, gl, root) : std::vector<std::uint8_t>{};
}

// The textures keep their pixels after their upload while it lives, for a new renderer
// every frame (as where contexts get lost).
struct KeepingPixels {
    KeepingPixels() { GpuTextureSource::SetKeepPixels(true); }
    ~KeepingPixels() { GpuTextureSource::SetKeepPixels(false); }
};

// The first pixel that differs, for the message.
std::string FirstDifference(const std::vector<std::uint8_t>& got,
                            const std::vector<std::uint8_t>& want) {
    if (got.size() != want.size()) return "sizes differ";
    for (std::size_t i = 0; i < got.size(); i += 4) {
        if (std::equal(got.begin() + i, got.begin() + i + 4, want.begin() + i)) continue;
        char line[96];
        std::snprintf(line, sizeof line, "first at %zu,%zu: %02x%02x%02x, fresh %02x%02x%02x",
                      i / 4 % kW, i / 4 / kW, got[i], got[i + 1], got[i + 2], want[i], want[i + 1],
                      want[i + 2]);
        return line;
    }
    return "";
}

// Takes both scenes through the steps, a frame each, and expects every frame of the
// renderer that keeps its record to show what a fresh renderer draws of the other:
// how many of those frames drew something from the record.
int ExpectFreshPixelsAlong(HeadlessGl& gl, Scene& kept, Scene& fresh,
                           const std::vector<std::function<void(Scene&)>>& steps,
                           const std::string& what = "") {
    int drewFromRecord = 0;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step](kept);
        steps[step](fresh);
        const auto got = Frame(*gl.renderer, gl, *kept.root);
        drewFromRecord += gl.renderer->keptObjects() > 0;
        const auto want = FreshFrame(gl, *fresh.root);
        EXPECT_EQ(got, want) << what << (what.empty() ? "" : ", ") << "step " << step << ": "
                             << FirstDifference(got, want);
    }
    return drewFromRecord;
}

struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
    int extras = kNone;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.what;
}

class RendererKeep : public testing::TestWithParam<Change> {};

TEST_P(RendererKeep, AFrameAfterAChangeShowsWhatAFreshDrawingShows) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    Scene kept = Build("kept", GetParam().extras);
    Frame(*gl.renderer, gl, *kept.root);
    const auto before = Frame(*gl.renderer, gl, *kept.root);
    ASSERT_GT(gl.renderer->keptObjects(), 0) << "the second frame draws from the first's record";
    GetParam().apply(kept);
    const auto changed = Frame(*gl.renderer, gl, *kept.root);
    const auto after = Frame(*gl.renderer, gl, *kept.root);

    Scene fresh = Build("fresh", GetParam().extras);
    GetParam().apply(fresh);
    const auto want = FreshFrame(gl, *fresh.root);
    EXPECT_NE(before, want) << GetParam().what << ": the change shows";
    EXPECT_EQ(changed, want) << GetParam().what << ": " << FirstDifference(changed, want);
    EXPECT_EQ(after, want) << GetParam().what
                           << ", a frame later: " << FirstDifference(after, want);
    GpuFontRegistry::Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RendererKeep,
    testing::Values(
        Change{"a picture moves", [](Scene& s) { s.photos[0]->setX(4); }},
        Change{"the rows scroll", [](Scene& s) { s.rows->setY(-3); }},
        Change{"a card moves onto another", [](Scene& s) { s.cards[2]->setPosition(12, 6); }},
        Change{"a card turns", [](Scene& s) { s.cards[1]->setRotation(0.3); }},
        Change{"a card grows", [](Scene& s) { s.cards[2]->setScaleX(1.5); }},
        Change{"a card turns about its pivot", [](Scene& s) { s.cards[0]->setPivot(6, 4); }},
        Change{"a card takes a whole matrix",
               [](Scene& s) {
                   s.cards[0]->setTransformationMatrix(GpuMatrix{1, 0.2, 0, 1, 3, 5});
               }},
        Change{"a badge fades", [](Scene& s) { s.badges[1]->setAlpha(0.5); }},
        Change{"a card fades", [](Scene& s) { s.cards[0]->setAlpha(0.4); }},
        Change{"the rows fade", [](Scene& s) { s.rows->setAlpha(0.7); }},
        Change{"the masked group fades", [](Scene& s) { s.masked->setAlpha(0.5); }},
        Change{"the stage fades", [](Scene& s) { s.root->setAlpha(0.3); }},
        Change{"the stage fades almost out", [](Scene& s) { s.root->setAlpha(0.001); }},
        Change{"a photo shows another region",
               [](Scene& s) { s.photos[1]->setTexture(Region(s.atlasA, 0)); }},
        Change{"a photo's corner shows elsewhere",
               [](Scene& s) {
                   s.photos[2]->setTexCoords(GpuPicture::TopLeft, {0.5, 0.25});
               }},
        Change{"a photo samples nearest",
               [](Scene& s) {
                   s.photos[0]->setScaleX(1.7);
                   s.photos[0]->setSmoothing(false);
               }},
        Change{"a badge hides", [](Scene& s) { s.badges[0]->setVisible(false); }},
        Change{"a hidden picture shows", [](Scene& s) { s.hidden->setVisible(true); }},
        Change{"a card hides", [](Scene& s) { s.cards[0]->setVisible(false); }},
        Change{"a card fades out", [](Scene& s) { s.cards[1]->setAlpha(0); }},
        Change{"the masked content hides", [](Scene& s) { s.maskedContent->setVisible(false); }},
        Change{"a card hides and one after it moves",
               [](Scene& s) {
                   s.cards[0]->setVisible(false);
                   s.cards[2]->setX(5);
               }},
        Change{"a card goes to the top",
               [](Scene& s) { s.rows->setChildIndex(s.cards[0].get(), 2); }},
        Change{"two cards swap",
               [](Scene& s) { s.rows->swapChildren(s.cards[0].get(), s.cards[1].get()); }},
        Change{"the mask moves", [](Scene& s) { s.maskShape->setY(6); }},
        Change{"the masked content scrolls", [](Scene& s) { s.maskedContent->setY(-5); }},
        Change{"the masked group moves", [](Scene& s) { s.masked->setX(30); }},
        Change{"a card goes", [](Scene& s) { s.rows->removeChild(s.cards[1].get()); }},
        Change{"a badge moves to another card",
               [](Scene& s) { s.cards[2]->addChild(s.badges[0]); }},
        Change{"a picture comes", [](Scene& s) { Pic(*s.cards[1], Region(s.atlasB, 1), 8, 0); }},
        Change{"a label says another word of its length",
               [](Scene& s) { s.labels[0]->setText("BA"); }},
        Change{"a label says more", [](Scene& s) { s.labels[1]->setText("ABBA"); }},
        Change{"a card turns as its label says more",
               [](Scene& s) {
                   s.cards[1]->setRotation(0.3);
                   s.labels[1]->setText("ABBA");
               }},
        Change{"a label says nothing", [](Scene& s) { s.labels[2]->setText(""); }},
        Change{"a label changes colour", [](Scene& s) { s.labels[0]->setColor(0x00FFFF); }},
        Change{"a frame shrinks", [](Scene& s) { s.frames[1]->setSize(14, 10); }},
        Change{"the background changes colour", [](Scene& s) { s.background->setColor(0x406020); }},
        Change{"a card adds its light", [](Scene& s) { s.cards[2]->setBlend(GpuBlend::Add); }},
        Change{"a photo's texture is released",
               [](Scene& s) { s.photos[0]->texture()->release(); }},
        Change{"a glyph's texture is released",
               [](Scene& s) { GpuFontRegistry::Find(s.font)->glyph('B')->texture->release(); }},
        Change{"the font is replaced",
               [](Scene& s) { GpuFontRegistry::Register(s.font, Font(true)); }},
        Change{"the stage is resized", [](Scene& s) { s.root->resize(kW / 2, kH / 2); }},
        Change{"a mask outside the tree moves", [](Scene& s) { s.outsideMask->setX(5); },
               kOutsideMask},
        Change{"a kind of its own draws otherwise", [](Scene& s) { s.swatch->rgb = 0x00C000; },
               kSwatch}),
    [](const testing::TestParamInfo<Change>& info) { return "Case" + std::to_string(info.index); });

// An object hidden from the first frame on holds a place of its own in the record;
// what follows it in its group and after its group still lies in theirs, so that each
// moves with its own group when that is drawn again from the record.
TEST(RendererKeep, WhatFollowsAnObjectHiddenFromTheFirstFrameMovesWithItsOwnGroup) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const std::vector<Change> moves = {
        {"its card moves", [](Scene& s) { s.cards[0]->setPosition(3, 1); }},
        {"the rows scroll", [](Scene& s) { s.rows->setY(-3); }},
        {"the next card moves", [](Scene& s) { s.cards[1]->setX(20); }},
    };
    const auto hideFirstPhoto = [](Scene& s) { s.photos[0]->setVisible(false); };
    for (const Change& move : moves) {
        Scene kept = Build("kept");
        hideFirstPhoto(kept);
        Frame(*gl.renderer, gl, *kept.root);
        move.apply(kept);
        const auto moved = Frame(*gl.renderer, gl, *kept.root);
        EXPECT_GT(gl.renderer->keptObjects(), 0) << move.what;

        Scene fresh = Build("fresh");
        hideFirstPhoto(fresh);
        move.apply(fresh);
        const auto want = FreshFrame(gl, *fresh.root);
        EXPECT_EQ(moved, want) << move.what << ": " << FirstDifference(moved, want);
    }
    GpuFontRegistry::Clear();
}

// Many changes, frame after frame, each frame against a tree changed the same way and
// drawn by a new renderer (which needs the pixels of the textures kept after their
// first upload, as where contexts get lost).
TEST(RendererKeep, FrameAfterFrameOfChangesShowsWhatFreshDrawingsShow) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const KeepingPixels keeping;
    Scene kept = Build("kept");
    Scene fresh = Build("fresh");
    const std::vector<std::function<void(Scene&, int)>> steps = {
        [](Scene& s, int k) { s.rows->setY(2 + k % 5); },
        [](Scene& s, int k) { s.cards[k % 3]->setX(k % 4 * 5); },
        [](Scene& s, int k) { s.labels[k % 3]->setText(k % 2 ? "A" : "ABA"); },
        [](Scene& s, int k) { s.badges[k % 3]->setVisible(k % 2 == 0); },
        [](Scene& s, int k) { s.maskedContent->setY(-(k % 7)); },
        [](Scene& s, int k) { s.rows->setChildIndex(s.cards[k % 3].get(), k % 2 ? 0 : 2); },
        [](Scene& s, int k) { s.cards[k % 3]->setAlpha(k % 3 ? 1.0 : 0.6); },
        [](Scene&, int) {},
        [](Scene& s, int k) { s.root->setAlpha(1 - k % 4 * 0.2); },
        // Objects hidden and shown again, changed while hidden, moved between groups.
        [](Scene& s, int k) { s.cards[k % 3]->setVisible(k % 2 == 0); },
        [](Scene& s, int k) { s.cards[k % 3]->setAlpha(k % 2 ? 0.0 : 1.0); },
        [](Scene& s, int k) { s.badges[k % 3]->setTexture(Region(s.atlasA, k % 4)); },
        [](Scene& s, int k) { s.cards[(k + 1) % 3]->addChild(s.badges[k % 3]); },
        [](Scene& s, int k) { s.labels[k % 3]->setVisible(k % 3 != 0); },
        [](Scene& s, int k) { s.maskedContent->setVisible(k % 2 == 0); },
        // Photos on textures of their own, released while shown, given one again.
        [](Scene& s, int k) { s.photos[k % 3]->setTexture(Own(0x101010u * (k % 8 + 4))); },
        [](Scene& s, int k) { s.photos[k % 3]->texture()->release(); },
    };
    std::mt19937 rng(5);
    int keptAny = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const std::size_t step = rng() % steps.size();
        steps[step](kept, frame);
        steps[step](fresh, frame);
        const auto got = Frame(*gl.renderer, gl, *kept.root);
        keptAny += gl.renderer->keptObjects() > 0;
        const auto want = FreshFrame(gl, *fresh.root);
        ASSERT_EQ(got, want) << "frame " << frame << ", step " << step << ": "
                             << FirstDifference(got, want);
    }
    EXPECT_GT(keptAny, 60);
    GpuFontRegistry::Clear();
}

// What a moved object holds is drawn again through the transforms of what it holds,
// kept from the first time it moved: an object inside it that moved on its own, or one
// that took another's place, is drawn where it is now when the whole moves again.
TEST(RendererKeep, ScrollingAgainAfterAChangeInsideShowsWhatFreshDrawingsShow) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const KeepingPixels keeping;  // for a new renderer every frame
    const std::vector<std::pair<const char*, std::function<void(Scene&)>>> insides = {
        {"a photo moves", [](Scene& s) { s.photos[1]->setPosition(5, 3); }},
        {"a photo turns", [](Scene& s) { s.photos[0]->setRotation(0.4); }},
        {"a badge goes to the front",
         [](Scene& s) { s.cards[2]->setChildIndex(s.badges[2].get(), 0); }},
        {"a card's first object goes", [](Scene& s) { s.cards[0]->removeChildAt(0); }},
    };
    for (const auto& [what, inside] : insides) {
        Scene kept = Build("kept");
        Scene fresh = Build("fresh");
        const std::vector<std::function<void(Scene&)>> steps = {
            [](Scene&) {}, [](Scene& s) { s.rows->setY(-3); }, inside,
            [](Scene& s) { s.rows->setY(1); }, [](Scene& s) { s.rows->setX(-2); }};
        ExpectFreshPixelsAlong(gl, kept, fresh, steps, what);
        EXPECT_GT(gl.renderer->keptObjects(), 0)
            << what << ": the last scroll draws from the record";
    }
    GpuFontRegistry::Clear();
}

// Fewer leaves before it than the frame before drew (something before it went) move an
// object's leaves down in the record, with what they keep beside them: the list of
// quads a leaf cut by a rectangle is written afresh from, and the bounds of its quads
// once it has moved. The masked content, cut by its mask's rectangle, moved once
// before and again after, shows what fresh drawings show.
TEST(RendererKeep, WhatMovesDownInTheRecordMovesAgainWithItsOwnQuads) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const KeepingPixels keeping;  // for a new renderer every frame
    // An object that drew quads gives its place to one that draws none: what follows
    // keeps its records' places, and has fewer leaves before it.
    const auto emptied = [](GpuGroup& group, int at) {
        group.removeChildAt(at);
        group.addChildAt(std::make_shared<GpuGroup>(), at);
    };
    const std::vector<std::pair<const char*, std::function<void(Scene&)>>> befores = {
        {"a photo gives its place to an empty group",
         [emptied](Scene& s) { emptied(*s.cards[0], 1); }},
        {"a label gives its place to an empty group",
         [emptied](Scene& s) { emptied(*s.cards[2], 2); }},
        {"the background gives its place to an empty group",
         [emptied](Scene& s) { emptied(*s.root, 0); }},
    };
    for (const auto& [what, before] : befores) {
        Scene kept = Build("kept");
        Scene fresh = Build("fresh");
        const std::vector<std::function<void(Scene&)>> steps = {
            [](Scene&) {},
            [](Scene& s) { s.maskedContent->setY(-1); },
            [](Scene&) {},
            before,
            [](Scene& s) { s.maskedContent->setY(-6); },
            [](Scene& s) { s.maskedContent->setY(-2); }};
        ExpectFreshPixelsAlong(gl, kept, fresh, steps, what);
        EXPECT_GT(gl.renderer->keptObjects(), 0) << what << ": the last move draws from the record";
    }
    GpuFontRegistry::Clear();
}

// What an object first drew turned is drawn again upright, when what is around it
// turns back, from the places of its quads kept as they were written: a card that
// opens turned and turns back, and the rows that hold it moving after, show what fresh
// drawings show.
TEST(RendererKeep, ACardFirstDrawnTurnedThatTurnsBackShowsWhatFreshDrawingsShow) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const KeepingPixels keeping;  // for a new renderer every frame
    Scene kept = Build("kept");
    Scene fresh = Build("fresh");
    const std::vector<std::function<void(Scene&)>> steps = {
        [](Scene& s) { s.cards[1]->setRotation(0.3); }, [](Scene&) {},
        [](Scene& s) { s.cards[1]->setRotation(0); },   [](Scene& s) { s.rows->setY(-3); },
        [](Scene& s) { s.cards[1]->setScaleX(1.5); },   [](Scene& s) { s.rows->setY(2); }};
    ExpectFreshPixelsAlong(gl, kept, fresh, steps);
    EXPECT_GT(gl.renderer->keptObjects(), 0) << "the last move draws from the record";
    GpuFontRegistry::Clear();
}

// What most objects do not have, a world that turns or mirrors and an alpha other than
// one, the record keeps apart from the rest: cards first drawn so, then drawn again from
// the record as what holds them moves and fades, show what fresh drawings show.
TEST(RendererKeep, CardsFirstDrawnTurnedMirroredOrFadedShowWhatFreshDrawingsShowAsTheyMove) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const KeepingPixels keeping;  // for a new renderer every frame
    Scene kept = Build("kept");
    Scene fresh = Build("fresh");
    const std::vector<std::function<void(Scene&)>> steps = {
        [](Scene& s) {
            s.cards[0]->setRotation(0.3);
            s.cards[1]->setScaleX(-1);  // a mirror: its matrix holds a zero of its own sign
            s.cards[1]->setX(36);
            s.cards[2]->setAlpha(0.6);
            s.rows->setAlpha(0.7);
        },
        // What the rows hold comes back to full alpha as they move.
        [](Scene& s) {
            s.rows->setAlpha(1);
            s.rows->setY(-3);
        },
        [](Scene& s) { s.rows->setAlpha(0.5); }, [](Scene& s) { s.rows->setX(5); },
        [](Scene& s) { s.root->setAlpha(0.8); },
        [](Scene& s) {
            s.rows->setAlpha(1);
            s.rows->setY(1);
        },
        [](Scene& s) { s.cards[0]->setRotation(0); }, [](Scene& s) { s.rows->setY(-2); }};
    EXPECT_GE(ExpectFreshPixelsAlong(gl, kept, fresh, steps), 5)
        << "what moves and fades is drawn from the record";
    GpuFontRegistry::Clear();
}

TEST(RendererKeep, ASmallScreenAfterALargeOneAndTheLargeOneAgainShowWhatFreshDrawingsShow) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const KeepingPixels keeping;  // for a new renderer every frame
    // The large screen's places fill the renderer's store; the small screen's frames
    // after it make the renderer pack the store, and those after that draw from what
    // was packed.
    const auto large = [](const std::string& tag) {
        Scene s = Build(tag);
        auto text =
            std::make_shared<GpuTextLabel>(kW, kH, std::string(6000, 'A'), s.font, 6, 0xFF8000);
        s.root->addChild(text);
        return s;
    };
    Scene big = large("big");
    Scene bigFresh = large("big-fresh");
    Scene small = Build("small");
    Scene smallFresh = Build("small-fresh");
    const std::vector<std::pair<Scene*, Scene*>> screens = {
        {&big, &bigFresh},     {&small, &smallFresh}, {&small, &smallFresh},
        {&small, &smallFresh}, {&small, &smallFresh}, {&big, &bigFresh}};
    for (std::size_t step = 0; step < screens.size(); ++step) {
        auto [kept, fresh] = screens[step];
        kept->rows->setY(static_cast<double>(step));
        fresh->rows->setY(static_cast<double>(step));
        const auto got = Frame(*gl.renderer, gl, *kept->root);
        const auto want = FreshFrame(gl, *fresh->root);
        EXPECT_EQ(got, want) << "step " << step << ": " << FirstDifference(got, want);
        if (step == 4) {
            EXPECT_GT(gl.renderer->keptObjects(), 0) << "the small screen scrolls";
        }
    }
    GpuFontRegistry::Clear();
}

}  // namespace

namespace {

// Changes, without changing what they show, the objects drawn that show a view of the
// source.
void TouchUsers(GpuNode& node, const GpuTextureSource* source) {
    if (!node.visible()) return;
    if (auto* picture = dynamic_cast<GpuPicture*>(&node)) {
        if (picture->texture() && picture->texture()->source().get() == source)
            picture->setTexture(picture->texture());
    }
    if (auto* frame = dynamic_cast<GpuNineSlice*>(&node)) {
        if (frame->texture()->source().get() == source) frame->setGrid(frame->grid());
    }
    if (auto* group = dynamic_cast<GpuGroup*>(&node))
        for (const auto& child : group->children()) TouchUsers(*child, source);
}

// How many objects of the tree the frame after `apply` visits (those not drawn again
// from the record of the frame before), of how many it draws.
struct Visits {
    int visited = 0, all = 0;
};
Visits VisitedAfter(HeadlessGl& gl, Scene& s, const std::function<void(Scene&)>& apply) {
    Frame(*gl.renderer, gl, *s.root);
    Frame(*gl.renderer, gl, *s.root);
    const int all = gl.renderer->keptObjects();  // the frame shown again, every object kept
    apply(s);
    Frame(*gl.renderer, gl, *s.root);
    return Visits{all - gl.renderer->keptObjects(), all};
}

struct Release {
    const char* what;
    // The view released: its source's pictures are what it touches.
    std::function<TexturePtr(Scene&)> texture;
};

void PrintTo(const Release& release, std::ostream* out) {
    *out << release.what;
}

class RendererRelease : public testing::TestWithParam<Release> {};

// A release touches the objects that draw with the texture's source, as a change of
// theirs would, and only those; the frame shows what a fresh drawing shows.
TEST_P(RendererRelease, VisitsOnlyWhatDrawsWithTheTexture) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const auto withOwn = [](Scene& s) {
        Pic(*s.cards[1], GpuTexture::FromBitmap(GpuBitmap(3, 3)), 5, 5)->setScaleX(2);
    };
    const auto release = [this](Scene& s) { GetParam().texture(s)->release(); };
    // What a release of that texture touches, changed instead.
    const auto touch = [this](Scene& s) {
        TouchUsers(*s.root, GetParam().texture(s)->source().get());
    };

    Scene released = Build("released");
    withOwn(released);
    const Visits visits = VisitedAfter(gl, released, release);
    const auto got = gl.surface->readPixels();
    Scene touched = Build("touched");
    withOwn(touched);
    EXPECT_EQ(visits.visited, VisitedAfter(gl, touched, touch).visited) << GetParam().what;
    EXPECT_LT(visits.visited, visits.all) << GetParam().what;

    Scene fresh = Build("fresh");
    withOwn(fresh);
    release(fresh);
    const auto want = FreshFrame(gl, *fresh.root);
    EXPECT_EQ(got, want) << GetParam().what << ": " << FirstDifference(got, want);
    GpuFontRegistry::Clear();
}

std::shared_ptr<GpuTexture> LastPicturesTexture(Scene& s) {
    const auto& children = s.cards[1]->children();
    return static_cast<GpuPicture&>(*children.back()).texture();
}

// How many objects an object holds that are drawn, all the way down.
int Inside(const GpuNode& node) {
    const auto* group = dynamic_cast<const GpuGroup*>(&node);
    if (!group) return 0;
    int n = 0;
    for (const auto& child : group->children())
        if (child->visible()) n += 1 + Inside(*child);
    return n;
}

// An object going from the picture leaves what is drawn after it to be drawn again
// from the record: those around it are visited as for a move of it, and the frame
// after keeps every object; when it shows again only it and what it holds are drawn
// afresh besides.
TEST(RendererKeep, AnObjectHiddenKeepsWhatFollowsItDrawnFromTheRecord) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    struct Going {
        const char* what;
        std::function<GpuNode&(Scene&)> object;
        std::function<void(GpuNode&)> hide, show;
    };
    const auto hide = [](GpuNode& n) { n.setVisible(false); };
    const auto show = [](GpuNode& n) { n.setVisible(true); };
    const std::vector<Going> cases = {
        {"a badge hides", [](Scene& s) -> GpuNode& { return *s.badges[0]; }, hide, show},
        {"a card hides", [](Scene& s) -> GpuNode& { return *s.cards[0]; }, hide, show},
        {"a card fades out", [](Scene& s) -> GpuNode& { return *s.cards[1]; },
         [](GpuNode& n) { n.setAlpha(0); }, [](GpuNode& n) { n.setAlpha(1); }},
        {"the masked content hides", [](Scene& s) -> GpuNode& { return *s.maskedContent; }, hide,
         show},
    };
    for (const Going& c : cases) {
        Scene moved = Build("moved");
        const Visits move = VisitedAfter(gl, moved, [&](Scene& s) {
            GpuNode& n = c.object(s);
            n.setX(n.x() + 1);
        });
        Scene hidden = Build("hidden");
        const Visits hiding = VisitedAfter(gl, hidden, [&](Scene& s) { c.hide(c.object(s)); });
        // Itself no longer drawn, it is not visited either.
        EXPECT_EQ(hiding.visited, move.visited - 1) << c.what;
        Frame(*gl.renderer, gl, *hidden.root);
        EXPECT_EQ(gl.renderer->keptObjects(), hiding.all) << c.what << ": the frame after";
        c.show(c.object(hidden));
        const auto shown = Frame(*gl.renderer, gl, *hidden.root);
        // It is drawn afresh, with all it holds.
        EXPECT_EQ(hiding.all - gl.renderer->keptObjects(), move.visited + Inside(c.object(hidden)))
            << c.what << ": showing again";
        Scene fresh = Build("fresh");
        const auto want = FreshFrame(gl, *fresh.root);
        EXPECT_EQ(shown, want) << c.what << ": " << FirstDifference(shown, want);
    }
    GpuFontRegistry::Clear();
}

// A picture whose texture is released keeps its place, as a hidden one does: given a
// texture again, it is drawn into that place and what is drawn after it is still drawn
// from the record (the frame visits what a change of its texture visits). Each frame
// shows what a fresh drawing shows, also where a card moves onto another as the
// texture comes back.
TEST(RendererKeep, APictureGivenATextureAgainAfterAReleaseKeepsWhatFollowsDrawnFromTheRecord) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const auto fresh = [&](const std::function<void(Scene&)>& change) {
        Scene s = Build("fresh");
        change(s);
        return FreshFrame(gl, *s.root);
    };
    // The photos of the first, the middle and the last card.
    for (const int photo : {0, 1, 2}) {
        for (const bool moving : {false, true}) {
            const std::string what =
                "photo " + std::to_string(photo) + (moving ? ", a card moving" : "");
            const auto giveAgain = [&](Scene& s) {
                s.photos[photo]->setTexture(Own(0x406080));
                if (moving) s.cards[2]->setPosition(12, 6);
            };
            Scene changed = Build("changed");
            changed.photos[photo]->setTexture(Own(0x806040));
            const Visits change = VisitedAfter(gl, changed, giveAgain);

            Scene kept = Build("kept");
            kept.photos[photo]->setTexture(Own(0x806040));
            const Visits release =
                VisitedAfter(gl, kept, [&](Scene& s) { s.photos[photo]->texture()->release(); });
            const auto released = gl.surface->readPixels();
            if (!moving) {
                EXPECT_EQ(release.visited, change.visited) << what << ": the release";
            }
            giveAgain(kept);
            const auto given = Frame(*gl.renderer, gl, *kept.root);
            EXPECT_EQ(release.all - gl.renderer->keptObjects(), change.visited)
                << what << ": given a texture again";

            const auto wantReleased = fresh([&](Scene& s) {
                s.photos[photo]->setTexture(Own(0x806040));
                s.photos[photo]->texture()->release();
            });
            EXPECT_EQ(released, wantReleased)
                << what << ", released: " << FirstDifference(released, wantReleased);
            const auto wantGiven = fresh(giveAgain);
            EXPECT_EQ(given, wantGiven)
                << what << ", given again: " << FirstDifference(given, wantGiven);
        }
    }
    GpuFontRegistry::Clear();
}

INSTANTIATE_TEST_SUITE_P(Releases, RendererRelease,
                         testing::Values(Release{"a picture's own texture", LastPicturesTexture},
                                         Release{"a region of an atlas",
                                                 [](Scene& s) { return s.photos[1]->texture(); }},
                                         Release{"a whole atlas",
                                                 [](Scene& s) { return s.atlasA; }}),
                         [](const testing::TestParamInfo<Release>& info) {
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
