#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/utils/functionUtil/Callback.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class ui_Social;

// The social tab: for a player signed in through the social network, the friends page
// (a gift button per friend) and the inbox page (an accept button per gift) under two
// tabs; for a guest only the tip and the button that switches to the social sign-in
// through a full restart. The page last chosen is shown again on the next opening.
class SocialScreen : public GameMenuScreen {
public:
    static inline const std::string TITLE = "Social Menu";
    static inline const std::string GUEST_TIP =
        "You need to connect to Facebook to use social features";
    static inline const std::string NO_INBOX_ITEMS = "No Inbox Items";
    static inline const std::string LOADING_FRIENDS = "Loading Friends...";
    static inline const std::string CONNECT_TITLE = "Warning";
    static inline const std::string CONNECT_TEXT =
        "Connecting to Facebook will restart the game, and your progress will be reset to "
        "match your progress on Facebook! Are you sure you want to continue?";
    static constexpr int MAX_BADGE_COUNT = 99;

    SocialScreen();
    explicit SocialScreen(std::shared_ptr<ui_Social> layout);
    ~SocialScreen() override;

    static SocialScreen& Show();
    static SocialScreen* Hide();
    static SocialScreen& Get();

    void onShow() override;
    void onHide() override;
    // The once-a-second refresh of the inbox badge; the context is not read.
    void updateInbox(const Value& context = Value());

    const std::shared_ptr<ui_Social>& layout() const { return mAsset; }
    bool showsInbox() const { return mShowInbox; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<SocialScreen>();
    }

private:
    void setupPage();
    void setupInboxPage();
    void setupFriendsPage();
    void showBadge(int count);
    void onInboxTab();
    void onFriendsTab();
    void onConnect();
    void unhook();

    std::shared_ptr<ui_Social> mAsset;
    bool mShowInbox = false;
    Callback mFriendsLoadedHook;
    Callback mSecondHook;
};

}  // namespace tulvane
