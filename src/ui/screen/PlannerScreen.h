#pragma once

#include <memory>

#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class ui_Planner;

// The screen of the planner and diamond tabs: its authored layout only.
class PlannerScreen : public GameMenuScreen {
public:
    PlannerScreen();
    explicit PlannerScreen(std::shared_ptr<ui_Planner> layout);

    static PlannerScreen& Show();
    static PlannerScreen* Hide();

    const std::shared_ptr<ui_Planner>& layout() const { return mAsset; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<PlannerScreen>();
    }

private:
    std::shared_ptr<ui_Planner> mAsset;
};

}  // namespace tulvane
