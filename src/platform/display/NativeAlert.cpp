#include "platform/display/NativeAlert.h"

#include <algorithm>

#include "platform/display/DisplayStage.h"
#include "platform/display/TextBox.h"

namespace tulvane::platform::display {

namespace {

constexpr double kBoxWidth = 480;
constexpr double kBoxHeight = 240;
constexpr double kButtonWidth = 180;
constexpr double kButtonHeight = 48;

struct OpenAlert {
    std::shared_ptr<DisplaySprite> box;
    std::shared_ptr<TextBox> title;
    std::shared_ptr<TextBox> message;
    NativeAlert::Tapped tapped;
};

std::vector<OpenAlert>& Alerts() {
    static std::vector<OpenAlert> alerts;
    return alerts;
}

std::shared_ptr<TextBox> Label(const std::string& text, double size, bool bold, std::uint32_t rgb,
                               double width) {
    auto label = std::make_shared<TextBox>();
    TextFormat format;
    format.size = size;
    format.bold = bold;
    format.colour = rgb;
    format.align = "center";
    label->setDefaultTextFormat(format);
    label->setWordWrap(true);
    label->setAutoSize("left");
    label->setWidth(width);
    label->setMouseEnabled(false);
    label->setText(text);
    return label;
}

void Close(const std::shared_ptr<DisplaySprite>& alert, int button) {
    auto& alerts = Alerts();
    const auto it = std::find_if(alerts.begin(), alerts.end(),
                                 [&](const OpenAlert& a) { return a.box == alert; });
    if (it == alerts.end()) return;
    auto tapped = std::move(it->tapped);
    alerts.erase(it);
    if (auto* parent = alert->parent()) parent->removeChild(alert.get());
    if (tapped) tapped(button);
}

}  // namespace

void NativeAlert::Show(const std::string& title, const std::string& message,
                       std::vector<std::string> buttons, Tapped tapped) {
    if (buttons.empty()) buttons.push_back("OK");
    if (buttons.size() > 2) buttons.resize(2);
    auto& stage = DisplayStage::Get();
    const double w = stage.stageWidth(), h = stage.stageHeight();
    auto alert = std::make_shared<DisplaySprite>();
    alert->graphics().beginFill(0x000000, 0.4);
    alert->graphics().drawRect(0, 0, w, h);
    alert->graphics().endFill();
    const double left = (w - kBoxWidth) / 2, top = (h - kBoxHeight) / 2;
    alert->graphics().beginFill(0xFFFFFF);
    alert->graphics().drawRoundRect(left, top, kBoxWidth, kBoxHeight, 24);
    alert->graphics().endFill();
    auto titleBox = Label(title, 22, true, 0x202020, kBoxWidth - 40);
    titleBox->setPosition(left + 20, top + 20);
    alert->addChild(titleBox);
    auto messageBox = Label(message, 16, false, 0x404040, kBoxWidth - 40);
    messageBox->setPosition(left + 20, top + 64);
    alert->addChild(messageBox);
    const double gap = (kBoxWidth - kButtonWidth * static_cast<double>(buttons.size())) /
                       static_cast<double>(buttons.size() + 1);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto button = std::make_shared<DisplaySprite>();
        button->graphics().beginFill(0xD94F86);
        button->graphics().drawRoundRect(0, 0, kButtonWidth, kButtonHeight, 16);
        button->graphics().endFill();
        auto text = Label(buttons[i], 18, true, 0xFFFFFF, kButtonWidth);
        text->setPosition(0, 12);
        button->addChild(text);
        button->setButtonMode(true);
        button->setPosition(left + gap + (gap + kButtonWidth) * static_cast<double>(i),
                            top + kBoxHeight - kButtonHeight - 20);
        std::weak_ptr<DisplaySprite> weak = alert;
        const int index = static_cast<int>(i);
        button->click.connect([weak, index](const DisplayPointerEvent&) {
            if (auto box = weak.lock()) Close(box, index);
        });
        alert->addChild(button);
    }
    stage.addChild(alert);
    Alerts().push_back({alert, titleBox, messageBox, std::move(tapped)});
}

std::vector<std::shared_ptr<DisplaySprite>> NativeAlert::Open() {
    std::vector<std::shared_ptr<DisplaySprite>> out;
    for (const auto& a : Alerts()) out.push_back(a.box);
    return out;
}

void NativeAlert::Tap(const std::shared_ptr<DisplaySprite>& alert, int button) {
    Close(alert, button);
}

void NativeAlert::CloseAll() {
    auto alerts = std::move(Alerts());
    Alerts().clear();
    for (const auto& a : alerts)
        if (auto* parent = a.box->parent()) parent->removeChild(a.box.get());
}

std::string NativeAlert::TitleOf(const std::shared_ptr<DisplaySprite>& alert) {
    for (const auto& a : Alerts())
        if (a.box == alert) return a.title->text();
    return {};
}

std::string NativeAlert::MessageOf(const std::shared_ptr<DisplaySprite>& alert) {
    for (const auto& a : Alerts())
        if (a.box == alert) return a.message->text();
    return {};
}

}  // namespace tulvane::platform::display
