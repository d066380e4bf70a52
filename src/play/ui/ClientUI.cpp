#include "play/ui/ClientUI.h"

#include "data/staticdata/QuoteStaticDataObject.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_ClientContainer.h"

namespace tulvane {

ClientUI::ClientUI() : ClientUI(std::make_shared<playui_ClientContainer>(false)) {}

ClientUI::ClientUI(std::shared_ptr<playui_ClientContainer> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_ClientContainerCenterCenterGroup_mcContent),
      mLayout(std::move(layout)),
      mRig(std::make_unique<ClientRig>(
          mLayout->mc0_ClientContainerCenterCenterGroup_mcContent_mcImage)) {
    if (const auto& text =
            mLayout
                ->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent)
        text->setVAlign(platform::gpu::GpuTextLabel::VAlign::Center);
}

ClientUI::~ClientUI() = default;

ClientUI& ClientUI::Show(const std::string& clientAsset) {
    auto& ui = GameUiManager::Get().show<ClientUI>(GameUiManager::LAYER_HUD_BOTTOM);
    ui.mRig->setup(clientAsset);
    return ui;
}

void ClientUI::Hide() {
    if (auto* ui = GameUiManager::Get().cached<ClientUI>()) ui->hide();
}

ClientUI& ClientUI::Get() {
    return GameUiManager::Get().getComponent<ClientUI>();
}

const std::shared_ptr<orvex::ConvertedClip>& ClientUI::bubble() const {
    return mLayout->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble;
}

void ClientUI::onShow() {
    playAnim("in");
    stopTalk();
    AnimatedGpuUiComponent::onShow();
}

void ClientUI::onHide() {
    mRig->stop();
}

void ClientUI::dispose() {
    mRig->stop();
    AnimatedGpuUiComponent::dispose();
}

void ClientUI::hide() {
    playAnim("out", nullptr, true);
}

void ClientUI::talkQuote(const std::string& type, const std::optional<std::string>& anim,
                         bool animInterrupt, const std::optional<std::string>& category) {
    talk(QuoteStaticDataObject::GetQuote(type, category));
    if (anim) mRig->playAnim(*anim, animInterrupt);
}

void ClientUI::talkQuote(const ClientLine& line) {
    talkQuote(line.quoteType,
              line.reaction.empty() ? std::nullopt : std::optional<std::string>(line.reaction),
              line.interrupt, line.category);
}

void ClientUI::talk(const std::optional<std::string>& text) {
    if (text == mCurrentLine) return;
    const auto& clip = bubble();
    if (clip) {
        clip->setVisible(true);
        if (!text)
            clip->seekAndPlay("bubbleOut");
        else
            clip->seekAndPlay("bubbleIn");
    }
    if (text) {
        if (const auto& field =
                mLayout
                    ->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent)
            field->setText(*text);
    }
    mCurrentLine = text;
}

void ClientUI::stopTalk() {
    mCurrentLine.reset();
    if (const auto& clip = bubble()) {
        clip->stop();
        clip->setVisible(false);
    }
}

}  // namespace tulvane
