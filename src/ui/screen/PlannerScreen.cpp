/*
 * Puts the planner layout under the menu screen base; it registers no list or locator, so the base
 * neither fits lists nor hooks the stage's resize for it.
 */
#include "ui/screen/PlannerScreen.h"

#include "ui/GameUiManager.h"
#include "ui/generated/ui_Planner.h"

namespace tulvane {

PlannerScreen::PlannerScreen() : PlannerScreen(std::make_shared<ui_Planner>(false, true)) {}

PlannerScreen::PlannerScreen(std::shared_ptr<ui_Planner> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {}

PlannerScreen& PlannerScreen::Show() {
    return GameUiManager::Get().show<PlannerScreen>(GameUiManager::LAYER_GAME);
}

PlannerScreen* PlannerScreen::Hide() {
    return GameUiManager::Get().hide<PlannerScreen>();
}

}  // namespace tulvane
