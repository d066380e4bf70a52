#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CoreTest.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/graphics/ui/UiManager.h"
#include "framework/sound/SoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/TextBox.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/files/FileStore.h"
#include "support/TempFolder.h"

namespace tulvane::testing {

// The display-list UI manager as a program of its own would set it up: its layers on
// the runtime's display stage.
class StageUiManager : public UiManager {
    TULVANE_SINGLETON(StageUiManager, UiManager)

public:
    explicit StageUiManager(Token token) : UiManager(token) {}
    static StageUiManager& Get() { return Singleton::Get<StageUiManager>(); }

    void setupOnStage(int numLayers, int defaultLayer) {
        auto root = std::make_shared<platform::display::DisplaySprite>();
        platform::display::DisplayStage::Get().addChild(root);
        innerSetup(root, numLayers, defaultLayer);
    }
    void setResizeMode(int mode) { mResizeMode = mode; }
};

// The older UI framework on the fake platform: the stage manager on the fake stage
// (640 x 960), the game loop on the fake frame event, the asset manager reading a
// temporary bundle folder ("bundle:" is the asset path), the sound manager on the fake
// audio device, and (unless a test needs the manager unregistered) a UI manager with
// five layers on the display stage. The pointer is moved through the native stage's
// events, as the host delivers them.
class DisplayUiTest : public CoreTest {
protected:
    static constexpr int kWidth = 640, kHeight = 960;
    static constexpr int kMaxTurns = 500;

    void SetUp() override {
        CoreTest::SetUp();
        Config::IsMobile = false;
        platform::FileStore::Install(&files);
        platform::AudioDevice::Install(&audio);
        SessionData::Get().init(Value::BagOf({{"asset_path", "bundle:"},
                                              {"local_asset_path", "bundle:"},
                                              {"package_asset_path", "asset/"},
                                              {"sessionCode", "session"}}));
        ErrorManager::Get().setDevMode(false);
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        GameLoop::Get().setupAutoUpdate(platform.loop.frame);
        Singleton::Init<AssetManager>();
        if (registerUi) StageUiManager::Get().setupOnStage(5, 1);
    }
    void TearDown() override {
        CoreTest::TearDown();
        Config::ResetForTests();
        platform::AudioDevice::Install(nullptr);
        platform::FileStore::Install(nullptr);
    }

    StageUiManager& ui() { return StageUiManager::Get(); }
    static platform::display::DisplayStage& stage() {
        return platform::display::DisplayStage::Get();
    }

    // The pointer, as the native stage reports it.
    void hover(double x, double y) {
        platform.stage.pointer.emit({0, platform::PointerEvent::Phase::Hover, x, y});
    }
    void press(double x, double y) {
        platform.stage.pointer.emit({0, platform::PointerEvent::Phase::Began, x, y});
    }
    void drag(double x, double y) {
        platform.stage.pointer.emit({0, platform::PointerEvent::Phase::Moved, x, y});
    }
    void release(double x, double y) {
        platform.stage.pointer.emit({0, platform::PointerEvent::Phase::Ended, x, y});
    }
    void tap(double x, double y) {
        press(x, y);
        release(x, y);
    }

    // Sounds told apart by their bytes: a play of `id` shows as its bytes in `played`.
    void registerSound(const std::string& id, const std::string& bytes) {
        SoundManager::Get().registerSound(id, audio.decode(bytes));
    }
    std::vector<std::string> played() const {
        std::vector<std::string> result;
        for (const auto& play : audio.plays()) result.push_back(play->clip().bytes());
        return result;
    }

    // Assertions reported since the test began, by their message.
    bool reported(const std::string& message) const {
        for (const std::string& e : errors)
            if (e.find("Assert Failed: " + message) == 0) return true;
        return false;
    }

    bool registerUi = true;
    TempFolder temp;
    platform::FileStore files{temp / "storage", temp / "bundle", platform.completions};
    platform::FakeAudioDevice audio{platform.completions};
};

// ---- skins made here from shapes and text ----

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    std::uint32_t rgb = 0;
    double alpha = 1;
};

inline std::shared_ptr<platform::display::VectorShape> Shape(const Box& b,
                                                             const std::string& name = "") {
    auto shape = std::make_shared<platform::display::VectorShape>();
    shape->setName(name);
    shape->graphics().beginFill(b.rgb, b.alpha);
    shape->graphics().drawRect(b.x, b.y, b.w, b.h);
    shape->graphics().endFill();
    return shape;
}

inline std::shared_ptr<platform::display::DisplaySprite> SpriteOf(const Box& b,
                                                                  const std::string& name) {
    auto sprite = std::make_shared<platform::display::DisplaySprite>();
    sprite->setName(name);
    sprite->graphics().beginFill(b.rgb, b.alpha);
    sprite->graphics().drawRect(b.x, b.y, b.w, b.h);
    sprite->graphics().endFill();
    return sprite;
}

// A clip with one labelled frame per entry, each showing its box, and the objects in
// `kept` above the box on every frame (the same objects throughout).
inline std::shared_ptr<platform::display::TimelineClip> FramedClip(
    const std::vector<std::pair<std::string, Box>>& frames,
    const std::vector<std::shared_ptr<platform::display::DisplayNode>>& kept = {}) {
    auto clip = std::make_shared<platform::display::TimelineClip>();
    std::vector<platform::display::TimelineClip::Frame> built;
    std::vector<platform::display::TimelineLabel> labels;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        platform::display::TimelineClip::Frame frame;
        frame.push_back({Shape(frames[i].second, "skin"), {}, 1});
        for (const auto& node : kept) frame.push_back({node, node->matrix(), 1});
        built.push_back(std::move(frame));
        if (!frames[i].first.empty()) labels.push_back({frames[i].first, static_cast<int>(i) + 1});
    }
    clip->setFrames(std::move(built));
    clip->setLabels(std::move(labels));
    clip->stop();
    return clip;
}

inline std::shared_ptr<platform::display::TextBox> Label(const std::string& name, double x,
                                                         double y) {
    auto field = std::make_shared<platform::display::TextBox>();
    field->setName(name);
    field->setPosition(x, y);
    field->setWidth(120);
    field->setHeight(24);
    return field;
}

// ---- references painted with cairo and pango directly ----

class Reference {
public:
    Reference(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          cr_(cairo_create(surface_)) {}
    ~Reference() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    Reference& box(const Box& b) {
        cairo_set_source_rgba(cr_, ((b.rgb >> 16) & 0xFF) / 255.0, ((b.rgb >> 8) & 0xFF) / 255.0,
                              (b.rgb & 0xFF) / 255.0, b.alpha);
        cairo_rectangle(cr_, b.x, b.y, b.w, b.h);
        cairo_fill(cr_);
        return *this;
    }
    // Black text in the built-in face at 12 pixels, bold when asked, with its box's
    // corner at (x, y) (the text starts 2 pixels in) and clipped to the box.
    Reference& text(const std::string& text, double x, double y, double w, double h,
                    bool bold = true) {
        PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(d, 12 * PANGO_SCALE);
        pango_layout_set_font_description(layout, d);
        pango_font_description_free(d);
        pango_layout_set_text(layout, text.c_str(), -1);
        PangoAttrList* attrs = pango_attr_list_new();
        const auto add = [&](PangoAttribute* a) {
            a->start_index = 0;
            a->end_index = static_cast<guint>(text.size());
            pango_attr_list_insert(attrs, a);
        };
        add(pango_attr_family_new("DejaVu Sans"));
        add(pango_attr_size_new_absolute(12 * PANGO_SCALE));
        if (bold) add(pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        add(pango_attr_foreground_new(0, 0, 0));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        cairo_save(cr_);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_clip(cr_);
        cairo_move_to(cr_, x + 2, y + 2);
        pango_cairo_show_layout(cr_, layout);
        cairo_restore(cr_);
        g_object_unref(layout);
        g_object_unref(context);
        return *this;
    }
    cairo_surface_t* surface() {
        cairo_surface_flush(surface_);
        return surface_;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Pixels of the stage's picture that differ from the reference by more than
// `tolerance` in any channel (premultiplied bytes, as both are held). With a name, a
// picture that differs is written beside its reference as PNG files in the temporary
// folder ("displayui-<name>-stage.png", "displayui-<name>-reference.png").
inline int StageDifferences(Reference& reference, int tolerance = 0, const std::string& name = "") {
    const auto& picture = platform::display::DisplayStage::Get().picture();
    cairo_surface_t* ours = picture->surface();
    cairo_surface_t* theirs = reference.surface();
    const int w = cairo_image_surface_get_width(theirs), h = cairo_image_surface_get_height(theirs);
    if (cairo_image_surface_get_width(ours) != w || cairo_image_surface_get_height(ours) != h)
        return w * h;
    int different = 0;
    for (int y = 0; y < h; ++y) {
        const auto* a =
            cairo_image_surface_get_data(ours) + y * cairo_image_surface_get_stride(ours);
        const auto* b =
            cairo_image_surface_get_data(theirs) + y * cairo_image_surface_get_stride(theirs);
        for (int x = 0; x < w * 4; x += 4) {
            for (int c = 0; c < 4; ++c) {
                if (std::abs(int(a[x + c]) - int(b[x + c])) > tolerance) {
                    ++different;
                    break;
                }
            }
        }
    }
    if (different > 0 && !name.empty()) {
        const auto dir = std::filesystem::temp_directory_path();
        cairo_surface_write_to_png(ours, (dir / ("displayui-" + name + "-stage.png")).c_str());
        cairo_surface_write_to_png(theirs,
                                   (dir / ("displayui-" + name + "-reference.png")).c_str());
    }
    return different;
}

}  // namespace tulvane::testing
