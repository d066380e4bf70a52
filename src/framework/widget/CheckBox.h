#pragma once

#include "framework/widget/Button.h"

namespace tulvane {

// A button whose frames carry its checked flag: the button state followed by
// "_checked" or "_unchecked" ("dis" while disabled). A click on an enabled check box
// flips the flag before the button's click, so the frame shown is the new flag's.
class CheckBox : public Button {
public:
    static inline const std::string CHECKED = "_checked";
    static inline const std::string UNCHECKED = "_unchecked";

    explicit CheckBox(ClipPtr clip, const std::optional<std::string>& label = std::nullopt,
                      Callback callback = Callback(),
                      const std::optional<std::string>& tip = std::nullopt,
                      const std::string& soundType = SOUND_TYPE_BUTTON);

    std::string state() const override;
    bool checked() const { return mChecked; }
    void setChecked(bool checked);

protected:
    void click() override;

private:
    bool mChecked = false;
};

}  // namespace tulvane
