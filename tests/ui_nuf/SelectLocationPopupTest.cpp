// The location choice on the tutorial package as built, with the device position from
// a scripted sensor: detecting, refused or missing positions, and skipping.
#include <gtest/gtest.h>

#include <string>

#include "framework/comm/Action.h"
#include "framework/native/GeoLocationUtilNative.h"
#include "platform/display/NativeAlert.h"
#include "platform/fake/ScriptedPositionSource.h"
#include "platform/runtime/PositionSensor.h"
#include "support/ShellUiFixture.h"
#include "ui/generated/loadingScreen_Spinner.h"
#include "ui/generated/newUserFlow_SelectLocation.h"
#include "ui/nuf/SelectLocationPopup.h"
#include "ui/popup/Spinner.h"

namespace tulvane::testing {
namespace {

using Layer = GameUiManager;
using platform::FixedPositionSource;
using platform::display::NativeAlert;

// Plays the player's side of the popup. A test installs a position source, opens the popup, taps,
// runs frames and then looks at the layers, the stored location and the number of callbacks.
class SelectLocationPopupTest : public ShellUiTest {
protected:
    SelectLocationPopupTest() {
        Singleton::Init<GeoLocationUtilNative>();
        // The alert text names the app, and the test on refused positions compares that text in
        // full.
        GameSessionData::Get().setAppName("Tulvane");
    }
    // The tests install sources that live in their own bodies, so the pointer is cleared before
    // another test can meet it.
    ~SelectLocationPopupTest() override { platform::PositionSensor::InstallSource(nullptr); }

    // Each call passes a callback that raises the same counter, so done adds up over several
    // openings in one test. The 12 frames let the popup come in before a tap.
    void open() {
        SelectLocationPopup::Show(Callback([this] { ++done; }));
        frames(12);
    }
    static newUserFlow_SelectLocation& layout() { return *SelectLocationPopup::Get().layout(); }
    void tapMyLocation() {
        tapOn(*layout()
                   .mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnMyLocation);
    }
    void tapSkip() {
        tapOn(*layout().mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnSkip);
    }
    static bool popupUp() { return onLayer(Layer::LAYER_POPUP_OVER, SelectLocationPopup::Get()); }
    static bool spinnerUp() {
        // The lookup can give null when no spinner has been made yet, which counts as not being
        // up.
        const auto* spinner = GameUiManager::Get().cached<Spinner>();
        return spinner && onLayer(Layer::LAYER_TOP, *spinner);
    }
    // Reads the label whether or not the spinner is on screen, so the tests check spinnerUp first.
    static std::string spinnerText() {
        return GameUiManager::Get()
            .getComponent<Spinner>()
            .layout()
            ->mc0_SpinnerCenterGroup_txtLoading->text();
    }
    // Compares exactly, with no tolerance, so the coordinates must be stored unrounded.
    static bool at(double lat, double lng) {
        return me()->location().lat() == lat && me()->location().long_() == lng;
    }
    // The actions waiting for the next batch.
    static std::vector<std::shared_ptr<Action>> pending() {
        std::vector<std::shared_ptr<Action>> out;
        // With no pending map the list stays empty, so a test may check its size without a null
        // check.
        if (const auto& actions = GameActionManager::Get().pendingActions())
            for (const auto& [id, action] : *actions) out.push_back(action);
        return out;
    }

    int done = 0;
};

TEST_F(SelectLocationPopupTest, MyLocationStoresTheDevicePositionLoadsItsCatalogueAndCloses) {
    auto source = FixedPositionSource::At(52.37, 4.89);
    platform::PositionSensor::InstallSource(&source);
    open();
    EXPECT_EQ(layout()
                  .mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnSkip_txtLabel
                  ->text(),
              "Skip");
    tapMyLocation();
    EXPECT_TRUE(spinnerUp());
    EXPECT_EQ(spinnerText(), "Detecting Location");
    // The tap only starts the detection. The location is stored when the next frame delivers the
    // position.
    EXPECT_FALSE(me()->hasLocation());

    platform.frame();  // the fix arrives; the local catalogue answers at once
    EXPECT_TRUE(at(52.37, 4.89));
    EXPECT_FALSE(spinnerUp());
    EXPECT_EQ(done, 0) << "the popup animates out first";
    frames(12);
    EXPECT_FALSE(popupUp());
    EXPECT_EQ(done, 1);
    // The source stays installed, so these frames give it the chance to report again. A popup that
    // still listened could run its callback a second time.
    platform.frames(3);
    EXPECT_EQ(done, 1) << "later position updates do not reach the popup";
}

TEST_F(SelectLocationPopupTest, ARefusedOrMissingPositionShowsTheAlertAndKeepsThePopupOpen) {
    auto refused = FixedPositionSource::Refused();
    auto none = FixedPositionSource::NoSensor();
    // The popup is never closed between the two sources, so the second round also covers Show on a
    // popup that is already up.
    for (auto* source : {&refused, &none}) {
        platform::PositionSensor::InstallSource(source);
        open();
        tapMyLocation();
        platform.frame();
        EXPECT_FALSE(spinnerUp()) << "it does not wait for ever";
        NativeAlert* alert = NativeAlert::Showing();
        // Stops here when there is no alert, because the lines below dereference it.
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Location Detection Failed");
        EXPECT_EQ(alert->message(),
                  "Unable to detect your location! You must manually adjust your device's "
                  "permission settings to allow Tulvane to access your location.");
        ASSERT_EQ(alert->buttonCount(), 1u);
        EXPECT_EQ(alert->buttonLabel(0), "OK");
        alert->press(0);
        frames(12);
        EXPECT_TRUE(popupUp());
        EXPECT_FALSE(me()->hasLocation());
        EXPECT_EQ(done, 0);
    }
    // The player can still skip.
    tapSkip();
    frames(12);
    EXPECT_TRUE(at(1, 1));
    // Show was called twice, once for each source, yet the single close runs one callback.
    EXPECT_EQ(done, 1);
}

TEST_F(SelectLocationPopupTest, ASensorThatNeverAnswersStillLetsThePlayerOn) {
    platform::ScriptedPositionSource silent;  // allowed, but no fix ever comes
    platform::PositionSensor::InstallSource(&silent);
    open();
    tapMyLocation();
    EXPECT_TRUE(spinnerUp());
    platform.frames(5);
    // Five ordinary frames are not enough to give up, so the indicator has to stay.
    EXPECT_TRUE(spinnerUp()) << "a fix may still come";
    // Frames run with the first-fix limit as their second argument end the wait, and the outcome
    // is the same alert as for a refused position.
    platform.frames(2, GeoLocationUtilNative::FIRST_FIX_LIMIT_MS);
    EXPECT_FALSE(spinnerUp());
    NativeAlert* alert = NativeAlert::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Location Detection Failed");
    alert->press(0);
    tapSkip();
    frames(12);
    EXPECT_TRUE(at(1, 1));
    EXPECT_EQ(done, 1);

    // A fix that comes after all is the last position from then on.
    silent.sensor->emitFix(52.37, 4.89);
    // Giving up on the wait does not stop the listening: the late position still reaches the
    // utility. The check comes first because the next line dereferences the result.
    ASSERT_TRUE(GeoLocationUtilNative::Get().latLong());
    EXPECT_DOUBLE_EQ(GeoLocationUtilNative::Get().latLong()->lat(), 52.37);
}

TEST_F(SelectLocationPopupTest, SkipSetsTheDefaultLocationAndAsksForItsCatalogue) {
    Config::IsLocal = false;  // the request waits for the next batch
    open();
    tapSkip();
    EXPECT_TRUE(at(1, 1));
    EXPECT_TRUE(spinnerUp());
    EXPECT_EQ(spinnerText(), "Loading Vendors");
    const auto actions = pending();
    // Must hold before the first action is read by index.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->type(), "GetItems");
    EXPECT_EQ(actions[0]->data()["lat"].asNumber(), 1);
    EXPECT_EQ(actions[0]->data()["long"].asNumber(), 1);
    // No place name goes with the default coordinates, and either form of an empty value is
    // accepted.
    EXPECT_TRUE(actions[0]->data()["location"].isNone() || actions[0]->data()["location"].isNull());
    // Twice the 12 frames that are enough to close the popup elsewhere, so it is held open by the
    // unanswered request and not by its animation.
    frames(24);
    EXPECT_TRUE(popupUp()) << "open behind the busy indicator until the catalogue is in";
    EXPECT_EQ(done, 0);
}

// The stored location already equals the default of 1, 1, so skipping has nothing to fetch. With
// IsLocal off a request would stay in the pending list, where the test would see it.
TEST_F(SelectLocationPopupTest, SkipWithTheDefaultAlreadyStoredClosesAtOnceWithoutARequest) {
    me()->setLocation(1, 1);
    Config::IsLocal = false;
    open();
    tapSkip();
    EXPECT_TRUE(pending().empty());
    EXPECT_FALSE(spinnerUp());
    // Five of the 12 frames put the second tap in the middle of the out animation.
    frames(5);
    tapSkip();  // during the out animation: it starts again, the callback still runs once
    frames(12);
    EXPECT_FALSE(popupUp());
    EXPECT_EQ(done, 1);
    // Another full run of frames would bring out a callback left over from the first tap.
    frames(12);
    EXPECT_EQ(done, 1);
}

// Unlike the case above, the stored 52.37, 4.89 differs from the default, so it has to be
// overwritten before the popup closes.
TEST_F(SelectLocationPopupTest, SkipReplacesARealLocationWithTheDefault) {
    me()->setLocation(52.37, 4.89);
    open();
    tapSkip();
    frames(12);
    EXPECT_TRUE(at(1, 1));
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace tulvane::testing
