/*
 * Hands the one focus, held in gFocused, from field to field and feeds the stage's typed text to
 * its holder. A tap leads to focus(), which hooks the stage's text input and the touches of the
 * topmost ancestor; blur() and the destructor undo both through unwatch(). layout() then picks the
 * background for the state and fits the editor over it. Until an editor exists, the text waits in
 * pendingText_.
 */
#include "platform/controls/TypingField.h"

#include "platform/runtime/Runtime.h"

namespace tulvane::platform::controls {

using gpu::GpuTouch;

namespace {
TypingField* gFocused = nullptr;
}  // namespace

TypingField* TypingField::Focused() {
    return gFocused;
}

TypingField::TypingField() {
    touched.connect([this](const gpu::GpuTouchEvent& e) { onTouch(e); });
}

// Does not call blur(), whose layout() would rebuild children of a field that is going away.
TypingField::~TypingField() {
    if (focused()) {
        gFocused = nullptr;
        unwatch();
    }
}

void TypingField::setBackground(State state, NodePtr background) {
    backgrounds_[Index(state)] = std::move(background);
    layout();
}

// The old editor's text goes to pendingText_ first, so that layout(), through makeEditor(), can
// hand it to the new editor.
void TypingField::setEditorMaker(EditorMaker maker) {
    maker_ = std::move(maker);
    if (editor_) {
        pendingText_ = editor_->text();
        editor_->removeFromParent(true);
        editor_.reset();
    }
    layout();
}

const std::string& TypingField::text() const {
    return editor_ ? editor_->text() : pendingText_;
}

void TypingField::setText(std::string text) {
    if (editor_)
        editor_->setText(std::move(text));
    else
        pendingText_ = std::move(text);
    change.emit();
}

void TypingField::makeEditor() {
    if (editor_) return;
    editor_ = maker_ ? maker_() : nullptr;
    if (!editor_) editor_ = std::make_shared<TypingEditor>();
    editor_->setText(pendingText_);
    pendingText_.clear();
    addChild(editor_);
}

void TypingField::focus() {
    if (!enabled() || focused()) return;
    // The old holder blurs while gFocused still names it: blur() returns early for any other field
    // and would leave its hooks connected.
    if (gFocused) gFocused->blur();
    gFocused = this;
    makeEditor();
    Stage& stage = Runtime::stage();
    textHook_ = stage.textInput.connect([this](const TextInputEvent& e) { onText(e); });
    stage.setTextInputActive(true);
    watchElsewhere();
    layout();
}

void TypingField::blur() {
    if (!focused()) return;
    gFocused = nullptr;
    unwatch();
    layout();
}

void TypingField::unwatch() {
    if (textHook_) {
        Stage& stage = Runtime::stage();
        stage.textInput.disconnect(textHook_);
        stage.setTextInputActive(false);
        textHook_ = 0;
    }
    // root_ is a bare pointer, so rootAlive_ has to tell whether the ancestor still exists before
    // it is touched.
    if (rootHook_ && !rootAlive_.expired()) root_->touched.disconnect(rootHook_);
    rootHook_ = 0;
    root_ = nullptr;
}

// A touch that begins elsewhere takes the focus away.
void TypingField::watchElsewhere() {
    gpu::GpuNode* top = this;
    while (top->parent()) top = top->parent();
    rootAlive_ = top->weak_from_this();
    // A field without a parent has no elsewhere to watch, and an ancestor that no shared_ptr owns
    // could not be checked later.
    if (top == this || rootAlive_.expired()) return;
    root_ = top;
    rootHook_ = top->touched.connect([this](const gpu::GpuTouchEvent& e) {
        if (const GpuTouch* began = e.touch(GpuTouch::Phase::Began))
            if (!TapTracker::IsUnder(*this, began->global)) blur();
    });
}

void TypingField::onTouch(const gpu::GpuTouchEvent& event) {
    if (!enabled()) return;
    if (tracker_.handle(*this, event) == TapTracker::Outcome::Tapped) focus();
}

void TypingField::onText(const TextInputEvent& event) {
    if (!editor_) return;
    if (event.kind == TextInputEvent::Kind::Enter) {
        entered.emit();
        return;
    }
    // Moving the caret alone does not count as a change.
    if (editor_->apply(event)) change.emit();
}

void TypingField::enabledChanged() {
    if (!enabled()) blur();
}

void TypingField::layout() {
    const State state = !enabled() ? State::Disabled : focused() ? State::Focused : State::Normal;
    NodePtr next = backgrounds_[Index(state)] ? backgrounds_[Index(state)]
                                              : backgrounds_[Index(State::Normal)];
    if (next != shown_) {
        if (shown_ && shown_->parent() == this) removeChild(shown_.get());
        shown_ = std::move(next);
        if (shown_) addChildAt(shown_, 0);
    }
    makeEditor();
    editor_->setCaretShown(focused());
    gpu::GpuRect box{0, 0, boxWidth().value_or(0), boxHeight().value_or(0)};
    // One missing dimension is enough to take the whole box, position included, from the
    // background.
    if ((!boxWidth() || !boxHeight()) && shown_) box = shown_->bounds(this);
    editor_->setPosition(box.x, box.y);
    editor_->setBoxSize(box.width, box.height);
}

void TypingField::dispose() {
    blur();
    for (auto& background : backgrounds_)
        if (background && background != shown_) background->dispose();
    ControlBase::dispose();
}

}  // namespace tulvane::platform::controls
