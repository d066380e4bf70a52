/*
 * Connects the display list to the native stage: native pointer and text signals become events on
 * display objects, and the tree is drawn into a cached picture. Get() keeps one instance for each
 * runtime generation. onPointer() finds the target with pick(), then send() passes the event up
 * through the parents; text input goes to the focused object through keyDown() or typeText().
 * pointer_ and buttonDown_ have to be updated before send(), which copies them into the event.
 */
#include "platform/display/DisplayStage.h"

#include "platform/display/DisplayRenderer.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelView.h"
#include "platform/display/TextBox.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform::display {

namespace {

std::shared_ptr<DisplayStage>& Current() {
    static std::shared_ptr<DisplayStage> current;
    return current;
}

std::uint64_t& CurrentGeneration() {
    static std::uint64_t generation = 0;
    return generation;
}

}  // namespace

DisplayStage& DisplayStage::Get() {
    // The built-in services come first, so that at exit they are destroyed after the
    // stage that holds hooks on them.
    Runtime::loop();
    Runtime::stage();
    auto& current = Current();
    // A stage made under another generation is replaced, so a reference from Get() should not be
    // kept across generations.
    if (!current || CurrentGeneration() != Runtime::generation()) {
        current = std::make_shared<DisplayStage>(Runtime::stage());
        CurrentGeneration() = Runtime::generation();
        // The destructor disconnects from the loop and the native stage, so the instance has to go
        // while they still exist.
        Runtime::ReleaseWithServices([] { Current().reset(); });
    }
    return *current;
}

DisplayStage::DisplayStage(Stage& nativeStage) : native_(nativeStage) {
    setName("stage");
    // The hooks capture this, so the destructor must disconnect every one of them; a connection
    // left behind would call into a destroyed stage.
    frameHook_ = Runtime::loop().frame.connect([this] { frame(); });
    pointerHook_ = native_.pointer.connect([this](const PointerEvent& e) { onPointer(e); });
    leftHook_ = native_.pointerLeft.connect([this] { onLeft(); });
    resizeHook_ = native_.resized.connect([this] { markDirty(); });
    textHook_ = native_.textInput.connect([this](const TextInputEvent& e) { onTextInput(e); });
}

DisplayStage::~DisplayStage() {
    Runtime::loop().frame.disconnect(frameHook_);
    native_.pointer.disconnect(pointerHook_);
    native_.pointerLeft.disconnect(leftHook_);
    native_.resized.disconnect(resizeHook_);
    native_.textInput.disconnect(textHook_);
    // Gives back only the text input and hand pointer that this stage itself asked for.
    if (askedForText_) native_.setTextInputActive(false);
    if (askedForHand_) native_.setHandPointer(false);
}

void DisplayStage::frame() {
    const std::int64_t now = Runtime::clock().runTimerMs();
    // Zero while no earlier frame is recorded or when the timer has not advanced, so the step is
    // never negative. Times of 1000 and 1016 ms give 0.016 s.
    frameSeconds_ = lastFrameMs_ < 0 || now <= lastFrameMs_
                        ? 0
                        : static_cast<double>(now - lastFrameMs_) / 1000;
    lastFrameMs_ = now;
    // Object listeners run before those of frameEntered, and both see the updated frame time.
    BroadcastFrame();
    frameEntered.emit();
}

// Focus is held weakly and counts only while the object is on this stage. One taken off reads as
// null, and has the focus again if it returns before another object is given it.
InteractiveNode* DisplayStage::focus() const {
    const auto held = focus_.lock();
    return held && held->stage() == this ? dynamic_cast<InteractiveNode*>(held.get()) : nullptr;
}

void DisplayStage::setFocus(const std::shared_ptr<InteractiveNode>& node) {
    focus_ = node;
}

void DisplayStage::keyDown(int keyCode) {
    InteractiveNode* target = focus();
    if (!target) return;
    DisplayKeyEvent event;
    event.keyCode = keyCode;
    // Held while listeners run: they may take the objects off the stage.
    std::vector<std::shared_ptr<DisplayNode>> chain;
    // From the target up to the topmost ancestor, so the focused object hears the key first.
    for (DisplayNode* n = target; n; n = n->parent()) chain.push_back(n->shared_from_this());
    for (const auto& n : chain)
        if (auto* listener = dynamic_cast<InteractiveNode*>(n.get())) listener->keyDown.emit(event);
    // Editing comes after the listeners, and is skipped if one of them took the field off the
    // stage.
    if (auto* field = dynamic_cast<TextBox*>(chain.front().get()); field && field->stage() == this)
        field->editKey(keyCode);
}

void DisplayStage::typeText(const std::string& utf8) {
    if (auto* field = dynamic_cast<TextBox*>(focus())) {
        // Keeps the field alive until the call returns, even if the typing leads to its removal
        // from the tree.
        const auto held = field->shared_from_this();
        field->typeText(utf8);
    }
}

void DisplayStage::onTextInput(const TextInputEvent& e) {
    // Only what this stage asked for: text input may be another display list's.
    if (!askedForText_) return;
    using Kind = TextInputEvent::Kind;
    // Text goes straight to the field without a keyDown event; the editing keys go through
    // keyDown(), so listeners hear them before the field acts.
    switch (e.kind) {
        case Kind::Text:
            typeText(e.text);
            return;
        case Kind::Backspace:
            keyDown(DisplayKeyEvent::BACKSPACE);
            return;
        case Kind::Delete:
            keyDown(DisplayKeyEvent::DELETE);
            return;
        case Kind::Left:
            keyDown(DisplayKeyEvent::LEFT);
            return;
        case Kind::Right:
            keyDown(DisplayKeyEvent::RIGHT);
            return;
        case Kind::Home:
            keyDown(DisplayKeyEvent::HOME);
            return;
        case Kind::End:
            keyDown(DisplayKeyEvent::END);
            return;
        case Kind::Enter:
            keyDown(DisplayKeyEvent::ENTER);
            return;
    }
}

// The hand shows over an object in button mode, or one inside such a sprite.
void DisplayStage::showHandOver(InteractiveNode* target) {
    bool hand = false;
    // A sprite without button mode doesn't end the walk, so a plain sprite inside a button still
    // shows the hand.
    for (DisplayNode* n = target; n && !hand; n = n->parent())
        if (auto* sprite = dynamic_cast<DisplaySprite*>(n)) hand = sprite->buttonMode();
    if (hand == askedForHand_) return;
    askedForHand_ = hand;
    native_.setHandPointer(hand);
}

void DisplayStage::focusPressedField(InteractiveNode* target) {
    auto* field = dynamic_cast<TextBox*>(target);
    const bool editing = field && field->editable();
    // The native side is told only when the state changes: pressing from one editable field to
    // another leaves text input on, and pressing anything else turns it off.
    if (editing != askedForText_) {
        askedForText_ = editing;
        native_.setTextInputActive(editing);
    }
    if (!editing) return;
    setFocus(std::static_pointer_cast<InteractiveNode>(field->shared_from_this()));
    const DisplayPoint local = field->globalToLocal(pointer_);
    // A negative index means no character under the pointer, and the caret goes to the end of the
    // text. Equal selection ends make a caret with nothing selected.
    const int under = field->getCharIndexAtPoint(local.x, local.y);
    const int caret = under < 0 ? static_cast<int>(field->length()) : under;
    field->setSelection(caret, caret);
}

bool DisplayStage::showsAnything() const {
    for (const auto& child : children())
        if (child->visible() && child->alpha() > 0) return true;
    return false;
}

// Pixel data carries its own version, so a change to it is found by comparing with the version
// last drawn rather than through dirty_. The walk stops at the first difference.
bool DisplayStage::pixelsChanged(const DisplayNode& node) const {
    if (const auto* view = dynamic_cast<const PixelView*>(&node))
        return view->data() && view->data()->version() != view->drawnVersion();
    if (const auto* group = dynamic_cast<const DisplayGroup*>(&node))
        for (const auto& child : group->children())
            if (pixelsChanged(*child)) return true;
    return false;
}

bool DisplayStage::dirty() const {
    return dirty_ || pixelsChanged(*this);
}

// Returns the cached picture unless the size changed or something is dirty. The size is at least 1
// by 1, so a stage of zero size still has a valid surface. A resize makes a new PixelData, while a
// redraw at the same size clears and reuses the old one.
const std::shared_ptr<PixelData>& DisplayStage::picture() {
    const int w = std::max(1, stageWidth()), h = std::max(1, stageHeight());
    if (picture_ && picture_->width() == w && picture_->height() == h && !dirty()) return picture_;
    if (!picture_ || picture_->width() != w || picture_->height() != h)
        picture_ = std::make_shared<PixelData>(w, h, true, 0);
    else
        picture_->fillRect(DisplayRect{0, 0, static_cast<double>(w), static_cast<double>(h)}, 0);
    // Cleared before drawing, so that a change reported during the drawing still causes another
    // one.
    dirty_ = false;
    cairo_t* cr = cairo_create(picture_->surface());
    const auto children = this->children();
    for (const auto& child : children) DisplayRenderer::DrawNode(cr, *child, DisplayMatrix{});
    cairo_destroy(cr);
    cairo_surface_flush(picture_->surface());
    picture_->changed();
    ++pictureVersion_;
    return picture_;
}

// Covered and target are separate answers: an object that takes no pointer events still covers
// what lies beneath it, giving a covered result with a null target.
DisplayStage::Pick DisplayStage::pick(DisplayNode& node, const DisplayPoint& global) const {
    Pick result;
    if (!node.visible()) return result;
    auto* interactive = dynamic_cast<InteractiveNode*>(&node);
    const bool selfTarget = interactive && interactive->mouseEnabled();
    if (auto* group = dynamic_cast<DisplayGroup*>(&node)) {
        // A hit area stands in for the sprite's own drawing and its children, so neither is
        // tested, and the children can't become targets here.
        if (auto* sprite = dynamic_cast<DisplaySprite*>(group); sprite && sprite->hitArea()) {
            const auto& area = sprite->hitArea();
            result.covered = area->graphics().covers(area->globalToLocal(global)) ||
                             area->hitTestPoint(global, true);
            if (result.covered && selfTarget) result.target = sprite;
            return result;
        }
        const auto children = group->children();
        // Backwards, because later children are drawn on top; the first one that covers the point
        // decides.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const Pick inner = pick(**it, global);
            if (!inner.covered) continue;
            result.covered = true;
            // With mouseChildren off the group itself takes the hit. It also does so when the
            // covering child offers no target, provided the group accepts the pointer.
            if (group->mouseChildren() && inner.target)
                result.target = inner.target;
            else if (selfTarget)
                result.target = interactive;
            return result;
        }
    }
    // Tested last, since the node's own drawing lies under its children.
    if (node.coversLocal(node.globalToLocal(global))) {
        result.covered = true;
        if (selfTarget) result.target = interactive;
    }
    return result;
}

// Emits one signal on the target and then on each interactive ancestor. The target field stays the
// same throughout, while localPoint is worked out anew for each listener.
void DisplayStage::send(Signal<const DisplayPointerEvent&> InteractiveNode::*signal,
                        InteractiveNode* target, DisplayPointerEvent::Type type) {
    if (!target) return;
    DisplayPointerEvent event;
    event.type = type;
    event.stagePoint = pointer_;
    event.buttonDown = buttonDown_;
    event.target = target;
    // Held while listeners run: they may take the objects off the stage.
    std::vector<std::shared_ptr<DisplayNode>> chain;
    for (DisplayNode* n = target; n; n = n->parent()) chain.push_back(n->shared_from_this());
    for (const auto& n : chain) {
        auto* listener = dynamic_cast<InteractiveNode*>(n.get());
        if (!listener) continue;
        event.localPoint = listener->globalToLocal(pointer_);
        (listener->*signal).emit(event);
    }
}

void DisplayStage::onPointer(const PointerEvent& e) {
    // Only the pointer with id 0 is followed; others change no state here.
    if (e.id != 0) return;
    pointer_ = DisplayPoint{e.x, e.y};
    DisplayPointerEvent stageEvent;
    stageEvent.stagePoint = pointer_;
    const Pick hit = pick(*this, pointer_);
    // A hit on the stage itself counts as no object, since the stage's own signals are emitted
    // separately below.
    InteractiveNode* target = hit.target == this ? nullptr : hit.target;
    const auto over = over_.lock();
    // Out goes to the old object before Over goes to the new one, and both come before the press,
    // release or move being handled. An old object no longer on this stage gets no Out.
    if (over.get() != target) {
        if (auto* old = dynamic_cast<InteractiveNode*>(over.get()); old && old->stage() == this)
            send(&InteractiveNode::pointerOut, old, DisplayPointerEvent::Type::Out);
        over_ = target ? target->shared_from_this() : std::shared_ptr<DisplayNode>();
        send(&InteractiveNode::pointerOver, target, DisplayPointerEvent::Type::Over);
        showHandOver(target);
    }
    switch (e.phase) {
        case PointerEvent::Phase::Began:
            buttonDown_ = true;
            // Remembered weakly for the click test: pressing one object and releasing over another
            // sends Up to the second and no Click.
            pressed_ = target ? target->shared_from_this() : std::shared_ptr<DisplayNode>();
            // Done before Down is sent, so its listeners already find the pressed field focused
            // and the caret placed.
            focusPressedField(target);
            send(&InteractiveNode::pointerDown, target, DisplayPointerEvent::Type::Down);
            stageEvent.type = DisplayPointerEvent::Type::Down;
            stageEvent.buttonDown = true;
            pointerDown.emit(stageEvent);
            break;
        case PointerEvent::Phase::Ended: {
            // Cleared first, so that Up and Click report the button as released.
            buttonDown_ = false;
            send(&InteractiveNode::pointerUp, target, DisplayPointerEvent::Type::Up);
            if (target && pressed_.lock().get() == target)
                send(&InteractiveNode::click, target, DisplayPointerEvent::Type::Click);
            pressed_.reset();
            stageEvent.type = DisplayPointerEvent::Type::Up;
            pointerUp.emit(stageEvent);
            break;
        }
        case PointerEvent::Phase::Moved:
        case PointerEvent::Phase::Hover:
            // Moves reach listeners through the stage's pointerMove; objects hear only the Over
            // and Out sent above.
            stageEvent.type = DisplayPointerEvent::Type::Move;
            stageEvent.buttonDown = buttonDown_;
            pointerMove.emit(stageEvent);
            break;
    }
}

void DisplayStage::onLeft() {
    DisplayPointerEvent event;
    event.type = DisplayPointerEvent::Type::Leave;
    // Leaving brings no position of its own, so the event carries the last one known.
    event.stagePoint = pointer_;
    event.buttonDown = buttonDown_;
    pointerLeave.emit(event);
}

}  // namespace tulvane::platform::display
