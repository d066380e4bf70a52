#pragma once

#include <memory>
#include <string>

#include "framework/widget_mobile/LoadingScreenMobile.h"

namespace tulvane {

class loadingScreen_GameLoading;

// Covers the screen while a visit's assets (or a story step's cut-scene) load: a
// looping loading clip, the progress bar and the percentage. Its layout is in the
// package built into the program, so it needs no download.
class PlayLoadingScreen : public LoadingScreenMobile {
public:
    PlayLoadingScreen();
    ~PlayLoadingScreen() override;

    static PlayLoadingScreen& Show(std::shared_ptr<NewLoadController> lc);
    // A controller that outlives the showing (the play session's own).
    static PlayLoadingScreen& Show(NewLoadController& lc);
    static void Hide();
    static PlayLoadingScreen& Get();

    void onShow() override;
    void onHide() override;

    const std::shared_ptr<loadingScreen_GameLoading>& layout() const { return mLayout; }

protected:
    void updateDisplay(int percentage, const std::string& status) override;

private:
    explicit PlayLoadingScreen(std::shared_ptr<loadingScreen_GameLoading> layout);

    std::shared_ptr<loadingScreen_GameLoading> mLayout;
};

}  // namespace tulvane
