// The play loading screen: the percentage and the bar of its controller, a second load
// drawn at once, the loading clip running only while shown.
#include "framework/comm/load/LoadState.h"
#include "play_ui/ScreenVisitFixture.h"
#include "ui/generated/loadingScreen_GameLoading.h"

namespace tulvane::testing {
namespace {

// A step that stays at one progress and never completes.
class FixedStep : public LoadState {
public:
    // The value is fixed at construction, so each frame of the load sees the same target, and At
    // can predict where the bar will stand.
    explicit FixedStep(double progress) : progress_(progress) {}
    double progress() override { return progress_; }
    double eerpSpeed() const override { return 1; }

protected:
    // Nothing is started and no completion is reported, so a controller holding this step stays
    // part-way for as long as a test needs it.
    void startLoad() override {}

private:
    double progress_;
};

class LoadingScreen : public ScreenVisitTest {
protected:
    // A controller whose bar stands at `progress` after one frame.
    static std::shared_ptr<NewLoadController> At(double progress) {
        auto lc = std::make_shared<NewLoadController>();
        lc->reset();
        // The progress is captured by value because the controller keeps the factory and is handed
        // back to the test, outliving this call's argument.
        lc->setupStates({[progress] { return std::make_shared<FixedStep>(progress); }});
        lc->load();
        lc->update(kFrame);
        // A non-fatal check, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_DOUBLE_EQ(lc->progress(), progress);
        return lc;
    }
    static const loadingScreen_GameLoading& Layout() { return *PlayLoadingScreen::Get().layout(); }
    static std::string Percentage() {
        return Layout().mc0_GameLoadingCenterGroup_mcText_txtPercentage->text();
    }
    static double Bar() {
        return Layout().mc0_GameLoadingCenterGroup_mcProgressBar_newBar->value();
    }
};

TEST_F(LoadingScreen, ItDrawsItsControllersProgressAsAPercentageRoundedUp) {
    struct Case {
        double progress;
        const char* text;
        double bar;
    };
    // 0.001 is a tenth of a percent and rounds up to "1%", and the bar takes the rounded 0.01, not
    // the raw 0.001. Exactly 0 is not lifted to 1%.
    for (const Case& c :
         {Case{0.001, "1%", 0.01}, Case{0, "0%", 0}, Case{0.42, "42%", 0.42}, Case{1, "100%", 1}}) {
        SCOPED_TRACE(c.text);
        const auto lc = At(c.progress);
        auto& screen = PlayLoadingScreen::Show(lc);
        EXPECT_EQ(screen.uiLayer(), GameUiManager::LAYER_GAME);
        EXPECT_EQ(Percentage(), c.text);
        EXPECT_DOUBLE_EQ(Bar(), c.bar);
        PlayLoadingScreen::Hide();
    }
}

TEST_F(LoadingScreen, ASecondLoadIsDrawnAtOnceAndTheClipRunsOnlyWhileShown) {
    const auto& loading = *Layout().mc0_GameLoadingCenterGroup_mcLoading;
    EXPECT_FALSE(loading.isPlaying());
    const auto first = At(0.8);
    PlayLoadingScreen::Show(first);
    EXPECT_TRUE(loading.isPlaying());
    frame(12);
    EXPECT_EQ(Percentage(), "80%");
    saveGolden("play-loading-screen");
    PlayLoadingScreen::Hide();
    EXPECT_FALSE(loading.isPlaying());
    // The clip's frame right after Hide; five more frames must leave it there, which shows that it
    // really stopped.
    const int standing = loading.currentFrame();
    frame(5);
    EXPECT_EQ(loading.currentFrame(), standing);

    const auto second = At(0.05);
    PlayLoadingScreen::Show(second);
    // No frame runs between Show and this check, so the text must be set by Show itself.
    EXPECT_EQ(Percentage(), "5%");  // not the 80% of the earlier load
    EXPECT_TRUE(loading.isPlaying());
}

TEST_F(LoadingScreen, TheVisitsOwnLoadShowsUntilPlayBegins) {
    // Keeps the visit in its loading phase long enough for the screen to be seen at 0%.
    loader.packagesLoaded = false;
    PlayPipe::Get().setClient(visitor("proposal", {"cake"}));
    PlayArbiter::Get().start();
    ASSERT_TRUE(screens.rest.saw("showLoading"));
    auto& screen = PlayLoadingScreen::Get();
    EXPECT_TRUE(screen.visible());
    EXPECT_EQ(Percentage(), "0%");
    // The limit of 100 frames turns a load that never ends into a failed phase check below, not a
    // hang.
    for (int i = 0; i < 100 && PlayArbiter::Get().phase() == PlayArbiter::Phase::Loading; ++i) {
        loader.arriveAll();
        frame();
    }
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Playing);
    EXPECT_FALSE(screen.visible());
    EXPECT_TRUE(ClientUI::Get().visible());
    EXPECT_TRUE(PlayHud::Get().visible());
}

}  // namespace
}  // namespace tulvane::testing
