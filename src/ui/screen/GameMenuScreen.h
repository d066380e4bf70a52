#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane {

// The base of every menu screen under the menu HUD: a shown screen becomes the HUD's
// current one (which hides the screen before it), its scrolling lists end where the
// bottom HUD begins, and the HUD tells it when a popup covers it.
class GameMenuScreen : public GpuUiComponent {
public:
    // A menu screen class as the HUD keeps it: what the UI manager knows it by, and
    // how to make it on first use.
    struct ScreenClass {
        std::type_index type;
        std::function<std::unique_ptr<GpuUiComponent>()> make;

        template <class T>
        static ScreenClass Of() {
            return {typeid(T), [] { return std::make_unique<T>(); }};
        }
        bool operator==(const ScreenClass& other) const { return type == other.type; }
    };

    explicit GameMenuScreen(std::shared_ptr<platform::gpu::GpuGroup> container);
    ~GameMenuScreen() override;

    void onShow() override;
    void onHide() override;
    virtual void onPopupShow() {}
    virtual void onPopupHide() {}

    const std::vector<std::shared_ptr<platform::gpu::GpuNode>>& listAssets() const {
        return mListAssets;
    }

protected:
    // The class the HUD stores as current (the class name of the component); every
    // screen gives its own.
    virtual std::optional<ScreenClass> screenClass() const;
    // Fits every registered list so that its bottom edge meets the locator.
    void onResize(double width, double height);
    // The last locator given serves for every list.
    void registerListLocator(std::shared_ptr<platform::gpu::GpuNode> listAsset,
                             std::shared_ptr<platform::gpu::GpuNode> locatorAsset);

    std::vector<std::shared_ptr<platform::gpu::GpuNode>> mListAssets;
    std::shared_ptr<platform::gpu::GpuNode> mLocatorAsset;

private:
    bool fitsLists() const { return !mListAssets.empty() && mLocatorAsset != nullptr; }

    Callback mResizeHook;
};

}  // namespace tulvane
