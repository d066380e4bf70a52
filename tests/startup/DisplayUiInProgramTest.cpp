/*
 * Shows a dialog of the older UI framework over the running game and compares the program's
 * surface, pixel by pixel, with a picture painted separately with cairo. The dialog's clips are
 * built in code, and both pictures take their geometry and colours from the same constants. The
 * order matters: the boot finishes, the splash leaves, the GPU screens are hidden, and the manager
 * gets its root before a dialog is shown. Taps then check the box, hit the dimmer and close the
 * dialog, and a frame is drawn before each comparison. Without a headless surface the test is
 * skipped.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/graphics/ui/DialogComponent.h"
#include "framework/graphics/ui/UiManager.h"
#include "framework/widget/Button.h"
#include "framework/widget/CheckBox.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/TextBox.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"
#include "platform/runtime/PngCodec.h"
#include "support/GameDriver.h"
#include "ui/GameUiManager.h"

using namespace tulvane;
using platform::display::TimelineClip;
using tulvane::testing::GameDriver;

namespace {

// The older UI framework inside the whole program: nothing in the game sets its manager
// up, so the test does it as a program of its own would, on the display stage that the
// program draws above its GPU stage. Frames are the surface the program's loop draws.
class ProgramUiManager : public UiManager {
    TULVANE_SINGLETON(ProgramUiManager, UiManager)

public:
    explicit ProgramUiManager(Token token) : UiManager(token) {}
    static ProgramUiManager& Get() { return Singleton::Get<ProgramUiManager>(); }
    void setupOnStage() {
        auto root = std::make_shared<platform::display::DisplaySprite>();
        // The root goes onto the stage first and is then handed to the manager, whose dialogs are
        // drawn beneath it in the tree.
        platform::display::DisplayStage::Get().addChild(root);
        innerSetup(root, 5, 1);
    }
};

// The panel is centred on the 640 x 960 stage: (640 - 300) / 2 = 170 and (960 - 200) / 2 = 380.
// The dialog, the expected picture, the label mask and the taps all use these values, so a change
// here moves them together.
constexpr double kPanelX = 170, kPanelY = 380, kPanelW = 300, kPanelH = 200;
constexpr std::uint32_t kPanel = 0xF0E0C0, kOff = 0xDDDDDD, kOn = 0x33AA66, kClose = 0xCC3333;

std::shared_ptr<platform::display::VectorShape> Fill(double w, double h, std::uint32_t rgb) {
    auto shape = std::make_shared<platform::display::VectorShape>();
    shape->graphics().beginFill(rgb, 1);
    shape->graphics().drawRect(0, 0, w, h);
    shape->graphics().endFill();
    return shape;
}

// A clip with one labelled frame per (label, colour), each a w x h box, and the kept
// objects above it on every frame.
std::shared_ptr<TimelineClip> Framed(
    const std::vector<std::pair<std::string, std::uint32_t>>& frames, double w, double h,
    const std::vector<std::shared_ptr<platform::display::DisplayNode>>& kept = {}) {
    auto clip = std::make_shared<TimelineClip>();
    std::vector<TimelineClip::Frame> built;
    std::vector<platform::display::TimelineLabel> labels;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The coloured box is the first entry of the frame, so the kept objects lie above it.
        TimelineClip::Frame frame{{Fill(w, h, frames[i].second), {}, 1}};
        // The matrix is read at this moment, so a kept object must have its position set before it
        // is passed in. The same node is shared by all the frames and stays one object whichever
        // frame is shown.
        for (const auto& node : kept) frame.push_back({node, node->matrix(), 1});
        built.push_back(std::move(frame));
        // Frame numbers start at 1, so the entry at index 0 gets number 1. An empty label adds no
        // entry, as with the panel's single frame.
        if (!frames[i].first.empty()) labels.push_back({frames[i].first, static_cast<int>(i) + 1});
    }
    clip->setFrames(std::move(built));
    clip->setLabels(std::move(labels));
    // Stopped, the clip keeps its frame until something sends it to another one; running on, it
    // would cycle through the states by itself.
    clip->stop();
    return clip;
}

// A sound dialog: a check box "Music" and a close button on a panel.
class SoundDialog : public DialogComponent {
public:
    // Panel() is static because it runs before the base class exists. Child() needs the base's
    // clip and can be used only from the body on.
    SoundDialog() : DialogComponent(Panel()) {
        // Ownership passes to the dialog, and music only points at the component so that the test
        // can read its state.
        music = &addComponent(std::make_unique<CheckBox>(Child("cbMusic"), std::string("Music")),
                              std::string("music"));
        addCloseButton(Child("btnClose"));
        // A tap beside the panel is only counted and does not close the dialog, so the test can go
        // on to use the close button.
        setClickAway(Callback([this] { ++clickedAway; }));
    }
    CheckBox* music = nullptr;
    int clickedAway = 0;

private:
    // The cast is unchecked: the name must belong to a TimelineClip, and it has to match a name
    // set in Panel().
    ClipPtr Child(const std::string& name) const {
        return std::static_pointer_cast<TimelineClip>(clip()->childByName(name));
    }
    static ClipPtr Panel() {
        auto label = std::make_shared<platform::display::TextBox>();
        label->setName("text");
        label->setPosition(4, 4);
        label->setWidth(72);
        label->setHeight(22);
        // The label covers most of the check box, from 4 to 76 across and 4 to 26 down. The test
        // taps the box at 30, 10, inside that area, so the label must not take the pointer for
        // itself.
        label->setMouseEnabled(false);
        std::vector<std::pair<std::string, std::uint32_t>> states;
        // This gives six frames, from up_unchecked to down_checked. The colour depends only on the
        // checked part, so the pointer's state cannot alter the compared picture.
        for (const char* s : {"up", "over", "down"}) {
            states.push_back({std::string(s) + "_unchecked", kOff});
            states.push_back({std::string(s) + "_checked", kOn});
        }
        auto box = Framed(states, 80, 30, {label});
        box->setName("cbMusic");
        box->setPosition(20, 20);
        auto close = Framed({{"up", kClose}, {"over", kClose}, {"down", kClose}}, 30, 30);
        close->setName("btnClose");
        close->setPosition(kPanelW - 40, 10);
        auto panel = Framed({{"", kPanel}}, kPanelW, kPanelH, {box, close});
        panel->setPosition(kPanelX, kPanelY);
        return panel;
    }
};

// The picture the program should show: its white stage, the dimmer and the dialog.
std::vector<std::uint8_t> Expected(bool dialog, std::uint32_t boxColour) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960);
    cairo_t* cr = cairo_create(surface);
    const auto box = [&](double x, double y, double w, double h, std::uint32_t rgb, double a) {
        cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                              (rgb & 0xFF) / 255.0, a);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    // The paint order follows the stage: white, then the half-transparent black, then the dialog,
    // which is therefore not dimmed. Without a dialog the box colour is not used.
    box(0, 0, 640, 960, 0xFFFFFF, 1);
    if (dialog) {
        box(0, 0, 640, 960, 0, 0.5);
        box(kPanelX, kPanelY, kPanelW, kPanelH, kPanel, 1);
        box(kPanelX + 20, kPanelY + 20, 80, 30, boxColour, 1);
        box(kPanelX + kPanelW - 40, kPanelY + 10, 30, 30, kClose, 1);
    }
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    std::vector<std::uint8_t> rgba;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so the step from row to row is the stride and not 640 * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x) {
            const auto* p = data + y * stride + x * 4;  // opaque: B, G, R, A in memory
            rgba.insert(rgba.end(), {p[2], p[1], p[0], 255});
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return rgba;
}

// Pixels that differ by more than 2 in a colour channel, outside the label's box (the
// label's glyphs are the display list's own text, tested on their own).
int Differences(const std::vector<std::uint8_t>& drawn, const std::vector<std::uint8_t>& expected,
                const std::string& name) {
    // Pictures of different sizes give -1, which fails the callers' comparison with 0 and avoids
    // reading past the shorter one.
    if (drawn.size() != expected.size()) return -1;
    int bad = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x) {
            // The mask is the label's box on the stage: 170 + 20 + 4 = 194 up to 266 across, and
            // 404 up to 426 down. It is left out in every comparison, also when no dialog is
            // shown.
            if (x >= kPanelX + 24 && x < kPanelX + 96 && y >= kPanelY + 24 && y < kPanelY + 46)
                continue;
            const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(drawn[i + c]) - int(expected[i + c])) > 2) {
                    ++bad;
                    // A pixel counts once, however many of its channels differ.
                    break;
                }
        }
    // Both pictures are written only on a mismatch, under the name of the step, so that they can
    // be laid side by side.
    if (bad > 0) {
        std::string error;
        const auto dir = std::filesystem::temp_directory_path();
        platform::PngCodec::WriteFile((dir / ("program-ui-" + name + ".png")).string(), 640, 960,
                                      drawn, error);
        platform::PngCodec::WriteFile((dir / ("program-ui-" + name + "-expected.png")).string(),
                                      640, 960, expected, error);
    }
    return bad;
}

TEST(DisplayUiInProgram, ADialogOverTheRunningGameAnswersThePointerAndLeavesTheStageAsItWas) {
    GameDriver::Options options;
    options.graphics = true;
    GameDriver game(options);
    if (!game.surface()) GTEST_SKIP() << "no headless OpenGL ES 2: " << game.graphicsError();
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    auto& displayStage = platform::display::DisplayStage::Get();
    ASSERT_TRUE(game.runUntil([&] { return !displayStage.showsAnything(); }))
        << "the splash leaves the display stage";
    // The GPU stage's screens out of the way: the picture is the white stage and what
    // the display list draws over it.
    GameUiManager::Get().container()->setVisible(false);
    game.frames(1);
    // This is the baseline. If the bare stage did not match already, the later differences could
    // not be put down to the dialog, so the test stops.
    ASSERT_EQ(Differences(game.surface()->readPixels(), Expected(false, 0), "before"), 0);

    ProgramUiManager::Get().setupOnStage();
    std::vector<std::string> modes;
    UiManager::Get().addDialogModeOnCallback(Callback([&] { modes.push_back("on"); }));
    UiManager::Get().addDialogModeOffCallback(Callback([&] { modes.push_back("off"); }));
    SoundDialog& dialog = UiManager::Get().show<SoundDialog>(3);
    // No frame has run yet, so the callback must have fired inside show().
    EXPECT_EQ(modes, std::vector<std::string>{"on"});
    game.frames(1);
    EXPECT_EQ(Differences(game.surface()->readPixels(), Expected(true, kOff), "shown"), 0);

    game.tap(kPanelX + 50, kPanelY + 30);
    EXPECT_TRUE(dialog.music->checked());
    game.frames(1);
    EXPECT_EQ(Differences(game.surface()->readPixels(), Expected(true, kOn), "checked"), 0);

    game.tap(40, 40);
    EXPECT_EQ(dialog.clickedAway, 1) << "the dimmer takes taps beside the panel";
    // The close button spans 430 to 460 across and 390 to 420 down, so this tap at 445, 405 hits
    // its middle.
    game.tap(kPanelX + kPanelW - 25, kPanelY + 25);
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(modes, (std::vector<std::string>{"on", "off"}));
    game.frames(1);
    EXPECT_EQ(Differences(game.surface()->readPixels(), Expected(false, 0), "closed"), 0);
}

}  // namespace
