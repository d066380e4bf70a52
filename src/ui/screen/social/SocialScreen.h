#pragma once

#include <memory>
#include <optional>

#include "framework/core/utils/functionUtil/Callback.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class ui_Social;

// The social tab: for a player signed in through the social network, the friends page
// (a gift button per friend) and the inbox page (an accept button per gift) under two
// tabs; for a guest only the tip and the button that switches to the social sign-in.
class SocialScreen : public GameMenuScreen {
public:
    SocialScreen();
    explicit SocialScreen(std::shared_ptr<ui_Social> layout);
    ~SocialScreen() override;

    static SocialScreen& Show();
    static SocialScreen* Hide();
    static SocialScreen& Get();

    void onShow() override;
    void onHide() override;

    const std::shared_ptr<ui_Social>& layout() const { return mAsset; }
    bool showsInbox() const { return mShowInbox; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<SocialScreen>();
    }

private:
    std::shared_ptr<ui_Social> mAsset;
    bool mShowInbox = false;
};

}  // namespace tulvane
