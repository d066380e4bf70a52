/*
 * Makes the benchmark's screen from computed pixels and fixed layout numbers, so that each build
 * gives the same tree. The constructor makes the atlases and the font once, and build() then lays
 * a tree over them, as often as wanted. Objects are added in the order they are to be painted, and
 * the background is topped up at the end to reach the fixed object count. The root handed to
 * build() must be empty, since what it already held would be counted too. A later build replaces
 * the row, counter and photo handles of the one before.
 */
#include "BenchScreen.h"

#include <stdexcept>
#include <string>

#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuTextLabel.h"

using namespace tulvane::platform::gpu;

namespace {

// The values are indices into atlases_, so they must follow the order in which the constructor
// fills it.
enum Atlas { kPanels = 0, kIcons = 1, kButtons = 2, kPhotos = 3 };
constexpr int kAtlasSize = 512, kCell = 64;
const char* const kFont = "BenchSans16";

using TexturePtr = std::shared_ptr<GpuTexture>;

// The seed shifts the colour, so the four atlases differ. At x 10, y 3, seed 1 the colour is 70 +
// 39 + 0x404040 = 0x4040AD and the alpha 128 + (10 ^ 3) = 137. Alpha stays within 128 to 255, so
// no pixel is fully clear.
GpuBitmap AtlasImage(int seed) {
    GpuBitmap b(kAtlasSize, kAtlasSize);
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x)
            b.setPixel(x, y,
                       static_cast<std::uint32_t>((x * 7 + y * 13 + seed * 0x404040) & 0xFFFFFF),
                       static_cast<std::uint8_t>(128 + ((x ^ y) & 127)));
    return b;
}

// Printable ASCII in 16 columns of 16x20 cells, glyphs 10x16, at size 16.
std::string FontXml() {
    std::string xml =
        R"(<font><info face="BenchSans" size="16"/><common lineHeight="20" base="16"/><chars>)";
    // 'A' is 65, so i is 33: column 1, row 2, at x 16, y 40. The space has no width, but still
    // advances by 9.
    for (int c = 32; c < 127; ++c) {
        const int i = c - 32;
        xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string(i % 16 * 16) +
               "\" y=\"" + std::to_string(i / 16 * 20) + "\" width=\"" +
               std::to_string(c == 32 ? 0 : 10) + "\" height=\"16\" xoffset=\"0\" yoffset=\"2\"" +
               " xadvance=\"9\"/>";
    }
    return xml + "</chars></font>";
}

std::shared_ptr<GpuGroup> Group(GpuGroup& parent, double x, double y) {
    auto g = std::make_shared<GpuGroup>();
    g->setPosition(x, y);
    parent.addChild(g);
    return g;
}

// The size is reached by scaling: a 64 pixel cell asked to be 90 wide gets a scale of 1.40625. The
// texture's sides must not be zero.
std::shared_ptr<GpuPicture> Pic(GpuGroup& parent, const TexturePtr& t, double x, double y, double w,
                                double h) {
    auto p = std::make_shared<GpuPicture>(t);
    p->setPosition(x, y);
    p->setScaleX(w / t->width());
    p->setScaleY(h / t->height());
    parent.addChild(p);
    return p;
}

// The inner rectangle leaves a border of 16 pixels on each side of a 64 pixel cell. The size is
// set, not scaled to, so that the corners are not stretched.
void Slice(GpuGroup& parent, const TexturePtr& t, double x, double y, double w, double h) {
    auto s = std::make_shared<GpuNineSlice>(t, GpuRect{16, 16, 32, 32});
    s->setPosition(x, y);
    s->setSize(w, h);
    parent.addChild(s);
}

std::shared_ptr<GpuTextLabel> Label(GpuGroup& parent, const std::string& text, double x, double y,
                                    double w, double size,
                                    GpuTextLabel::HAlign align = GpuTextLabel::HAlign::Left) {
    // The box is one line high: 1.25 is the font's line height over its size, 20 / 16.
    auto l = std::make_shared<GpuTextLabel>(w, size * 1.25, text, kFont, size, 0x402030);
    l->setHAlign(align);
    l->setWrap(false);
    l->setPosition(x, y);
    parent.addChild(l);
    return l;
}

// A group adds nothing itself, so an empty one counts as 0. Visibility is not looked at: a hidden
// child counts like a shown one.
int Leaves(const GpuNode& node) {
    const auto* g = dynamic_cast<const GpuGroup*>(&node);
    if (!g) return 1;
    int n = 0;
    for (const auto& c : g->children()) n += Leaves(*c);
    return n;
}

}  // namespace

BenchScreen::BenchScreen() {
    for (int a = 0; a < 4; ++a) atlases_.push_back(GpuTexture::FromBitmap(AtlasImage(a)));
    // Sixteen columns of 16 fill the page's width, and the 95 glyphs take six rows of 20, 120 of
    // its 128 pixels.
    GpuBitmap page(256, 128);
    page.fill(0xFFFFFF, 255);
    std::string error;
    font_ = GpuBitmapFont::Parse(FontXml(), GpuTexture::FromBitmap(std::move(page)), error);
    if (!font_) throw std::runtime_error("bench font: " + error);
}

// Indices wrap at 64, the cells of one atlas. Index 20 is column 4, row 2, so its region starts at
// 256, 128.
BenchScreen::TexturePtr BenchScreen::cell(int atlas, int index) const {
    const int i = index % 64;
    return GpuTexture::Region(atlases_[static_cast<std::size_t>(atlas)],
                              GpuRect{double(i % 8 * kCell), double(i / 8 * kCell), kCell, kCell});
}

void BenchScreen::build(GpuRoot& root) {
    // Labels carry the font's name, so it is registered before they are made.
    GpuFontRegistry::Register(kFont, font_);
    root.resize(WIDTH, HEIGHT);
    root.setClearColor(0xF0E8E0);
    const auto frame = cell(kPanels, 1), white = cell(kPanels, 2), bar = cell(kPanels, 3);
    const auto pill = cell(kPanels, 4), fill = cell(kPanels, 5), line = cell(kPanels, 6);

    auto background = Group(root, 0, 0);
    Pic(*background, cell(kPanels, 0), 0, 0, WIDTH, HEIGHT);

    // The HUD.
    auto hud = Group(root, 0, 0);
    Slice(*hud, frame, 0, 0, WIDTH, 110);
    auto portrait = Group(*hud, 12, 10);
    Pic(*portrait, cell(kPhotos, 60), 0, 0, 90, 90);
    auto round = Pic(*portrait, cell(kIcons, 0), 0, 0, 90, 90);
    round->setVisible(false);
    portrait->setMask(round);
    Pic(*hud, cell(kIcons, 1), 8, 6, 98, 98);
    Pic(*hud, cell(kIcons, 2), 78, 70, 36, 36);
    Label(*hud, "12", 78, 80, 36, 14, GpuTextLabel::HAlign::Center);
    Label(*hud, "Amelia Rose", 115, 12, 200, 16);
    auto fame = Group(*hud, 115, 40);
    Slice(*fame, bar, 0, 0, 200, 24);
    Slice(*fame, fill, 0, 0, 130, 24);
    Pic(*fame, cell(kIcons, 3), -8, -6, 36, 36);
    Label(*fame, "Fame 1,234 / 5,000", 30, 4, 170, 12);
    for (int i = 0; i < 3; ++i) {
        auto money = Group(*hud, 330 + i * 100, 12);
        Slice(*money, pill, 0, 0, 98, 34);
        Pic(*money, cell(kIcons, 4 + i), 2, 3, 28, 28);
        auto amount = Label(*money, i == 0 ? "12,450" : i == 1 ? "380" : "7", 30, 10, 40, 12);
        // Kept because the benchmark counts this amount up between frames.
        if (i == 0) counter_ = amount;
        Pic(*money, cell(kButtons, 0), 74, 5, 24, 24);
        Pic(*money, cell(kIcons, 7), 79, 10, 14, 14);
    }
    for (int i = 0; i < 2; ++i) {
        auto button = Group(*hud, 540 + i * 50, 60);
        Pic(*button, cell(kButtons, 1), 0, 0, 44, 44);
        Pic(*button, cell(kIcons, 8 + i), 8, 8, 28, 28);
        if (i == 0) {
            Pic(*button, cell(kButtons, 2), 30, -6, 18, 18);
            Label(*button, "3", 30, -4, 18, 11, GpuTextLabel::HAlign::Center);
        }
    }

    // Category tabs, the third one chosen.
    auto tabs = Group(root, 0, 120);
    Slice(*tabs, bar, 0, 0, WIDTH, 64);
    const char* const kCategories[7] = {"Cakes", "Dresses", "Venues", "Flowers",
                                        "Cards", "Music",   "Rings"};
    for (int i = 0; i < 7; ++i) {
        auto tab = Group(*tabs, 8 + i * 90, 4);
        Slice(*tab, cell(kButtons, 3), 0, 0, 84, 56);
        Pic(*tab, cell(kIcons, 10 + i), 26, 4, 32, 32);
        Label(*tab, kCategories[i], 0, 38, 84, 11, GpuTextLabel::HAlign::Center);
    }
    // Frames the tab at index 2, two pixels beyond it on each side: x is 8 + 180 - 2 = 186. It is
    // added after the tabs, to lie over them.
    Pic(*tabs, cell(kButtons, 4), 8 + 2 * 90 - 2, 2, 88, 60);

    // The product grid, scrolled, cut to its viewport.
    auto list = Group(root, 0, 190);
    auto viewport = Pic(*list, white, 0, 0, WIDTH, 680);
    viewport->setVisible(false);
    list->setMask(viewport);
    // The rows have a group of their own beside the mask, so that scrolling moves the cards and
    // leaves the viewport in place. Ten rows of 156 make 1560, which is 880 more than the
    // viewport: the travel the benchmark scrolls through.
    auto rows = Group(*list, 0, -60);
    rows_ = rows;
    // Without this, a second build would leave the earlier screen's photos in the list.
    firstRowPhotos_.clear();
    const char* const kTags[4] = {"silk", "spring", "white", "lace"};
    for (int c = 0; c < 50; ++c) {
        // Five cards to a row: card 7 is in column 2, row 1, at x 258, y 156.
        auto card = Group(*rows, 6 + c % 5 * 126, c / 5 * 156);
        Pic(*card, cell(kPanels, 7), 2, 3, 124, 150);
        Slice(*card, frame, 0, 0, 124, 150);
        Pic(*card, cell(kPanels, 8), 6, 6, 112, 70);
        auto photo = Pic(*card, cell(kPhotos, c), 10, 10, 104, 62);
        if (c < 5) firstRowPhotos_.push_back(photo);
        Pic(*card, cell(kPhotos, 50 + c % 8), 96, 56, 22, 22);
        auto info = Group(*card, 6, 78);
        Label(*info, "Lace gown " + std::to_string(c + 1), 0, 0, 112, 11);
        Label(*info, "Bella Bridal", 0, 13, 112, 9);
        Label(*info, "$1,250", 0, 25, 50, 11);
        Label(*info, "$1,500", 54, 27, 40, 9);
        // Added after the old price, so that it is painted across it.
        Pic(*info, line, 54, 32, 34, 2);
        auto hearts = Group(*card, 6, 118);
        for (int h = 0; h < 5; ++h) Pic(*hearts, cell(kIcons, h < 3 ? 20 : 21), h * 13, 0, 12, 12);
        auto chips = Group(*card, 6, 136);
        for (int t = 0; t < 3; ++t) {
            Slice(*chips, cell(kButtons, 5), t * 38, 0, 36, 12);
            // The tags rotate from card to card: card 3 shows lace, silk, spring.
            Label(*chips, kTags[(c + t) % 4], t * 38, 1, 36, 8, GpuTextLabel::HAlign::Center);
        }
        Pic(*card, cell(kButtons, 6), 92, 2, 28, 28);
        Label(*card, "-20%", 92, 11, 28, 8, GpuTextLabel::HAlign::Center);
        Pic(*card, cell(kButtons, 7), -3, -3, 34, 34);
        Pic(*card, cell(kIcons, 22), 100, 80, 16, 16);
        auto buy = Group(*card, 80, 116);
        Slice(*buy, cell(kButtons, 8), 0, 0, 38, 18);
        Pic(*buy, cell(kIcons, 23), 3, 3, 12, 12);
        Label(*buy, "120", 16, 4, 20, 9);
    }

    // The tab bar.
    auto tabBar = Group(root, 0, 880);
    Slice(*tabBar, frame, 0, 0, WIDTH, 80);
    const char* const kScreens[5] = {"Map", "Clients", "Planner", "Rewards", "Friends"};
    for (int i = 0; i < 5; ++i) {
        auto tab = Group(*tabBar, 8 + i * 126, 5);
        Slice(*tab, cell(kButtons, 9), 0, 0, 118, 70);
        Pic(*tab, cell(kIcons, 30 + i), 39, 4, 40, 40);
        Label(*tab, kScreens[i], 0, 48, 118, 13, GpuTextLabel::HAlign::Center);
        Pic(*tab, cell(kButtons, 2), 92, -4, 22, 22);
        Label(*tab, std::to_string(i + 1), 92, -1, 22, 12, GpuTextLabel::HAlign::Center);
    }

    // Ornaments on the background, as many as make the count.
    const int ornaments = OBJECTS - Leaves(root);
    // If the layout alone exceeds the count, this number is negative, no ornament is made, and the
    // check at the end throws.
    for (int i = 0; i < ornaments; ++i) {
        auto o = std::make_shared<GpuPicture>(cell(kPanels, 10 + i % 6));
        // Even ones go down the left edge and odd ones down the right, so number 3 is at 570, 260.
        // Unscaled, 64 wide, they keep 6 pixels from either edge.
        o->setPosition(i % 2 ? WIDTH - 70 : 6, 190 + i / 2 * 70);
        // The background is the root's first child, so ornaments made last still lie beneath the
        // rest of the screen.
        background->addChild(o);
    }
    if (Leaves(root) != OBJECTS) throw std::logic_error("bench screen: wrong object count");
}
