#pragma once

#include <memory>
#include <optional>

#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class ClientDataObject;
class playui_ClientDetail;

// One walk-in client in full, with accept, pass and close. No screen of the game leads
// here: only a list selection would, and the walk-in list leaves selection unhooked.
class WalkInDetailScreen : public GameMenuScreen {
public:
    WalkInDetailScreen();
    explicit WalkInDetailScreen(std::shared_ptr<playui_ClientDetail> layout);

    static WalkInDetailScreen& Show(const std::shared_ptr<ClientDataObject>& client);
    static WalkInDetailScreen* Hide();

    void setup(const std::shared_ptr<ClientDataObject>& client);

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<WalkInDetailScreen>();
    }

private:
    void onAccept();
    void onClose();
    void onSkip();

    std::shared_ptr<playui_ClientDetail> mAsset;
    std::shared_ptr<ClientDataObject> mClient;
};

}  // namespace tulvane
