#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui/UiComponentGroup.h"
#include "platform/display/DisplaySprite.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// A group shown as a dialog. A modal one (the default) puts a dimmer under its
// content: a square filled half-transparent black far beyond any stage, whose click
// calls the click-away handler. Showing and hiding it report to the UI manager's
// dialog stack, which shows only the topmost dialog's dimmer.
class DialogComponent : public UiComponentGroup {
public:
    explicit DialogComponent(ClipPtr clip = nullptr, bool modal = true);
    ~DialogComponent() override;

    void destroy() override;
    void onShow() override;
    void onHide() override;
    void close();

    // The dimmer's visibility; a dialog that is not modal has none (false, and
    // setting it changes nothing).
    bool backgroundVisible() const;
    void setBackgroundVisible(bool on);
    const std::shared_ptr<platform::display::DisplaySprite>& background() const {
        return mBackground;
    }
    bool modal() const { return mModal; }

    void updateLayout(double width, double height) override;

protected:
    // The size arguments leave the square as it is: it always reaches 9999 pixels out.
    void drawBackground(std::uint32_t color = 0, double alpha = 0.5, double width = 9999,
                        double height = 9999);
    // A button on the clip that closes the dialog unless given its own callback.
    template <class B = Button>
    B& addCloseButton(ClipPtr closeClip, const std::optional<std::string>& label = std::nullopt,
                      Callback callback = Callback(),
                      const std::optional<std::string>& componentName = std::nullopt) {
        if (!callback) callback = Callback::Member(this, &DialogComponent::close);
        return addButton(std::make_unique<B>(std::move(closeClip), label, std::move(callback),
                                             std::nullopt, B::SOUND_TYPE_DIALOG_CANCEL),
                         componentName);
    }
    virtual void onClickAway();
    // Null gives a handler that does nothing.
    void setClickAway(Callback clickAwayCallback);

private:
    void unhookBackground();

    std::shared_ptr<platform::display::DisplaySprite> mBackground;
    bool mModal;
    std::uint32_t mLastColor = 0;
    double mLastAlpha = 0.5;
    Callback mOnClickAway;
    platform::Signal<const platform::display::DisplayPointerEvent&>::Id mClickHook = 0;
};

}  // namespace tulvane
