// The message and yes/no popups, the busy indicator and the daily bonus popup on the
// packages as built: what they show, when their callbacks run, and that each runs once.
#include <gtest/gtest.h>

#include <string>

#include "orvex/ConvertedClip.h"
#include "support/ShellUiFixture.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/loadingScreen_Spinner.h"
#include "ui/generated/ui_DailyBonusPopup.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/popup/DailyBonusPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/popup/YesNoPopup.h"

namespace tulvane::testing {
namespace {

using Layer = GameUiManager;

// Fixture for the three popups and the busy indicator. The accessors dereference the layout
// without a check, so a test calls them only once the popup in question has been shown.
class SharedPopupTest : public ShellUiTest {
protected:
    static loadingScreen_MessagePopup& message() {
        return *ui().getComponent<MessagePopup>().layout();
    }
    static ui_YesNoPopup& yesNo() { return *ui().getComponent<YesNoPopup>().layout(); }
    static ui_DailyBonusPopup& bonus() { return *ui().getComponent<DailyBonusPopup>().layout(); }

    // The message popup's layout uses the same "YesNoPopup" member prefix as the real yes/no
    // popup. The accessor decides which popup is tapped, so take care not to swap message() and
    // yesNo().
    void tapOk() {
        tapOn(*message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
    }
    void tapYes() { tapOn(*yesNo().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes); }
    void tapNo() { tapOn(*yesNo().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo); }
    void tapBonusOk() {
        tapOn(*bonus().mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue);
    }
};

TEST_F(SharedPopupTest, TheMessagePopupShowsItsTextsAndRunsItsCallbackOnceAtTheTap) {
    int closed = 0;
    // The callback captures the counter by reference, so the counter has to outlive the last
    // moment the popup could run it. Here both end with the test body.
    auto& popup = MessagePopup::Show("Title", "The message", Callback([&] { ++closed; }));
    EXPECT_TRUE(onLayer(Layer::LAYER_POPUP_OVER, popup));
    auto& layout = message();
    EXPECT_EQ(layout.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Title");
    EXPECT_EQ(layout.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
              "The message");
    EXPECT_EQ(layout.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->vAlign(),
              platform::gpu::GpuTextLabel::VAlign::Center);
    EXPECT_EQ(
        layout.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose_txtLabel->text(),
        "OK");
    frames(12);  // "popupIn" has ended

    tapOk();
    EXPECT_EQ(closed, 1) << "at the tap";
    // The callback has already run while the popup is still up: this popup reports the tap first
    // and hides afterwards. Code in the callback therefore still finds the popup on its layer.
    EXPECT_TRUE(popup.visible()) << "still animating out";
    // This second tap lands during the out animation, when the button can still be seen. If the
    // tap handler stayed hooked, the count would reach 2.
    tapOk();
    EXPECT_EQ(closed, 1) << "the button is unhooked during the out animation";
    // The out animation gets the same 12 frames as the in animation. Only after them is the popup
    // expected to be off its layer and invisible.
    frames(12);
    EXPECT_FALSE(onLayer(Layer::LAYER_POPUP_OVER, popup));
    EXPECT_FALSE(popup.visible());
    EXPECT_EQ(closed, 1);
}

TEST_F(SharedPopupTest, TheMessagePopupTakesItsTextsFromTheStringsFile) {
    struct Case {
        std::string code;
        std::string text;
    };
    // The popup is not closed between the cases, so each pass also proves that a new show replaces
    // the earlier texts. An unknown code leaves the bare prefix "Reason: ", with its trailing
    // space and no error text.
    for (const Case& c : {Case{"notEnoughCash", "Reason: Not enough cash"},
                          Case{"apiFailure",
                               "Reason: We were unable to complete this transaction. Please try "
                               "again later."},
                          Case{"noSuchCode", "Reason: "}}) {
        // No frames run between the show and the checks, so the texts have to be set inside the
        // call itself.
        MessagePopup::ShowError(c.code);
        EXPECT_EQ(message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
                  "Failure");
        EXPECT_EQ(
            message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
            c.text);
        EXPECT_TRUE(
            message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose->visible());
    }
    // Both arguments are keys of the strings file, not texts: "shared.yes" comes out as "Yes". The
    // last argument, false, leaves the popup without its close button, where the error popups
    // before it had one.
    MessagePopup::ShowById("shared.yes", "shared.no", nullptr, false);
    EXPECT_EQ(message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Yes");
    EXPECT_EQ(message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
              "No");
    EXPECT_FALSE(
        message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose->visible());
}

TEST_F(SharedPopupTest, ShowingAPopupAgainWhileItAnimatesOutKeepsItUpWithTheNewCallback) {
    int first = 0, second = 0;
    // The first callback shows the same popup from inside its own tap. The popup must take the new
    // texts and callback, and must also drop the hide that the tap would otherwise lead to.
    MessagePopup::Show("One", "First", Callback([&] {
                           ++first;
                           // A callback that shows the popup again keeps it up.
                           MessagePopup::Show("Two", "Second", Callback([&] { ++second; }));
                       }));
    frames(12);
    tapOk();
    EXPECT_EQ(first, 1);
    // 24 frames are twice what an out animation needs in the other tests. A hide left over from
    // the first tap would have happened by now.
    frames(24);
    auto& popup = ui().getComponent<MessagePopup>();
    EXPECT_TRUE(onLayer(Layer::LAYER_POPUP_OVER, popup)) << "not hidden by the first out animation";
    EXPECT_EQ(message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Two");
    // The tap proves that the inner show hooked the button again. It has to reach the second
    // callback alone, so first stays 1 and second goes from 0 to 1.
    tapOk();
    EXPECT_EQ(first, 1) << "the earlier callback never runs again";
    EXPECT_EQ(second, 1);
}

TEST_F(SharedPopupTest, YesAndNoEachRunTheirOwnFunctionOnce) {
    // The counters run on through all three rounds: yes is 1 and no is 0 after the first, then
    // both are 1 after the second.
    int yes = 0, no = 0;
    YesNoPopup::Show("Sure?", "Really?", Callback([&] { ++yes; }), Callback([&] { ++no; }));
    auto& popup = ui().getComponent<YesNoPopup>();
    EXPECT_TRUE(onLayer(Layer::LAYER_POPUP_OVER, popup));
    EXPECT_EQ(yesNo().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Sure?");
    EXPECT_EQ(yesNo().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
              "Really?");
    frames(12);
    // The three taps come without a frame between them, so the popup is still up for the later
    // two. The first tap decides the answer: the no tap and the repeated yes tap must find nothing
    // hooked.
    tapYes();
    tapNo();
    tapYes();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0) << "both buttons are unhooked by the first tap";
    frames(12);
    EXPECT_FALSE(onLayer(Layer::LAYER_POPUP_OVER, popup));

    YesNoPopup::Show("Sure?", "Really?", Callback([&] { ++yes; }), Callback([&] { ++no; }));
    frames(12);
    // The no button is tapped first this time, on a popup that was closed with yes before. It
    // shows that a new show hooks both buttons again.
    tapNo();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);

    // Without a no function the no button only closes.
    YesNoPopup::Show("Sure?", "Really?", Callback([&] { ++yes; }));
    // The show above came right after the no tap, without frames in between, so it caught the
    // popup animating out. These frames let the new in animation end before the next tap.
    frames(12);
    // No function was passed for this button, so the tap has nothing to call, yet the popup must
    // still leave its layer. The no function of the round before must not be kept.
    tapNo();
    frames(12);
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(onLayer(Layer::LAYER_POPUP_OVER, popup));
}

TEST_F(SharedPopupTest, YesNoLabelsFallBackToTheStringsFileWhenEmpty) {
    struct Case {
        std::string yesLabel, noLabel, yesShown, noShown;
    };
    // The third case gives only one label. It shows that the two fall back separately: "Done"
    // stays, while the empty one becomes "No".
    for (const Case& c : {Case{"", "", "Yes", "No"}, Case{"Done", "Not yet", "Done", "Not yet"},
                          Case{"Done", "", "Done", "No"}}) {
        YesNoPopup::Show("t", "m", nullptr, nullptr, c.yesLabel, c.noLabel);
        EXPECT_EQ(
            yesNo().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes_txtLabel->text(),
            c.yesShown);
        EXPECT_EQ(
            yesNo().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo_txtLabel->text(),
            c.noShown);
    }
}

TEST_F(SharedPopupTest, TheBusyIndicatorCountsNothingAndLiesAbovePopups) {
    Spinner::Hide();
    // The check uses cached(), which gives null for a component not made yet, so it can tell that
    // the hide made none.
    EXPECT_EQ(ui().cached<Spinner>(), nullptr) << "a hide before any show makes nothing";

    MessagePopup::Show("t", "m");
    auto& spinner = Spinner::Show();
    auto& layout = *spinner.layout();
    EXPECT_EQ(layout.mc0_SpinnerCenterGroup_txtLoading->text(), "Loading...");
    EXPECT_TRUE(onLayer(Layer::LAYER_TOP, spinner));
    EXPECT_TRUE(layout.mc0_SpinnerCenterGroup_mcLoading->isPlaying());
    // The start frame is read rather than assumed, since the test only needs to see that the frame
    // changes.
    const int from = layout.mc0_SpinnerCenterGroup_mcLoading->currentFrame();
    frames(3);
    EXPECT_NE(layout.mc0_SpinnerCenterGroup_mcLoading->currentFrame(), from) << "it runs";

    // A second show without a hide in between reuses the same indicator: the layout reference
    // taken earlier already reads the new text.
    Spinner::Show("Loading Vendors");
    EXPECT_EQ(layout.mc0_SpinnerCenterGroup_txtLoading->text(), "Loading Vendors");
    // Two shows are open at this point and one hide ends them. Callers that overlap cannot rely on
    // their own show to keep the indicator up.
    Spinner::Hide();
    EXPECT_FALSE(onLayer(Layer::LAYER_TOP, spinner)) << "one hide ends both shows";
    EXPECT_FALSE(layout.mc0_SpinnerCenterGroup_mcLoading->isPlaying());
    // A hide too many must leave the indicator hidden and cause nothing else.
    Spinner::Hide();
    EXPECT_FALSE(spinner.visible());

    // The top layer lies above the popup layer.
    EXPECT_GT(container->childIndex(ui().getLayer(Layer::LAYER_TOP).get()),
              container->childIndex(ui().getLayer(Layer::LAYER_POPUP_OVER).get()));
}

TEST_F(SharedPopupTest, TheDailyBonusIsNotGivenOnTheDayThePlayerWasMade) {
    int closed = 0;
    // With no bonus due the call returns false, makes no popup and leaves the callback unrun. A
    // caller has to go on by itself then, because no close will follow.
    EXPECT_FALSE(DailyBonusPopup::CheckShow(Callback([&] { ++closed; })));
    at(kCreated + 11 * 3600);  // 23:00 the same day
    EXPECT_FALSE(DailyBonusPopup::CheckShow(Callback([&] { ++closed; })));
    EXPECT_EQ(me()->cash(), 0);
    EXPECT_EQ(ui().cached<DailyBonusPopup>(), nullptr);
    EXPECT_EQ(closed, 0);
}

TEST_F(SharedPopupTest, TheDailyBonusIsCreditedOnceADayAndClosesAfterItsOutAnimation) {
    // Made at 23:59 UTC: the bonus is there at midnight.
    newPlayer(kCreated + 12 * 3600 - 60);
    // One minute after the player was made: 12 * 3600 - 60 is 23:59 and 12 * 3600 is midnight. The
    // change of day counts, not 24 hours having passed.
    at(kCreated + 12 * 3600);
    int closed = 0;
    // The check does two things at once: it credits the bonus and shows the popup. The cash is
    // already raised here, before any tap.
    ASSERT_TRUE(DailyBonusPopup::CheckShow(Callback([&] { ++closed; })));
    EXPECT_EQ(me()->cash(), UserDataObject::DAILY_BONUS);
    EXPECT_EQ(me()->data()["freeCash"].asNumber(), UserDataObject::DAILY_BONUS) << "earned";
    EXPECT_EQ(me()->data()["lastDailyBonus"].asNumber(), kCreated + 12 * 3600);
    auto& popup = ui().getComponent<DailyBonusPopup>();
    EXPECT_TRUE(onLayer(Layer::LAYER_POPUP_OVER, popup));
    EXPECT_EQ(bonus()
                  .mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue_txtLabel
                  ->text(),
              "OK");
    // The authored value is what the player was just given.
    EXPECT_EQ(
        bonus().mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_txtBonusValue->text(),
        "+" + std::to_string(UserDataObject::DAILY_BONUS));

    // The popup is still open during this refused call. The first callback runs later all the
    // same, so a refusal must not replace it.
    EXPECT_FALSE(DailyBonusPopup::CheckShow()) << "once a day";
    // The last second of the same day, 23:59:59, is still refused. One second later, at the end of
    // this test, the next bonus is due.
    at(kCreated + 12 * 3600 + kDay - 1);
    EXPECT_FALSE(DailyBonusPopup::CheckShow());
    EXPECT_EQ(me()->cash(), UserDataObject::DAILY_BONUS);

    frames(12);
    tapBonusOk();
    // The second tap checks that the button is unhooked during the out animation. Otherwise the
    // callback could run twice.
    tapBonusOk();
    // Unlike the message popup, this one holds its callback back until the out animation has
    // ended, so the count is still 0 while the popup is visible.
    EXPECT_EQ(closed, 0) << "not at the tap";
    EXPECT_TRUE(popup.visible());
    frames(12);
    EXPECT_FALSE(onLayer(Layer::LAYER_POPUP_OVER, popup));
    EXPECT_EQ(closed, 1) << "once, after the out animation";
    EXPECT_EQ(me()->cash(), UserDataObject::DAILY_BONUS) << "closing credits nothing";

    // Exactly one day after the first bonus, at the next midnight. The stored time must allow a
    // second credit, which doubles the cash.
    at(kCreated + 12 * 3600 + kDay);
    EXPECT_TRUE(DailyBonusPopup::CheckShow());
    EXPECT_EQ(me()->cash(), 2 * UserDataObject::DAILY_BONUS);
}

}  // namespace
}  // namespace tulvane::testing
