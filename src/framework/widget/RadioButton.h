#pragma once

#include "framework/core/datatypes/Value.h"
#include "framework/widget/Button.h"

namespace tulvane {

// A button of a group of which one is selected: its frames are the button's and
// "checked", shown while it is selected. It does not select itself: after every click
// its hit callback gets it, and the group's owner sets `selected`.
class RadioButton : public Button {
public:
    static inline const std::string FOCUS = "checked";

    explicit RadioButton(ClipPtr clip, const std::optional<std::string>& label = std::nullopt,
                         Callback callback = Callback(),
                         const std::optional<std::string>& tipText = std::nullopt,
                         Value val = Value());

    void destroy() override;
    // Called with the radio button after every click.
    void setHitCallback(Callback fn) { _hitCallback = std::move(fn); }
    bool selected() const { return _isSelected; }
    void setSelected(bool on);
    std::int32_t id() const { return _id; }
    void setId(std::int32_t id) { _id = id; }
    const Value& value() const { return _value; }
    void setValue(Value value) { _value = std::move(value); }
    // The button's click whatever the selection, then the hit callback.
    void forceClick();

protected:
    void click() override;
    void mouseDown() override;
    void mouseOver() override;
    void mouseOut() override;

private:
    void callHit();

    ClipPtr _clip;
    bool _isSelected = false;
    Callback _hitCallback;
    std::int32_t _id = 0;
    Value _value;
};

}  // namespace tulvane
