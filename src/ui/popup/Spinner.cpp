/*
 * Puts a loading text and a looping clip on the top layer and takes them away again. The clip is
 * tied to the show and hide steps, so it plays only while the spinner is up.
 */
#include "ui/popup/Spinner.h"

#include "ui/GameUiManager.h"
#include "ui/generated/loadingScreen_Spinner.h"

namespace tulvane {

Spinner::Spinner() : Spinner(std::make_shared<loadingScreen_Spinner>(false)) {}

Spinner::Spinner(std::shared_ptr<loadingScreen_Spinner> asset)
    : GpuUiComponent(asset), mAsset(std::move(asset)) {}

Spinner::~Spinner() = default;

Spinner& Spinner::Show(const std::string& message) {
    auto& spinner = GameUiManager::Get().show<Spinner>(GameUiManager::LAYER_TOP);
    spinner.setup(message);
    return spinner;
}

void Spinner::Hide() {
    auto& ui = GameUiManager::Get();
    // Asks for an existing spinner only, so that hiding never has to build one.
    const Spinner* spinner = ui.cached<Spinner>();
    if (!spinner || !spinner->visible()) return;
    ui.hide<Spinner>();
}

void Spinner::setup(const std::string& message) {
    mAsset->mc0_SpinnerCenterGroup_txtLoading->setText(message);
}

void Spinner::onShow() {
    mAsset->mc0_SpinnerCenterGroup_mcLoading->play();
    GpuUiComponent::onShow();
}

void Spinner::onHide() {
    // Stopped before the base class's hide step; onShow starts it again.
    mAsset->mc0_SpinnerCenterGroup_mcLoading->stop();
    GpuUiComponent::onHide();
}

}  // namespace tulvane
