#pragma once

#include <memory>
#include <string>

#include "platform/controls/ListCell.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

class ClientDataObject;
class playui_ClientSelection;

// One walk-in client of the walk-in list: portrait, name, description and mini-game
// icon; a tap on the row starts the visit, the pass button gives the client up for good.
// Rows are reused by the list, so the buttons are hooked only while a client is shown.
class ClientItemRenderer : public platform::controls::ListCell {
public:
    static inline const std::string PASS_TITLE = "Are You Sure?";
    static inline const std::string PASS_TEXT = "This will pass on this client perminately.";

    ClientItemRenderer();
    ~ClientItemRenderer() override;

    const std::shared_ptr<playui_ClientSelection>& asset() const { return mAsset; }
    const std::shared_ptr<ClientDataObject>& client() const { return mClient; }
    bool enabled() const { return mEnabled; }

protected:
    void dataChanged() override;

private:
    void setEnabled(bool on);
    void onClientClick();
    void onPassClick();

    std::shared_ptr<playui_ClientSelection> mAsset;
    std::shared_ptr<ClientDataObject> mClient;
    bool mEnabled = false;
    platform::Signal<>::Id mClientHook = 0;
    platform::Signal<>::Id mPassHook = 0;
};

}  // namespace tulvane
