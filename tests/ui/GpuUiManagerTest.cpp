/*
 * Tests the UI manager's layers, component life cycle, button registration, dialogs and native
 * messages. Components that note each call in a shared event list let the tests compare what the
 * manager did, and in which order. The manager keeps one component per type, so the number in
 * Probe<N> yields as many separate components as a test needs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "platform/controls/TapButton.h"
#include "platform/display/NativeAlert.h"
#include "ui/UiWorld.h"

using tulvane::Callback;
using tulvane::GpuUiComponent;
using tulvane::platform::gpu::GpuGroup;

namespace {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// A component that records what the manager does to it, with one button.
template <int N>
class Probe : public GpuUiComponent {
public:
    Probe() : GpuUiComponent(std::make_shared<GpuGroup>()) {
        button = std::make_shared<tulvane::platform::controls::TapButton>();
        asset()->addChild(button);
    }
    void onShow() override {
        GpuUiComponent::onShow();
        Events().push_back("show" + std::to_string(N));
    }
    void onHide() override {
        GpuUiComponent::onHide();
        Events().push_back("hide" + std::to_string(N));
    }
    void dispose() override {
        Events().push_back("dispose" + std::to_string(N));
        GpuUiComponent::dispose();
    }
    // The sizes are cut to whole numbers to keep the text exact: 640.0 by 960.0 on Probe<1> gives
    // "layout1:640x960".
    void updateLayout(double w, double h) override {
        Events().push_back("layout" + std::to_string(N) + ":" +
                           std::to_string(static_cast<int>(w)) + "x" +
                           std::to_string(static_cast<int>(h)));
    }
    void press() { ++presses; }
    void listen(bool unregisterOld = true) {
        // listen(), forget() and registered() each build a new Callback, so finding the record
        // relies on callbacks of the same object and member counting as equal.
        registerButton(button, Callback::Member(this, &Probe::press), unregisterOld);
    }
    void forget() { unregisterButton(button, Callback::Member(this, &Probe::press)); }
    bool registered() { return isButtonRegistered(button, Callback::Member(this, &Probe::press)); }

    std::shared_ptr<tulvane::platform::controls::TapButton> button;
    int presses = 0;
};

// Throws when disposed.
class Brittle : public GpuUiComponent {
public:
    Brittle() : GpuUiComponent(std::make_shared<GpuGroup>()) {}
    // Never reaches the base class, so the manager meets an exception in the middle of a kill.
    void dispose() override { throw std::runtime_error("broken"); }
};

class GpuUiManagerTest : public UiTest {
protected:
    // The event list is static and outlives each test, so it is emptied before the next one
    // starts.
    GpuUiManagerTest() { Events().clear(); }
};

}  // namespace

TEST_F(GpuUiManagerTest, FiveLayersInsideTheContainerScaledByTheGpuScale) {
    EXPECT_EQ(container->numChildren(), 5);
    EXPECT_EQ(ui().defaultLayer(), 1);
    EXPECT_EQ(ui().topLayer(), 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(container->childAt(i), ui().getLayer(i));
    EXPECT_EQ(ui().stage(), display.root().get());
    EXPECT_EQ(ui().getLayer(5), nullptr);
    EXPECT_TRUE(wasLogged("Layer request is out of range: 5"));
    EXPECT_EQ(ui().getLayer(-1), nullptr);
    EXPECT_TRUE(wasLogged("Layer request is out of range: -1"));
    // Emptied so that the last check sees only the two calls below, which ignore a bad layer
    // without logging, unlike getLayer().
    logged.clear();
    ui().removeFromLayer(7, container.get());
    ui().setLayerScale(9, 2);
    EXPECT_TRUE(logged.empty());
}

TEST_F(GpuUiManagerTest, ShowHideKillFollowTheComponentsLife) {
    auto& a = ui().show<Probe<1>>();
    EXPECT_EQ(a.uiLayer(), 1);
    EXPECT_EQ(a.asset()->parent(), ui().getLayer(1).get());
    EXPECT_TRUE(a.visible());
    // The show comes before the layout, and the layout gets the stage's size of 640 x 960.
    EXPECT_EQ(Events(), (std::vector<std::string>{"show1", "layout1:640x960"}));

    // Shown again: on top of its layer again, shown and laid out again.
    auto& b = ui().show<Probe<2>>(1);
    // Probe<1> was at index 0 with Probe<2> above it; showing it again moves it to index 1.
    ui().show<Probe<1>>(1);
    EXPECT_EQ(ui().getLayer(1)->childAt(1), a.asset());
    EXPECT_EQ(&ui().getComponent<Probe<1>>(), &a);
    EXPECT_EQ(ui().getComponent<Probe<2>>().uiLayer(), b.uiLayer());

    Events().clear();
    EXPECT_EQ(ui().hide<Probe<1>>(), &a);
    EXPECT_FALSE(a.visible());
    EXPECT_EQ(a.asset()->parent(), nullptr);
    ui().hide<Probe<1>>();  // hidden again: onHide again
    EXPECT_EQ(Events(), (std::vector<std::string>{"hide1", "hide1"}));
    EXPECT_EQ(ui().hide<Probe<3>>(), nullptr);
    EXPECT_EQ(ui().cached<Probe<3>>(), nullptr);

    // A resize lays out hidden components too.
    Events().clear();
    ui().resize(320, 480);
    // One layout each for the hidden Probe<1> and the shown Probe<2>. The lookups of Probe<3>
    // above created nothing that could add a third.
    EXPECT_EQ(Events().size(), 2u);

    Events().clear();
    // Marks the old instance, so a new one is recognised by its count of 0; its address proves
    // nothing, as memory can be reused.
    a.presses = 7;
    ui().kill<Probe<1>>();
    EXPECT_EQ(Events(), std::vector<std::string>{"dispose1"});
    EXPECT_EQ(ui().getComponent<Probe<1>>().presses, 0);  // a new one
}

TEST_F(GpuUiManagerTest, HideAllAndKillAllKeepToTheirLayer) {
    ui().show<Probe<1>>(1);
    ui().show<Probe<2>>(3);
    ui().show<Probe<3>>(1);
    ui().hide<Probe<3>>();
    ui().getComponent<Probe<4>>();  // fetched, never shown: layer -1, visible
    struct Step {
        const char* what;
        void (*act)();
        std::vector<std::string> events;
    };
    // The steps build on each other, so their order matters. At the start 1 is shown and 3 hidden
    // on layer 1, 2 is shown on layer 3 and 4 is only fetched. Step one hides 1, step two removes
    // 2, step three finds only 4 still visible, and the last disposes the remaining 1, 3 and 4.
    const Step steps[] = {
        {"hideAll(1) leaves layer 3 and hidden ones", [] { ui().hideAll(1); }, {"hide1"}},
        {"killAll(3) leaves other layers and never-shown ones",
         [] { ui().killAll(3); },
         {"dispose2"}},
        {"hideAll() hides the fetched one too", [] { ui().hideAll(); }, {"hide4"}},
        {"killAll() disposes every cached one",
         [] { ui().killAll(); },
         {"dispose1", "dispose3", "dispose4"}},
    };
    for (const Step& step : steps) {
        Events().clear();
        step.act();
        auto events = Events();
        // Sorted, so the test does not depend on the order in which the manager walks through its
        // components.
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, step.events) << step.what;
    }
    EXPECT_EQ(ui().cached<Probe<1>>(), nullptr);
}

TEST_F(GpuUiManagerTest, AFailingDisposeIsIgnoredAndTheComponentForgotten) {
    auto* first = &ui().show<Brittle>(2);
    ui().kill<Brittle>();
    EXPECT_EQ(ui().cached<Brittle>(), nullptr);
    // The exception stops inside kill(): its text ends up in one trace line and nothing reaches
    // the test.
    EXPECT_EQ(traced("A killed component failed to dispose: broken"), 1);
    EXPECT_NE(first, nullptr);
}

TEST_F(GpuUiManagerTest, ButtonsReactOnlyWhileShown) {
    auto& p = ui().getComponent<Probe<1>>();
    p.listen();
    p.listen();  // the same pair again: one record
    p.button->triggered.emit();
    EXPECT_EQ(p.presses, 0);  // not shown yet
    ui().show<Probe<1>>();
    p.button->triggered.emit();
    // A second record from the repeated listen() would have made this 2.
    EXPECT_EQ(p.presses, 1);
    ui().hide<Probe<1>>();
    p.button->triggered.emit();
    EXPECT_EQ(p.presses, 1);

    // Registered while shown: it waits for the next show.
    auto& q = ui().show<Probe<2>>();
    q.listen();
    q.button->triggered.emit();
    EXPECT_EQ(q.presses, 0);
    // Showing a component that is already shown runs onShow() again, and that hooks the button
    // registered in the meantime.
    ui().show<Probe<2>>();
    q.button->triggered.emit();
    EXPECT_EQ(q.presses, 1);
    // Unregistered while hooked: it stays hooked, and the registry forgets it.
    q.forget();
    EXPECT_FALSE(q.registered());
    q.button->triggered.emit();
    EXPECT_EQ(q.presses, 2);
}

TEST_F(GpuUiManagerTest, HidingFromTheManagerNeedsAShowFirst) {
    auto& p = ui().getComponent<Probe<1>>();
    p.hideFromUiManager();
    // A component that was merely fetched has not been shown by the manager, so the request passes
    // without an onHide().
    EXPECT_TRUE(Events().empty());
    ui().show<Probe<1>>();
    p.hideFromUiManager();
    EXPECT_EQ(Events().back(), "hide1");
}

TEST_F(GpuUiManagerTest, DialogsCoverEachOtherAndModeCallbacksRunOnce) {
    struct D : tulvane::GpuUiManager::Dialog {
        bool background = false;
        void setBackgroundVisible(bool on) override { background = on; }
    } a, b;
    int on = 0, off = 0;
    ui().addDialogModeOnCallback(Callback([&] { ++on; }));
    ui().addDialogModeOffCallback(Callback([&] { ++off; }));
    ui().onShowDialog(&a);
    ui().onShowDialog(&b);
    EXPECT_TRUE(b.background);
    // The newer dialog takes the background over from the older one, which gets it back once the
    // newer one is hidden.
    EXPECT_FALSE(a.background);
    ui().onHideDialog(&b);
    EXPECT_TRUE(a.background);
    EXPECT_TRUE(ui().dialogModeOn());
    ui().onHideDialog(&a);
    EXPECT_FALSE(ui().dialogModeOn());
    // Dialog mode spans the whole stack: it starts with the first dialog and ends when the last is
    // gone, so two shows and two hides still give one call each.
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);
}

TEST_F(GpuUiManagerTest, NativeMessagesShowTheAlertAndCallTheTappedButtonsCallback) {
    using tulvane::platform::display::NativeAlert;
    std::vector<std::string> taps;
    ui().showNativeMessage("Title", "Text", "Retry", Callback([&] { taps.push_back("retry"); }),
                           "Store", Callback([&] { taps.push_back("store"); }));
    NativeAlert* alert = NativeAlert::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Title");
    EXPECT_EQ(alert->message(), "Text");
    ASSERT_EQ(alert->buttonCount(), 2u);
    EXPECT_EQ(alert->buttonLabel(1), "Store");
    EXPECT_TRUE(taps.empty());
    // Buttons count from 0 in the order of the arguments, so 1 is "Store"; pressing it runs that
    // callback alone and closes the alert.
    alert->press(1);
    EXPECT_EQ(taps, std::vector<std::string>{"store"});
    EXPECT_EQ(NativeAlert::Showing(), nullptr);

    ui().showNativeMessage("One", "Button");  // no callback: nothing to call
    ASSERT_NE(NativeAlert::Showing(), nullptr);
    NativeAlert::Showing()->press(0);
    EXPECT_EQ(taps.size(), 1u);

    // The base manager only writes its line.
    ui().GpuUiManager::showNativeMessage("T", "M", "OK", Callback([&] { taps.push_back("x"); }));
    // The qualified call above bypasses the override that shows an alert, so "x" is never added
    // and taps keeps its single entry.
    EXPECT_EQ(traced("Native Alert!! \"T - M\""), 1);
    EXPECT_EQ(NativeAlert::Showing(), nullptr);
    EXPECT_EQ(taps.size(), 1u);
}
