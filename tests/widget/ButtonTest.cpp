/*
 * Drives a Button with simulated pointer events on a test stage and checks the frame its clip
 * shows, the callbacks it runs, the sounds it starts and the pixels drawn. make() puts a new skin
 * on layer 1, builds the button over it and hooks two recorders; a test then acts with hover,
 * press, release or tap and reads clicks, changes and played(). Those are running totals, so the
 * order of steps within a test matters. Tests that need another skin, a null clip or a callback
 * taking the button build their own Button and leave make() aside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/widget/Button.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;
using platform::display::DisplayStage;

namespace {

// A button at (100, 100) on the UI manager's default layer, with a callback that counts
// and a state-change callback that notes the frame shown.
class ButtonTest : public DisplayUiTest {
protected:
    void SetUp() override {
        DisplayUiTest::SetUp();
        ui().setButtonClickSoundId("click");
        // These bytes are what played() lists later, so a test tells by content, not by id, which
        // sound was started.
        registerSound("click", "click-bytes");
    }

    // Replaces the fixture's clip and button. The lambdas capture the fixture rather than the
    // clip, so the recorder reads whichever clip the fixture holds when it runs.
    Button& make(const std::string& soundType = Button::SOUND_TYPE_BUTTON) {
        clip = ButtonSkin();
        // With the corner at (100, 100), the point (120, 110) used by the tests lies 20 pixels
        // across and 10 down inside the skin.
        clip->setPosition(100, 100);
        ui().addToLayer(1, clip);
        button = std::make_unique<Button>(clip, "Play", Callback([this] { ++clicks; }),
                                          std::nullopt, soundType);
        // Hooked after construction, so frames shown while the button is being built are not
        // recorded and changes starts empty.
        button->setStateChangeCallback(
            Callback([this] { changes.push_back(clip->currentLabel()); }));
        return *button;
    }

    std::shared_ptr<platform::display::TimelineClip> clip;
    std::unique_ptr<Button> button;
    int clicks = 0;
    std::vector<std::string> changes;
};

// The steps build on one another, and the last three columns are totals since make(). The sound
// goes with the press: played() grows on down and not on release. A release over the button makes
// two state changes (2 to 4) and ends on up. Pressing again from outside also makes two (5 to 7),
// as the pointer first enters and then presses.
TEST_F(ButtonTest, APointerThroughTheStageSetsStatesCallsBackAndPlaysTheClick) {
    make();
    EXPECT_EQ(clip->currentLabel(), "up");
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* frame;
        int clicks;
        std::size_t changes;
        std::size_t sounds;
    };
    const std::vector<Step> steps = {
        {"over", [&] { hover(120, 110); }, "over", 0, 1, 0},
        {"down", [&] { press(120, 110); }, "down", 0, 2, 1},
        {"up and click", [&] { release(120, 110); }, "up", 1, 4, 1},
        {"out", [&] { hover(400, 400); }, "up", 1, 5, 1},
        // Pressed on the button and let go beside it: the pointer leaves it, no click.
        {"pressed", [&] { press(120, 110); }, "down", 1, 7, 2},
        {"let go away", [&] { release(400, 400); }, "up", 1, 8, 2},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(clip->currentLabel(), s.frame) << s.what;
        EXPECT_EQ(clicks, s.clicks) << s.what;
        EXPECT_EQ(changes.size(), s.changes) << s.what;
        EXPECT_EQ(played().size(), s.sounds) << s.what;
    }
    EXPECT_EQ(played()[0], "click-bytes");
}

TEST_F(ButtonTest, EachStateIsDrawnAsItsFrameWithTheLabelInBold) {
    make();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::uint32_t rgb;
    };
    const std::vector<Step> steps = {
        {"up", [] {}, kUp},
        {"over", [&] { hover(120, 110); }, kOver},
        {"down", [&] { press(120, 110); }, kDown},
        {"released", [&] { release(120, 110); }, kUp},
        {"disabled", [&] { button->setEnabled(false); }, kDis},
    };
    for (const Step& s : steps) {
        s.act();
        // Built anew for each state, since box and text add to the picture. The label's place is
        // the button's corner plus 4 pixels both ways.
        Reference reference(kWidth, kHeight);
        reference.box({100, 100, kButtonW, kButtonH, s.rgb}).text("Play", 104, 104, 72, 22);
        EXPECT_EQ(StageDifferences(reference, 0, std::string("button-") + s.what), 0) << s.what;
    }
}

// Disabling swaps the frame without calling the state-change callback, which is why changes is
// still empty at the end of the pointer's visit.
TEST_F(ButtonTest, ADisabledButtonShowsItsOwnFrameAndNeitherCallsBackNorSounds) {
    make();
    button->setEnabled(false);
    EXPECT_EQ(clip->currentLabel(), "dis");
    EXPECT_FALSE(clip->enabled());
    hover(120, 110);
    tap(120, 110);
    EXPECT_EQ(clip->currentLabel(), "dis");
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(played().empty());
    // The hover and tap made while disabled leave no trace, so up comes back although the pointer
    // still rests over the button.
    button->setEnabled(true);
    EXPECT_EQ(clip->currentLabel(), "up") << "the last state, shown again";
}

TEST_F(ButtonTest, AFrozenButtonKeepsWhatItShowsAndTakesNoPointer) {
    make();
    // Brings the button into its over state first, so a press that got through the freeze would
    // show as down.
    hover(120, 110);
    button->setFrozen(true);
    press(120, 110);
    EXPECT_EQ(clip->currentLabel(), "over");
    EXPECT_FALSE(clip->mouseEnabled());
    button->setFrozen(false);
    EXPECT_TRUE(clip->mouseEnabled());
    EXPECT_TRUE(clip->buttonMode());
}

TEST_F(ButtonTest, SoundsFollowTheSoundType) {
    ui().setDialogShowSoundId("show");
    ui().setDialogHideSoundId("hide");
    ui().setDialogAcceptSoundId("accept");
    ui().setDialogCancelSoundId("cancel");
    // The last id in the list gets bytes too, so a type without a known id still leaves an entry
    // in played(), while SOUND_TYPE_NONE leaves none.
    for (const char* id : {"show", "hide", "accept", "cancel", ""})
        registerSound(id, std::string("bytes of ") + id);
    registerSound("mine", "bytes of mine");
    struct Case {
        std::string type;
        std::optional<std::string> custom;
        std::vector<std::string> sounds;
    };
    const std::vector<Case> cases = {
        {Button::SOUND_TYPE_BUTTON, std::nullopt, {"click-bytes"}},
        {Button::SOUND_TYPE_DIALOG_SHOW, std::nullopt, {"bytes of show"}},
        {Button::SOUND_TYPE_DIALOG_HIDE, std::nullopt, {"bytes of hide"}},
        {Button::SOUND_TYPE_DIALOG_ACCEPT, std::nullopt, {"bytes of accept"}},
        {Button::SOUND_TYPE_DIALOG_CANCEL, std::nullopt, {"bytes of cancel"}},
        // A custom sound without its id asks for the id "".
        {Button::SOUND_TYPE_CUSTOM, std::nullopt, {"bytes of "}},
        {Button::SOUND_TYPE_CUSTOM, "mine", {"bytes of mine"}},
        {"anything else", std::nullopt, {"bytes of "}},
        {Button::SOUND_TYPE_NONE, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        audio.endAll();
        // played() is not cleared between cases, so its length here marks where this case's sounds
        // begin.
        const std::size_t before = played().size();
        make(c.type);
        // Has to come before the press, because the press is what starts the sound.
        if (c.custom) button->setCustomSoundId(*c.custom);
        press(120, 110);
        release(120, 110);
        // Held in one vector so that both iterators of the range below belong to the same
        // container.
        const std::vector<std::string> all = played();
        const std::vector<std::string> now(all.begin() + static_cast<std::ptrdiff_t>(before),
                                           all.end());
        EXPECT_EQ(now, c.sounds) << c.type;
        // Ends the button before the fixture lets go of its clip, so the next case starts with
        // neither.
        button.reset();
        clip.reset();
    }
    make();
    // The default type played click-bytes on a press in the first case, so an unchanged count here
    // comes from setAudible.
    button->setAudible(false);
    const std::size_t before = played().size();
    press(120, 110);
    EXPECT_EQ(played().size(), before) << "not audible";
}

// The main callback sits in the same list as the extra ones, and setCallback takes the old one out
// and appends the new one. Followed through the calls: [counter], [counter, a], [a, main1], [a,
// main1, b], [a, b, main2].
TEST_F(ButtonTest, CallbacksRunInTheOrderAddedAndANewMainOneTakesTheLastPlace) {
    make();
    std::vector<std::string> calls;
    const Callback a([&] { calls.push_back("a"); });
    const Callback b([&] { calls.push_back("b"); });
    const Callback main2([&] { calls.push_back("main2"); });
    button->addExtraCallback(a);
    button->setCallback(Callback([&] { calls.push_back("main1"); }));
    button->addExtraCallback(b);
    button->setCallback(main2);
    tap(120, 110);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "main2"}));
    EXPECT_EQ(clicks, 0) << "the first main callback left the list";
    // Removal goes by the callback handed in, so a is kept in a variable and passed again just as
    // it was added.
    button->removeExtraCallback(a);
    calls.clear();
    tap(120, 110);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "main2"}));
}

TEST_F(ButtonTest, WithContextEveryCallbackGetsTheButton) {
    clip = ButtonSkin();
    ui().addToLayer(1, clip);
    std::vector<Button*> got;
    // The final true switches the context on, and the lambdas then receive the clicked Button. The
    // clip is left at the origin, so (10, 10) lies inside it.
    Button b(clip, std::nullopt, Callback([&](Button* which) { got.push_back(which); }),
             std::nullopt, Button::SOUND_TYPE_NONE, true);
    b.addExtraCallback(Callback([&](Button* which) { got.push_back(which); }));
    tap(10, 10);
    EXPECT_EQ(got, (std::vector<Button*>{&b, &b}));
}

TEST_F(ButtonTest, APressOnTheHitChildCountsAndAnAnimatedStatePlaysTheClip) {
    // The 20 by 20 sprite named hit narrows where a press counts: (60, 20) is outside it and gives
    // no click, (10, 10) is inside.
    auto hit = SpriteOf({0, 0, 20, 20, 0x000000, 0.01}, "hit");
    clip = FramedClip({{"up", {0, 0, kButtonW, kButtonH, kUp}},
                       {"over", {0, 0, kButtonW, kButtonH, kOver}},
                       {"down", {0, 0, kButtonW, kButtonH, kDown}}},
                      {hit});
    ui().addToLayer(1, clip);
    Button b(clip, std::nullopt, Callback([this] { ++clicks; }));
    tap(60, 20);
    EXPECT_EQ(clicks, 0) << "beside the hit area";
    // An animated state lets the clip run on from its frame instead of stopping there. The up
    // state is not animated, so the release stops the clip again.
    b.enableAnimation("down");
    press(10, 10);
    EXPECT_TRUE(clip->isPlaying());
    release(10, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(clip->isPlaying()) << "back to a frame of its own";
    b.disableAnimation("down");
    // With the animation off the clip stands still on down, so its label can be checked reliably.
    press(10, 10);
    EXPECT_EQ(clip->currentLabel(), "down");
}

TEST_F(ButtonTest, ACallbackMayEndTheButtonItCameFrom) {
    clip = ButtonSkin();
    ui().addToLayer(1, clip);
    // reset() empties the fixture's pointer and deletes the Button while its click is still being
    // handled, so the code that runs the callbacks must not count on the button being there
    // afterwards. The state-change callback below gives the same release a second callback to deal
    // with.
    button = std::make_unique<Button>(clip, std::nullopt, Callback([this] { button.reset(); }));
    button->setStateChangeCallback(Callback([this] { ++clicks; }));
    tap(10, 10);
    EXPECT_EQ(button, nullptr);
    tap(10, 10);  // nothing is hooked any more
}

// A null clip is accepted by the constructor and by the three setters. The calls leave warnings,
// and errorOccured() stays false because a warning does not set it.
TEST_F(ButtonTest, WithoutAClipEveryChangeWarnsAndNothingElseHappens) {
    Button b(nullptr);
    b.setEnabled(false);
    b.setFrozen(true);
    b.setText("x");
    for (const char* warning :
         {"Button updated with null clip", "Button set enabled with null clip",
          "Button set frozen with null clip", "Button updateText with null clip"})
        EXPECT_TRUE(reported(warning)) << warning;
    EXPECT_FALSE(ErrorManager::Get().errorOccured()) << "warnings only";
}

TEST_F(ButtonTest, DestroyUnhooksThePointerAndDropsTheClip) {
    make();
    // Set first, so that destroy() has a tip to drop.
    button->setTipText("tip");
    button->destroy();
    tap(120, 110);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->clip(), nullptr);
    EXPECT_FALSE(button->tipText());
    // The fixture holds its own reference, so clip can still be used here after the button has
    // dropped its one.
    EXPECT_EQ(clip->parent() != nullptr, true) << "the clip stays where it stands";
}

}  // namespace
