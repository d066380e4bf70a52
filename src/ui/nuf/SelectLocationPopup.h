#pragma once

#include <memory>

#include "framework/core/datatypes/Value.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class newUserFlow_SelectLocation;

// Settles the player's location before the menus open: the device's position, or the
// default 1,1 for a skip. Either way the location is stored in the player's record,
// the catalogue for it is loaded, and the popup closes; the done callback runs once it
// has animated out. A failed catalogue request leaves it open behind the busy
// indicator while the server-error handling takes over.
class SelectLocationPopup : public AnimatedGpuUiComponent {
public:
    static constexpr double DEFAULT_LAT = 1;
    static constexpr double DEFAULT_LONG = 1;

    SelectLocationPopup();
    ~SelectLocationPopup() override;

    static SelectLocationPopup& Show(Callback doneCallback);
    static void Hide();
    static SelectLocationPopup& Get();

    void setup(Callback doneCallback);
    void onShow() override;
    // The buttons stay hooked until the popup is hidden at the animation's end.
    void hide();

    const std::shared_ptr<newUserFlow_SelectLocation>& layout() const { return mAsset; }

private:
    explicit SelectLocationPopup(std::shared_ptr<newUserFlow_SelectLocation> asset);
    void onDetect();
    void onPosition(Value latLong);
    void onSkip();
    void onContinueToGame(Value result);
    void onHideDone();
    void loadCatalogue(double lat, double lng, const std::string& busyText);

    Callback mDoneCallback;
    std::shared_ptr<newUserFlow_SelectLocation> mAsset;
};

}  // namespace tulvane
