#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Set.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "framework/graphics/ui/UiComponent.h"
#include "framework/widget/ToolTip.h"
#include "platform/display/DisplayPointerEvent.h"
#include "platform/display/InteractiveNode.h"
#include "platform/display/TextFormat.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// A button on a clip with the frame labels "up", "over", "down" and "dis", pressed on
// its child "hit" (or the clip itself) and labelled in its text field "text". Pointer
// events set its state and show the state's frame ("dis" while disabled); a click calls
// its callbacks in the order they were added while it is enabled; a press plays the
// sound of its sound type. States can be made animated: the clip then plays.
class Button : public UiComponent {
public:
    static inline const std::string OUT = "up";
    static inline const std::string OVER = "over";
    static inline const std::string DOWN = "down";
    static inline const std::string UP = "up";
    static inline const std::string DISABLED = "dis";

    static inline const std::string SOUND_TYPE_NONE = "none";
    static inline const std::string SOUND_TYPE_BUTTON = "button";
    static inline const std::string SOUND_TYPE_DIALOG_SHOW = "dialogShow";
    static inline const std::string SOUND_TYPE_DIALOG_HIDE = "dialogHide";
    static inline const std::string SOUND_TYPE_DIALOG_ACCEPT = "dialogAccept";
    static inline const std::string SOUND_TYPE_DIALOG_CANCEL = "dialogCancel";
    static inline const std::string SOUND_TYPE_CUSTOM = "custom";

    explicit Button(ClipPtr clip, const std::optional<std::string>& label = std::nullopt,
                    Callback callback = Callback(),
                    const std::optional<std::string>& tip = std::nullopt,
                    const std::string& soundType = SOUND_TYPE_BUTTON, bool includeContext = false);
    ~Button() override;

    void destroy() override;

    bool frozen() const { return mFrozen; }
    void setFrozen(bool frozen);
    const Callback& callback() const { return mCallback; }
    void setCallback(Callback callback);
    void addExtraCallback(const Callback& val);
    void removeExtraCallback(const Callback& val);
    std::optional<std::string> tipText() const;
    void setTipText(const std::optional<std::string>& text);
    const std::shared_ptr<ToolTip>& toolTip() const { return mToolTip; }

    void playSound();
    const Callback& stateChangeCallback() const { return mStateChangeCallback; }
    void setStateChangeCallback(Callback fn) { mStateChangeCallback = std::move(fn); }
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    void enableAnimation(const std::string& anim);
    void disableAnimation(const std::string& anim);
    const std::optional<std::string>& text() const { return mLabel; }
    void setText(const std::optional<std::string>& label);
    // The state as the frame labels name it.
    virtual std::string state() const { return mState; }
    void setState(const std::string& state);
    bool audible() const { return mAudible; }
    void setAudible(bool on) { mAudible = on; }
    const std::string& soundType() const { return mSoundType; }
    void setSoundType(const std::string& type) { mSoundType = type; }
    void setCustomSoundId(const std::string& id) { mCustomSoundId = id; }

protected:
    // For a class whose state names frames of its own: everything but showing the first
    // state, which its constructor does once it is complete.
    struct Unshown {};
    Button(Unshown, ClipPtr clip, const std::optional<std::string>& label, Callback callback,
           const std::optional<std::string>& tip, const std::string& soundType,
           bool includeContext);

    void setupListeners();
    platform::display::InteractiveNode* hit() const;
    virtual void mouseDown();
    virtual void mouseOver();
    virtual void mouseOut();
    virtual void mouseUp();
    virtual void click();
    virtual void update();
    bool hasAnimation(const std::string& anim) const;
    virtual void updateText();
    // The state-change callback, while enabled.
    void stateChanged();
    // Whether the button still exists after a callback ran; static, since nothing of a
    // button that is gone may be touched, not even to ask.
    static bool alive(const std::weak_ptr<const void>& watch) { return !watch.expired(); }

    platform::display::TextFormat mTextFormatBold;

private:
    void construct(const std::optional<std::string>& label, Callback callback,
                   const std::optional<std::string>& tip, const std::string& soundType,
                   bool includeContext);
    void unhook();
    Value context();

    std::optional<std::string> mLabel;
    Callback mCallback;
    CallbackList mCallbackList;
    Callback mStateChangeCallback;
    std::string mState = UP;
    bool mEnabled = false;
    std::shared_ptr<ToolTip> mToolTip;
    bool mAudible = true;
    bool mFrozen = false;
    std::string mSoundType = SOUND_TYPE_BUTTON;
    std::string mCustomSoundId;
    bool mIncludeContext = false;
    Set mAnimations;

    std::shared_ptr<platform::display::InteractiveNode> mHooked;
    using HookId = platform::Signal<const platform::display::DisplayPointerEvent&>::Id;
    HookId mDownHook = 0, mUpHook = 0, mClickHook = 0, mOverHook = 0, mOutHook = 0;
};

}  // namespace tulvane
