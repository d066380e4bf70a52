/*
 * Showing a screen first makes its class the HUD's current one, then runs the base show work, and
 * last hooks the stage's resize if lists and a locator are registered. Derived screens must
 * therefore register both before they are shown, or that showing gets no hook and no fitting.
 * Hiding removes the hook, and the destructor does so for a screen destroyed while shown.
 */
#include "ui/screen/GameMenuScreen.h"

#include "framework/core/StageManager.h"
#include "framework/core/debug/Debug.h"
#include "ui/screen/MenuHud.h"

namespace tulvane {

GameMenuScreen::GameMenuScreen(std::shared_ptr<platform::gpu::GpuGroup> container)
    : GpuUiComponent(std::move(container)) {}

GameMenuScreen::~GameMenuScreen() {
    // At shutdown the stage manager may be gone before this screen, so its existence is checked
    // first.
    if (mResizeHook && Singleton::Exists<StageManager>())
        StageManager::Get().removeResizeFunction(mResizeHook);
}

std::optional<GameMenuScreen::ScreenClass> GameMenuScreen::screenClass() const {
    Debug::Error("GameMenuScreen: className must be overridden!", Debug::LEVEL_ERROR);
    return std::nullopt;
}

void GameMenuScreen::onShow() {
    // The screen that was current hides now, so its hide step (which clears its back
    // button) runs before this screen's own show work.
    MenuHud::Get().setCurrentScreen(screenClass());
    GpuUiComponent::onShow();
    if (fitsLists()) {
        StageManager& stage = StageManager::Get();
        if (!mResizeHook)
            mResizeHook =
                stage.addResizeFunction(Callback::Member(this, &GameMenuScreen::onResize));
        onResize(stage.width(), stage.height());
    }
}

void GameMenuScreen::onHide() {
    if (mResizeHook) {
        StageManager::Get().removeResizeFunction(mResizeHook);
        mResizeHook = nullptr;
    }
    GpuUiComponent::onHide();
}

void GameMenuScreen::onResize(double /*width*/, double /*height*/) {
    if (!fitsLists()) return;
    const platform::gpu::GpuPoint locator = mLocatorAsset->localToGlobal({0, 0});
    for (const auto& list : mListAssets) {
        const platform::gpu::GpuGroup* parent = list->parent();
        // Lists may sit in different groups, so the locator is converted into the space of each
        // list's own parent. With the locator at 900 there and a list at 150, the height becomes
        // 750.
        const platform::gpu::GpuPoint point = parent ? parent->globalToLocal(locator) : locator;
        list->setHeight(point.y - list->y());
    }
}

void GameMenuScreen::registerListLocator(std::shared_ptr<platform::gpu::GpuNode> listAsset,
                                         std::shared_ptr<platform::gpu::GpuNode> locatorAsset) {
    if (listAsset) mListAssets.push_back(std::move(listAsset));
    mLocatorAsset = std::move(locatorAsset);
}

}  // namespace tulvane
