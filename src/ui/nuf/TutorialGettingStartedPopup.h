#pragma once

#include <memory>

#include "ui/nuf/GameTutorialPopup.h"

namespace tulvane {

class newUserFlow_GettingStarted;

// The getting-started tutorial: three pages on one timeline, each with its Continue;
// the first two turn the page, the third closes the tutorial.
class TutorialGettingStartedPopup : public GameTutorialPopup {
public:
    TutorialGettingStartedPopup();

    static bool CheckShow(Callback closeCallback = nullptr) {
        return GameTutorialPopup::CheckShow<TutorialGettingStartedPopup>(
            UserDataObject::BIT_TUTORIAL_GETTING_STARTED, std::move(closeCallback));
    }

    const std::shared_ptr<newUserFlow_GettingStarted>& layout() const { return mLayout; }

private:
    explicit TutorialGettingStartedPopup(std::shared_ptr<newUserFlow_GettingStarted> layout);
    void gotoPage2();
    void gotoPage3();

    std::shared_ptr<newUserFlow_GettingStarted> mLayout;
};

}  // namespace tulvane
