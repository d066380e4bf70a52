/*
 * Turns a message request into a native alert with one or two buttons, or hands it unchanged to
 * the base manager when the device has no such alert.
 */
#include "ui/GameUiManagerMobile.h"

#include <utility>
#include <vector>

#include "platform/display/NativeAlert.h"

namespace tulvane {

void GameUiManagerMobile::showNativeMessage(const std::string& title, const std::string& message,
                                            const std::string& button1, Callback callback1,
                                            const std::string& button2, Callback callback2) {
    using platform::display::NativeAlert;
    if (!NativeAlert::Available()) {
        GameUiManager::showNativeMessage(title, message, button1, callback1, button2, callback2);
        return;
    }
    // The callback is tested when the button is tapped, so a button given no callback is valid and
    // its tap simply does nothing more.
    const auto action = [](Callback callback) {
        return [callback] {
            if (callback) callback.invoke();
        };
    };
    std::vector<NativeAlert::Button> buttons{{button1, action(callback1)}};
    // An empty second label means a one-button alert, and callback2 is then never used.
    if (!button2.empty()) buttons.push_back({button2, action(callback2)});
    NativeAlert::Show(title, message, std::move(buttons));
}

}  // namespace tulvane
