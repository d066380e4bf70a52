#pragma once

#include <string>

namespace tulvane {

class NewLoadController;
struct PlayRewardData;

// What the session owner shows and leaves to the shell around a visit.
class PlaySessionViews {
public:
    virtual ~PlaySessionViews() = default;

    virtual void hideMenuHud() = 0;
    virtual void showLoading(NewLoadController& loader) = 0;
    virtual void hideLoading() = 0;
    // The client character from the package of that key.
    virtual void showClient(const std::string& asset) = 0;
    virtual void hideClient() = 0;
    virtual void showHud() = 0;
    virtual void hideHud() = 0;
    virtual void showResult(const PlayRewardData& rewards) = 0;
    virtual void hideResult() = 0;
    // The large product image leaves the texture registry.
    virtual void disposeProductImage(const std::string& product) = 0;
    // The end scene of the location just finished, which leads on to the menu.
    virtual void showEndCutscene() = 0;
    virtual void enterMainMenu(bool showWalkIn) = 0;
    // A visit that cannot be played: a message, then back to the menu.
    virtual void showRefused(bool showWalkIn) = 0;
};

}  // namespace tulvane
