#include "ui/GameUiManagerMobile.h"

#include <vector>

#include "platform/display/NativeAlert.h"

namespace tulvane {

void GameUiManagerMobile::showNativeMessage(const std::string& title, const std::string& message,
                                            const std::string& button1, Callback callback1,
                                            const std::string& button2, Callback callback2) {
    using platform::display::NativeAlert;
    if (!NativeAlert::Supported()) {
        GameUiManager::showNativeMessage(title, message, button1, callback1, button2, callback2);
        return;
    }
    std::vector<std::string> buttons{button1};
    if (!button2.empty()) buttons.push_back(button2);
    NativeAlert::Show(title, message, buttons, [callback1, callback2](int button) {
        const Callback& callback = button == 0 ? callback1 : callback2;
        if (callback) callback.invoke();
    });
}

}  // namespace tulvane
