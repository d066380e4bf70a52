/*
 * Shows alerts one at a time from a queue whose front is the one on the stage. Show appends an
 * alert and attaches it if it is alone; press takes it off, attaches the next and then runs the
 * button's action. Attaching builds the display objects and hooks the stage's frames, where the
 * alert keeps itself on top and lays itself out again after a size change. The queue owns the
 * alerts, and every entry point reaches it through Current, which empties it when the runtime's
 * generation changes.
 */
#include "platform/display/NativeAlert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <utility>

#include "platform/display/DisplaySprite.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/TextBox.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform::display {

namespace {

// Lengths are in stage pixels. The minimum width wins over the margin: a stage 200 wide gets a box
// of 200, not 152.
constexpr double kMargin = 24;
constexpr double kMaxBoxWidth = 560;
constexpr double kMinBoxWidth = 200;
constexpr double kPadding = 20;
constexpr double kGap = 12;
constexpr double kButtonHeight = 44;
constexpr double kCorner = 12;
constexpr std::uint32_t kBackdrop = 0x000000;
constexpr double kBackdropAlpha = 0.45;
constexpr std::uint32_t kBox = 0xFFFFFF;
constexpr std::uint32_t kButton = 0x2F6FD6;
constexpr std::uint32_t kText = 0x202020;
constexpr std::uint32_t kButtonText = 0xFFFFFF;

// The alerts of the runtime's services of the moment: the first one shows.
struct Alerts {
    std::deque<std::shared_ptr<NativeAlert>> list;
    std::uint64_t generation = 0;
};

Alerts& Current() {
    static Alerts alerts;
    if (alerts.generation != Runtime::generation()) {
        // The new generation is recorded before the release is registered, so later calls to
        // Current, the one inside the release included, do not register it again.
        alerts.list.clear();
        alerts.generation = Runtime::generation();
        // Releases run latest first: the stage of these services is made before the
        // alerts register theirs, so the alerts leave it before it goes.
        DisplayStage::Get();
        Runtime::ReleaseWithServices([] { Current().list.clear(); });
    }
    return alerts;
}

// Wraps the text at the given width and lets the height follow. The text is set before returning
// because the callers read the height at once to place what lies around it. The label takes no
// pointer, which leaves a press on its words to the button beneath.
std::shared_ptr<TextBox> Label(const std::string& text, double width, double size, bool bold,
                               std::uint32_t colour) {
    auto field = std::make_shared<TextBox>();
    TextFormat format;
    format.size = size;
    format.bold = bold;
    format.align = "center";
    field->setDefaultTextFormat(format);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setWidth(width);
    field->setAutoSize("center");
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setTextColor(colour);
    field->setText(text);
    return field;
}

}  // namespace

bool NativeAlert::Available() {
    return Runtime::stage().width() > 0 && Runtime::stage().height() > 0;
}

void NativeAlert::Show(std::string title, std::string message, std::vector<Button> buttons) {
    if (buttons.size() > MAX_BUTTONS) buttons.resize(MAX_BUTTONS);
    if (buttons.empty()) buttons.push_back(Button{"OK", nullptr});
    auto alert =
        std::make_shared<NativeAlert>(std::move(title), std::move(message), std::move(buttons));
    Alerts& alerts = Current();
    alerts.list.push_back(alert);
    // An alert that is not first stays without a stage until press reaches it. Attaching cannot
    // move into the constructor: makeButton needs weak_from_this, which works only once a
    // shared_ptr owns the object.
    if (alerts.list.size() == 1) alert->attach(DisplayStage::Get());
}

// The pointer is borrowed from the queue and should not be kept past the alert's closing or a
// change of services.
NativeAlert* NativeAlert::Showing() {
    Alerts& alerts = Current();
    return alerts.list.empty() ? nullptr : alerts.list.front().get();
}

std::size_t NativeAlert::Waiting() {
    const Alerts& alerts = Current();
    // The empty case is handled apart because the size is unsigned and 0 - 1 would wrap.
    return alerts.list.empty() ? 0 : alerts.list.size() - 1;
}

NativeAlert::NativeAlert(std::string title, std::string message, std::vector<Button> buttons)
    : mTitle(std::move(title)), mMessage(std::move(message)), mButtons(std::move(buttons)) {}

NativeAlert::~NativeAlert() {
    detach();
}

void NativeAlert::attach(DisplayStage& stage) {
    mStage = &stage;
    mRoot = std::make_shared<DisplaySprite>();
    mRoot->setName("nativeAlert");
    layout();
    // Whatever is put on the stage later goes under the alert.
    mFrameHook = stage.frameEntered.connect([this] { keepOnTop(); });
}

// Does nothing for an alert that is waiting or already closed, so the destructor can call it in
// any state. The frame hook holds a bare `this` and must be disconnected before the alert goes.
void NativeAlert::detach() {
    if (!mStage) return;
    mStage->frameEntered.disconnect(mFrameHook);
    mStage->removeChild(mRoot.get());
    mStage = nullptr;
}

void NativeAlert::keepOnTop() {
    if (!mStage) return;
    if (mLaidOutWidth != mStage->stageWidth() || mLaidOutHeight != mStage->stageHeight()) {
        layout();
        return;
    }
    const int count = mStage->numChildren();
    // The last child is drawn on top. The check leaves the child list alone on frames where the
    // alert is already there.
    if (count == 0 || mStage->childAt(count - 1) != mRoot) mStage->addChild(mRoot);
}

void NativeAlert::layout() {
    const double stageWidth = mStage->stageWidth();
    const double stageHeight = mStage->stageHeight();
    // The size is remembered so that keepOnTop lays out again only when the stage's size differs
    // from it.
    mLaidOutWidth = mStage->stageWidth();
    mLaidOutHeight = mStage->stageHeight();
    while (mRoot->numChildren() > 0) mRoot->removeChildAt(0);
    mButtonNodes.clear();

    // The backdrop takes every touch that misses the box.
    mRoot->graphics().clear();
    mRoot->graphics().beginFill(kBackdrop, kBackdropAlpha);
    mRoot->graphics().drawRect(0, 0, stageWidth, stageHeight);
    mRoot->graphics().endFill();

    const double boxWidth =
        std::max(kMinBoxWidth, std::min(kMaxBoxWidth, stageWidth - 2 * kMargin));
    const double inner = boxWidth - 2 * kPadding;
    auto title = Label(mTitle, inner, 18, true, kText);
    auto message = Label(mMessage, inner, 14, false, kText);
    // With a title 22 high and a message 40 high, the buttons start at 20 + 22 + 12 + 40 + 24 =
    // 118 and the box is 118 + 44 + 20 = 182 high.
    const double buttonsY = kPadding + title->height() + kGap + message->height() + 2 * kGap;
    const double boxHeight = buttonsY + kButtonHeight + kPadding;

    auto box = std::make_shared<DisplaySprite>();
    box->setName("box");
    box->graphics().beginFill(kBox);
    box->graphics().drawRoundRect(0, 0, boxWidth, boxHeight, kCorner);
    box->graphics().endFill();
    box->setPosition(std::round((stageWidth - boxWidth) / 2),
                     std::round((stageHeight - boxHeight) / 2));
    title->setName("title");
    title->setPosition(kPadding, kPadding);
    message->setName("message");
    message->setPosition(kPadding, kPadding + title->height() + kGap);
    box->addChild(title);
    box->addChild(message);

    const double count = static_cast<double>(mButtons.size());
    // The buttons share the inner width less the gaps: in a box 560 wide, inner is 520 and two
    // buttons get (520 - 12) / 2 = 254 each, at x 20 and 286.
    const double buttonWidth = (inner - (count - 1) * kGap) / count;
    for (std::size_t i = 0; i < mButtons.size(); ++i) {
        auto button = makeButton(i, buttonWidth);
        button->setPosition(kPadding + static_cast<double>(i) * (buttonWidth + kGap), buttonsY);
        box->addChild(button);
        mButtonNodes.push_back(std::move(button));
    }
    mRoot->addChild(box);
    mStage->addChild(mRoot);
}

std::shared_ptr<DisplaySprite> NativeAlert::makeButton(std::size_t index, double width) {
    auto button = std::make_shared<DisplaySprite>();
    button->setName("button" + std::to_string(index));
    button->setButtonMode(true);
    button->graphics().beginFill(kButton);
    button->graphics().drawRoundRect(0, 0, width, kButtonHeight, kCorner / 2);
    button->graphics().endFill();
    auto label = Label(mButtons[index].label, width, 15, true, kButtonText);
    label->setY(std::round((kButtonHeight - label->height()) / 2));
    button->addChild(label);
    // The alert owns its buttons, so a shared_ptr in the handler would form a cycle and neither
    // would be freed.
    std::weak_ptr<NativeAlert> weak = weak_from_this();
    button->click.connect([weak, index](const DisplayPointerEvent&) {
        if (auto alert = weak.lock()) alert->press(index);
    });
    return button;
}

// Gives an empty rectangle for an alert that is waiting or closed, and for an index without a
// button.
DisplayRect NativeAlert::buttonBounds(std::size_t index) const {
    if (!mStage || index >= mButtonNodes.size()) return DisplayRect{};
    return mButtonNodes[index]->bounds(mStage);
}

void NativeAlert::press(std::size_t index) {
    Alerts& alerts = Current();
    // A second tap on a closed alert ends here, since the front is by then another alert or none.
    if (alerts.list.empty() || alerts.list.front().get() != this || index >= mButtons.size())
        return;
    // Held until the action has run: it may show the next alert.
    std::shared_ptr<NativeAlert> self = alerts.list.front();
    alerts.list.pop_front();
    detach();
    std::function<void()> action = mButtons[index].action;
    // The next alert goes up before the action runs. With B waiting behind this one, an alert C
    // shown by the action queues behind B; with none waiting it shows at once.
    if (!alerts.list.empty()) alerts.list.front()->attach(DisplayStage::Get());
    if (action) action();
}

}  // namespace tulvane::platform::display
