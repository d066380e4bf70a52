#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls/ControlBase.h"
#include "platform/controls/TapTracker.h"
#include "platform/controls/TypingEditor.h"
#include "platform/runtime/Signal.h"
#include "platform/runtime/TextInputEvent.h"

namespace tulvane::platform::controls {

// A field to type one line of text into: a background for each state and the editor
// that the editor maker makes (when the field first needs it, and again, with the text
// kept, for a new maker), in the field's box. A tap on the field gives it the focus: the stage then
// takes text input (see Stage::setTextInputActive) and what is typed goes into the field, until a
// touch begins elsewhere on the display list, another field takes the focus or the focus is taken
// away. One field has the focus at a time.
class TypingField : public ControlBase {
public:
    enum class State { Normal, Focused, Disabled };
    using NodePtr = std::shared_ptr<gpu::GpuNode>;
    using EditorMaker = std::function<std::shared_ptr<TypingEditor>()>;

    TypingField();
    ~TypingField() override;

    void setBackground(State state, NodePtr background);
    const NodePtr& background(State state) const { return backgrounds_[Index(state)]; }
    void setEditorMaker(EditorMaker maker);
    // Null until made.
    const std::shared_ptr<TypingEditor>& editor() const { return editor_; }

    const std::string& text() const;
    void setText(std::string text);

    bool focused() const { return Focused() == this; }
    void focus();
    void blur();
    // The field that has the focus, or null.
    static TypingField* Focused();

    // The text changed by typing or by setText.
    platform::Signal<> change;
    // Enter was pressed.
    platform::Signal<> entered;

    void dispose() override;

protected:
    void layout() override;
    void enabledChanged() override;

private:
    static std::size_t Index(State s) { return static_cast<std::size_t>(s); }
    void makeEditor();
    void onTouch(const gpu::GpuTouchEvent& event);
    void onText(const TextInputEvent& event);
    void watchElsewhere();
    void unwatch();

    std::array<NodePtr, 3> backgrounds_;
    NodePtr shown_;
    EditorMaker maker_;
    std::shared_ptr<TypingEditor> editor_;
    std::string pendingText_;
    TapTracker tracker_;
    platform::Signal<const TextInputEvent&>::Id textHook_ = 0;
    gpu::GpuNode* root_ = nullptr;
    std::weak_ptr<gpu::GpuNode> rootAlive_;
    platform::Signal<const gpu::GpuTouchEvent&>::Id rootHook_ = 0;
};

}  // namespace tulvane::platform::controls
