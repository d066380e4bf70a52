/*
 * Works a Slider with pointer and text events and checks that its value, thumb, texts and drawn
 * pixels stay in step. SliderSkin() builds a clip with a track, a thumb, step buttons and text
 * fields, and make() puts it on layer 1 and counts calls of the move callback. Helpers turn a
 * fraction of the track into a stage point, so a test can press where a value should be. One test
 * also lets the callback drive a ProgressBar, which ties the slider's fraction to that bar's
 * frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/widget/ProgressBar.h"
#include "framework/widget/Slider.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;
using platform::TextInputEvent;

namespace {

// The slider skin, at (100, 300) on the stage: a 200-pixel track at (20, 40) in the
// clip, a 10 x 30 thumb centred on its own origin, step buttons, the range's ends
// below the track and an input field for the value beside it.
constexpr double kClipX = 100, kClipY = 300, kTrackX = 20, kTrackY = 40, kTrackW = 200;
constexpr std::uint32_t kBack = 0xF4F4F4, kTrack = 0x999999, kThumb = 0x3366CC;
constexpr std::uint32_t kStep = 0x66AA33;

// The box is relative to the sprite's own origin, and x and y then place that origin in the
// parent. This is how the thumb can reach 5 pixels to either side of its position.
std::shared_ptr<platform::display::DisplaySprite> Sprite(const std::string& name, const Box& b,
                                                         double x, double y) {
    auto sprite = SpriteOf(b, name);
    sprite->setPosition(x, y);
    return sprite;
}

// Has a single frame, so a step button looks the same whatever the pointer does and the drawn
// checks need just one colour.
std::shared_ptr<platform::display::TimelineClip> StepSkin(const std::string& name, double x) {
    auto clip = FramedClip({{"up", {0, 0, 20, 20, kStep}}});
    clip->setName(name);
    clip->setPosition(x, 8);
    return clip;
}

// trackW changes the track alone; 0 gives a track along which the thumb cannot travel. The thumb
// is placed at the track's left end, and the Slider moves it from there.
std::shared_ptr<platform::display::TimelineClip> SliderSkin(double trackW = kTrackW) {
    auto value = Label("txtValue", 240, 40);
    // The input type lets this field take typed text; txtMin and txtMax keep the type they are
    // made with.
    value->setType("input");
    auto clip = FramedClip(
        {{"", {0, 0, 440, 100, kBack}}},
        {Sprite("track", {0, 0, trackW, 10, kTrack}, kTrackX, kTrackY),
         Sprite("btnSlider", {-5, -10, 10, 30, kThumb}, kTrackX, kTrackY), Label("txtMin", 20, 64),
         Label("txtMax", 160, 64), value, StepSkin("btnDec", 240), StepSkin("btnInc", 270)});
    clip->setPosition(kClipX, kClipY);
    return clip;
}

// The 11-frame bar below the slider: frame n shows a bar 20 (n - 1) pixels wide.
constexpr double kBarX = 100, kBarY = 420;
std::shared_ptr<platform::display::TimelineClip> BarSkin(int frames = 11) {
    std::vector<std::pair<std::string, Box>> built;
    for (int i = 0; i < frames; ++i) built.push_back({"", {0, 0, 20.0 * i, 16, 0x33AA66}});
    auto clip = FramedClip(built);
    clip->setPosition(kBarX, kBarY);
    return clip;
}

class SliderTest : public DisplayUiTest {
protected:
    // The slider's callback counts into moves, which is not reset here, so a test that makes a
    // second slider has to clear it.
    Slider& make(double min = 0, double max = 10, bool horizontal = true) {
        clip = SliderSkin();
        ui().addToLayer(1, clip);
        slider =
            std::make_unique<Slider>(clip, Callback([this] { ++moves; }), min, max, horizontal);
        return *slider;
    }
    // Gives null when the child is of another type. shownText() and thumbX() use the result
    // unchecked, so they need a part that the skin has.
    template <class T>
    std::shared_ptr<T> child(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(clip->childByName(name));
    }
    std::string shownText(const std::string& name) const {
        return child<platform::display::TextBox>(name)->text();
    }
    double thumbX() const { return child<platform::display::DisplayNode>("btnSlider")->x(); }
    // A stage point on the track at a fraction of its length.
    static double onTrack(double fraction) { return kClipX + kTrackX + kTrackW * fraction; }
    // 300 + 40 + 5 = 345, half way down the 10-pixel track.
    static constexpr double kTrackStageY = kClipY + kTrackY + 5;
    // Sends the event straight to the stage's text input, so the field has to be tapped beforehand
    // to receive it.
    void type(TextInputEvent::Kind kind, const std::string& text = {}) {
        platform.stage.textInput.emit(TextInputEvent{kind, text});
    }
    // The slider at a thumb place with its texts, and the bar below at a frame.
    void expectDrawn(double thumb, const std::string& value, int barFrame,
                     const std::string& name) {
        // The ends are written in as 0.00 and 10.00, so this fits sliders from 0 to 10. thumb is
        // the thumb's x within the clip, and its box begins 5 pixels further left.
        Reference reference(kWidth, kHeight);
        const double x = kClipX, y = kClipY;
        reference.box({x, y, 440, 100, kBack})
            .box({x + kTrackX, y + kTrackY, kTrackW, 10, kTrack})
            .box({x + thumb - 5, y + kTrackY - 10, 10, 30, kThumb})
            .text("0.00", x + 20, y + 64, 120, 24, false)
            .text("10.00", x + 160, y + 64, 120, 24, false)
            .text(value, x + 240, y + 40, 120, 24, false)
            .box({x + 240, y + 8, 20, 20, kStep})
            .box({x + 270, y + 8, 20, 20, kStep});
        // Frame 1 has no width and leaves nothing to draw, so 1 also serves a test without a bar.
        if (barFrame > 1) reference.box({kBarX, kBarY, 20.0 * (barFrame - 1), 16, 0x33AA66});
        EXPECT_EQ(StageDifferences(reference, 0, "slider-" + name), 0) << name;
    }

    std::shared_ptr<platform::display::TimelineClip> clip;
    std::unique_ptr<Slider> slider;
    int moves = 0;
};

TEST_F(SliderTest, StartsHalfWayWithItsRangeAndValueShown) {
    make();
    EXPECT_DOUBLE_EQ(slider->value(), 5);
    EXPECT_EQ(shownText("txtValue"), "5.00");
    EXPECT_EQ(shownText("txtMin"), "0.00");
    EXPECT_EQ(shownText("txtMax"), "10.00");
    // Half of the 200-pixel track, added to the track's own x.
    EXPECT_DOUBLE_EQ(thumbX(), kTrackX + 100);
    EXPECT_EQ(moves, 0) << "the first refresh calls nobody";
    expectDrawn(kTrackX + 100, "5.00", 1, "start");
}

// The pointer drags the slider, whose move callback drives a progress bar below it.
TEST_F(SliderTest, DragsStepsAndTypingMoveTheThumbWithinTheAllowedRange) {
    clip = SliderSkin();
    ui().addToLayer(1, clip);
    auto barClip = BarSkin();
    ui().addToLayer(1, barClip);
    ProgressBar bar(barClip);
    // The callback goes through the fixture's slider pointer, which is still null while
    // make_unique builds the Slider. It works because construction does not call back; a call at
    // that point would dereference null.
    slider = std::make_unique<Slider>(clip, Callback([&] {
                                          ++moves;
                                          bar.setValue(slider->fraction());
                                      }),
                                      0, 10);
    // Allows 2 to 8, while the thumb's place still maps over the full 0 to 10, so the limits lie
    // at fractions 0.2 and 0.8 of the track.
    slider->setSliderRange(2, 8);
    struct Step {
        const char* what;
        std::function<void()> act;
        double value;
        bool dragging;
    };
    // Pressing at 0.995 would mean 9.95 and is held at 8. A quarter of the track is 2.5, even with
    // the pointer 30 pixels below it, since height plays no part. Dragging the thumb by 40 of 200
    // pixels adds 0.2 of the range, so 2.5 becomes 4.5. A step button moves the value by 1, giving
    // 5.5 and then 3.5.
    const std::vector<Step> steps = {
        {"press the track's end", [&] { press(onTrack(0.995), kTrackStageY); }, 8, true},
        {"drag beyond it", [&] { drag(600, kTrackStageY); }, 8, true},
        {"drag to a quarter", [&] { drag(onTrack(0.25), kTrackStageY + 30); }, 2.5, true},
        {"let go", [&] { release(onTrack(0.25), kTrackStageY); }, 2.5, false},
        {"moves after letting go", [&] { hover(onTrack(0.9), kTrackStageY); }, 2.5, false},
        // Held 2 pixels right of its centre, the thumb keeps that offset.
        {"press the thumb", [&] { press(onTrack(0.25) + 2, kTrackStageY); }, 2.5, true},
        {"drag it by 40", [&] { drag(onTrack(0.25) + 42, kTrackStageY); }, 4.5, true},
        {"let the thumb go", [&] { release(onTrack(0.45) + 2, kTrackStageY); }, 4.5, false},
        {"step up", [&] { tap(kClipX + 280, kClipY + 18); }, 5.5, false},
        {"step down twice",
         [&] {
             // The centre of btnDec: 240 + 10 across and 8 + 10 down in the clip.
             tap(kClipX + 250, kClipY + 18);
             tap(kClipX + 250, kClipY + 18);
         },
         3.5, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_NEAR(slider->value(), s.value, 1e-9) << s.what;
        EXPECT_EQ(slider->dragging(), s.dragging) << s.what;
        EXPECT_DOUBLE_EQ(thumbX(), kTrackX + kTrackW * slider->fraction()) << s.what;
    }
    EXPECT_EQ(moves, 7) << "every move that refreshed with the callback";
    EXPECT_EQ(bar.value(), slider->fraction());
    // The fraction 0.35 gives 1 + 3.5 = 4.5 on the 11-frame bar, which rounds up to frame 5.
    expectDrawn(kTrackX + kTrackW * 0.35, "3.50", 5, "stepped");

    // The value field: a tap sets 0 (held at the allowed minimum) and empties it; what
    // is typed takes effect with Enter; a text that is not a number is not taken.
    tap(kClipX + 250, kClipY + 50);
    EXPECT_DOUBLE_EQ(slider->value(), 2);
    EXPECT_EQ(shownText("txtValue"), "");
    type(TextInputEvent::Kind::Text, "7.5");
    EXPECT_DOUBLE_EQ(thumbX(), kTrackX + kTrackW * 0.2) << "not before Enter";
    type(TextInputEvent::Kind::Enter);
    EXPECT_DOUBLE_EQ(slider->value(), 7.5);
    EXPECT_EQ(shownText("txtValue"), "7.50");
    // The refused text does not stay in the field: the drawn check below finds 7.50 there.
    type(TextInputEvent::Kind::Text, "x");
    type(TextInputEvent::Kind::Enter);
    EXPECT_DOUBLE_EQ(slider->value(), 7.5);
    expectDrawn(kTrackX + kTrackW * 0.75, "7.50", 9, "typed");
}

TEST_F(SliderTest, ARangeOfNoLengthOrATrackOfNoLengthNeverDividesByZero) {
    // With no length the value is 3 + 0.5 * 0 = 3 whatever is set, and the fraction stays where it
    // started.
    make(3, 3);
    slider->setValue(5);
    EXPECT_DOUBLE_EQ(slider->fraction(), 0.5) << "no fraction of an empty range: it stays";
    EXPECT_DOUBLE_EQ(slider->value(), 3);
    slider->setSliderRange(3, 3);
    EXPECT_DOUBLE_EQ(slider->fraction(), 0.5);
    EXPECT_EQ(shownText("txtValue"), "3.00");

    clip = SliderSkin(0);
    ui().addToLayer(1, clip);
    Slider flat(clip, Callback([this] { ++moves; }), 0, 10);
    // Drops what was counted so far, so the count below belongs to the press, drag and release on
    // the flat track.
    moves = 0;
    // Without a length the thumb stays at the track's start, so this press lands on the thumb and
    // the drag tries to move it.
    press(kClipX + kTrackX, kTrackStageY);
    drag(kClipX + kTrackX + 50, kTrackStageY);
    release(kClipX + kTrackX + 50, kTrackStageY);
    EXPECT_DOUBLE_EQ(flat.fraction(), 0.5);
    EXPECT_EQ(moves, 0);
}

TEST_F(SliderTest, AVerticalSliderMovesItsThumbDownTheTrack) {
    // The skin is the same, so the track is just 10 pixels high along the slider's direction: 0.3
    // of it puts the thumb 3 pixels down, at y 43.
    make(0, 1, false);
    auto thumb = child<platform::display::DisplayNode>("btnSlider");
    const double x = thumb->x();
    slider->setValue(0.3);
    EXPECT_DOUBLE_EQ(thumb->y(), kTrackY + 10 * 0.3) << "along the track's height";
    EXPECT_DOUBLE_EQ(thumb->x(), x);
    // 1.9 is cut to 1 and not rounded to 2, so one decimal place is shown.
    slider->setSigFigures(1.9);
    EXPECT_EQ(shownText("txtValue"), "0.3") << "places cut to a whole number";
}

TEST_F(SliderTest, DestroyLetsGoOfThePointerAndTheField) {
    make();
    // Starts a drag that is still held when destroy() runs. The drag and the tap on btnInc that
    // follow must no longer reach the slider.
    press(onTrack(0.8), kTrackStageY);
    slider->destroy();
    drag(onTrack(0.9), kTrackStageY);
    tap(kClipX + 280, kClipY + 18);
    EXPECT_EQ(moves, 1) << "only the press before";
}

}  // namespace
