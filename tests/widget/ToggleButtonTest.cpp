/*
 * Drives a check box and a group of three radio buttons with pointer input and checks the outcome
 * three ways: by the frame label of the skin clips, by the callback counts and by the drawn stage.
 * The skins tie frame labels to colours, so a reference drawing can tell which frame is really on
 * the stage. Both fixtures place their clips at fixed positions, and the coordinates of the taps
 * and of the reference drawings depend on these. The radio fixture also plays the owner of the
 * group, whose hit callback moves the selection.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/widget/CheckBox.h"
#include "framework/widget/RadioButton.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

constexpr std::uint32_t kUnchecked = 0xDDDDDD, kChecked = 0x33AA66, kFocus = 0xAA33AA;

// A check box skin: every state twice, unchecked in grey and checked in green (a
// lighter box over the base colour marks the pointer states).
std::shared_ptr<platform::display::TimelineClip> CheckSkin() {
    std::vector<std::pair<std::string, std::uint32_t>> frames;
    for (const char* state : {"up", "over", "down"}) {
        // Over and down subtract 0x11 from each channel: 0xDDDDDD becomes 0xCCCCCC and 0x33AA66
        // becomes 0x229955. Both base colours have at least 0x33 in each channel, so no channel
        // borrows from its neighbour.
        const std::uint32_t shade = std::string(state) == "up" ? 0 : 0x111111;
        frames.push_back({std::string(state) + "_unchecked", kUnchecked - shade});
        frames.push_back({std::string(state) + "_checked", kChecked - shade});
    }
    // One disabled frame serves both flags, so while the box is disabled its label cannot tell
    // whether it is checked.
    frames.push_back({"dis", kDis});
    return ButtonSkin(frames);
}

// The selected state has a single frame without pointer variants, drawn in kFocus. The tests
// therefore expect "checked" to stay put while the pointer hovers or presses.
std::shared_ptr<platform::display::TimelineClip> RadioSkin() {
    return ButtonSkin(
        {{"up", kUp}, {"over", kOver}, {"down", kDown}, {"checked", kFocus}, {"dis", kDis}});
}

class CheckBoxTest : public DisplayUiTest {
protected:
    CheckBox& make() {
        clip = CheckSkin();
        clip->setPosition(100, 100);
        ui().addToLayer(1, clip);
        // The callback captures the fixture. The box is declared after the clip and so is
        // destroyed before the fixture lets go of its own reference to the clip.
        box = std::make_unique<CheckBox>(clip, "Music", Callback([this] { ++calls; }));
        return *box;
    }
    void expectDrawn(std::uint32_t rgb, const std::string& name) {
        Reference reference(kWidth, kHeight);
        // The box repeats the clip position set in make(), and the label starts 4 further in on
        // both axes. Moving the clip means changing both.
        reference.box({100, 100, kButtonW, kButtonH, rgb}).text("Music", 104, 104, 72, 22);
        EXPECT_EQ(StageDifferences(reference, 0, "checkbox-" + name), 0) << name;
    }

    std::shared_ptr<platform::display::TimelineClip> clip;
    std::unique_ptr<CheckBox> box;
    int calls = 0;
};

TEST_F(CheckBoxTest, ATapFlipsItAndShowsTheFrameOfTheNewFlag) {
    make();
    EXPECT_EQ(clip->currentLabel(), "up_unchecked");
    expectDrawn(kUnchecked, "new");
    hover(120, 110);
    EXPECT_EQ(clip->currentLabel(), "over_unchecked");
    tap(120, 110);
    EXPECT_TRUE(box->checked());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clip->currentLabel(), "up_checked") << "the state after the pointer went up";
    expectDrawn(kChecked, "checked");
    tap(120, 110);
    EXPECT_FALSE(box->checked());
    EXPECT_EQ(calls, 2);
    // The flag is false here after the second tap, so this call is a real change: the frame must
    // follow at once while the count stays at 2.
    box->setChecked(true);
    EXPECT_EQ(clip->currentLabel(), "up_checked");
    EXPECT_EQ(calls, 2) << "set by the program: no callback";
}

// The flag a player cannot reach stays as it is: a disabled box neither flips nor calls.
TEST_F(CheckBoxTest, ADisabledCheckBoxKeepsItsFlag) {
    make();
    box->setEnabled(false);
    tap(120, 110);
    EXPECT_FALSE(box->checked());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clip->currentLabel(), "dis");
    expectDrawn(kDis, "disabled");
    // Enabling brings back the frame of the kept flag, which also shows that the tap made while
    // disabled was not held back and applied later.
    box->setEnabled(true);
    EXPECT_EQ(clip->currentLabel(), "up_unchecked");
}

// Three radio buttons side by side whose owner selects the one hit, as code that groups
// radio buttons does.
class RadioButtonTest : public DisplayUiTest {
protected:
    void SetUp() override {
        DisplayUiTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            clips[i] = RadioSkin();
            // The left edges are 100, 200 and 300, so the tests reach the buttons by tapping at x
            // = 120, 220 and 320.
            clips[i]->setPosition(100 + 100 * i, 200);
            ui().addToLayer(1, clips[i]);
            radios[i] = std::make_unique<RadioButton>(clips[i], std::to_string(i + 1),
                                                      Callback([this] { ++calls; }), std::nullopt,
                                                      Value(i * 10));
            // The id equals the index, so the entries in hits can be read as positions in radios.
            radios[i]->setId(i);
            // Selecting the hit button and clearing the others in one loop is what keeps the
            // selection exclusive. The loop dereferences each entry of radios, so none may be null
            // when a hit callback runs.
            radios[i]->setHitCallback(Callback([this](RadioButton* hit) {
                hits.push_back(hit->id());
                for (auto& r : radios) r->setSelected(r.get() == hit);
            }));
        }
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> labels;
        for (const auto& c : clips) labels.push_back(c->currentLabel());
        return labels;
    }
    void expectDrawn(const std::array<std::uint32_t, 3>& rgb, const std::string& name) {
        Reference reference(kWidth, kHeight);
        for (int i = 0; i < 3; ++i)
            reference.box({100.0 + 100 * i, 200, kButtonW, kButtonH, rgb[i]})
                .text(std::to_string(i + 1), 104 + 100 * i, 204, 72, 22);
        EXPECT_EQ(StageDifferences(reference, 0, "radio-" + name), 0) << name;
    }

    std::array<std::shared_ptr<platform::display::TimelineClip>, 3> clips;
    std::array<std::unique_ptr<RadioButton>, 3> radios;
    std::vector<int> hits;
    int calls = 0;
};

TEST_F(RadioButtonTest, ATapSelectsThroughTheOwnerAndASelectedOneCallsOnlyItsHitCallback) {
    expectDrawn({kUp, kUp, kUp}, "none");
    tap(220, 210);
    EXPECT_EQ(hits, std::vector<int>{1});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"up", "checked", "up"}));
    EXPECT_EQ(radios[1]->value(), Value(10));
    expectDrawn({kUp, kFocus, kUp}, "second");

    hover(230, 210);
    press(230, 210);
    EXPECT_EQ(shown()[1], "checked") << "pointer states leave a selected one alone";
    // The second click on the selected button reports a hit again, so hits grows to {1, 1}, but
    // its own callback stays silent.
    release(230, 210);
    EXPECT_EQ(hits, (std::vector<int>{1, 1}));
    EXPECT_EQ(calls, 1) << "no callback for the one already selected";

    tap(320, 210);
    EXPECT_EQ(shown(), (std::vector<std::string>{"up", "up", "checked"}));
    EXPECT_EQ(calls, 2);
    expectDrawn({kUp, kUp, kFocus}, "third");

    // Button 0 lost the selection to the earlier taps, so a click without the pointer counts as a
    // new selection and raises calls from 2 to 3.
    radios[0]->forceClick();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(radios[0]->selected());
}

TEST_F(RadioButtonTest, WithoutAHitCallbackATapOnASelectedOneShowsUpWhileStillSelected) {
    // An empty callback replaces the owner's. Nothing then calls setSelected after the tap, so the
    // clip stays on "up" although the flag is still true.
    radios[0]->setHitCallback(Callback());
    radios[0]->setSelected(true);
    tap(120, 210);
    EXPECT_TRUE(radios[0]->selected());
    EXPECT_EQ(clips[0]->currentLabel(), "up");
    radios[0]->destroy();
    tap(120, 210);
    EXPECT_EQ(hits, std::vector<int>{});
}

TEST_F(RadioButtonTest, ACallbackMayEndTheRadioButtonItCameFrom) {
    // The callback runs before the hit callback and destroys its own button. If the hit callback
    // still ran, the owner's loop would go through the null entry left in radios[0], so hits must
    // stay empty.
    radios[0]->setCallback(Callback([this] { radios[0].reset(); }));
    tap(120, 210);
    EXPECT_EQ(radios[0], nullptr);
    EXPECT_TRUE(hits.empty()) << "a radio button that is gone calls nothing more";
}

}  // namespace
