/*
 * Shows the client with a speech bubble on the lower HUD layer and keeps the bubble in the right
 * place. Show brings the component up and then sets up the rig for the client's package. A quote
 * goes through talk into the bubble, while its reaction goes to the rig, so speech and movement
 * run independently. The content clip's own frames move the bubble, so layBubble runs again after
 * the show, after "in" and on resizes. Hiding stops the rig, which frees the cached clips for the
 * next visit.
 */
#include "play/ui/ClientUI.h"

#include "data/staticdata/QuoteStaticDataObject.h"
#include "framework/core/StageManager.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_ClientContainer.h"

namespace tulvane {

namespace {

// The last frame of a labelled animation: the frame before the next label that is not a
// stop label, or the clip's last frame.
int LastFrameOf(const orvex::ConvertedClip& clip, const std::string& anim) {
    bool inside = false;
    // Relies on labels in frame order. With "in" at 1, "stopIn" at 15 and "out" at 16, the stop
    // label is passed over and the result is 15.
    for (const orvex::ClipLabel& label : clip.currentLabels()) {
        if (label.name == anim) {
            inside = true;
        } else if (inside && label.name.rfind("stop", 0) != 0) {
            return label.frame - 1;
        }
    }
    return clip.totalFrames();
}

}  // namespace

ClientUI::ClientUI() : ClientUI(std::make_shared<playui_ClientContainer>(false)) {}

// The rig's parent is read from mLayout, so mLayout has to stay declared before mRig. The body
// uses mLayout too, as the parameter has been moved from by then.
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

// Covers a component destroyed while still shown; the stage manager may already be gone at
// shutdown.
ClientUI::~ClientUI() {
    if (mResizeHandle && Singleton::Exists<StageManager>())
        StageManager::Get().removeResizeFunction(mResizeHandle);
}

ClientUI& ClientUI::Show(const std::string& clientAsset) {
    auto& ui = GameUiManager::Get().show<ClientUI>(GameUiManager::LAYER_HUD_BOTTOM);
    // Needed on every Show, since onHide has stopped the rig and dropped its clips.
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
    mBubblePlace = BubblePlace::UNDER_CATEGORIES;
    playAnim("in", Callback::Member(this, &ClientUI::inDone));
    // The layout's place of the bubble, which the content clip's first frame has just set.
    const auto& clip = bubble();
    // Read once, because layBubble later moves the clip and its position would no longer be the
    // layout's.
    if (clip && !mLayoutPlaceKnown) {
        mLayoutBubbleX = clip->x();
        mLayoutBubbleY = clip->y();
        mLayoutPlaceKnown = true;
    }
    // Forgets the last visit's line; otherwise talk would take the same text for a repeat and
    // leave the bubble hidden.
    stopTalk();
    AnimatedGpuUiComponent::onShow();
    // A second onShow without an onHide between them must not register the resize function twice.
    if (!mResizeHandle) {
        mResizeHandle =
            StageManager::Get().addResizeFunction(Callback::Member(this, &ClientUI::onResize));
    }
    layBubble();
}

void ClientUI::onHide() {
    if (mResizeHandle) {
        StageManager::Get().removeResizeFunction(mResizeHandle);
        mResizeHandle = Callback();
    }
    mRig->stop();
}

void ClientUI::dispose() {
    mRig->stop();
    AnimatedGpuUiComponent::dispose();
}

// Starts "out" and leaves the rig running; the character stops in onHide.
void ClientUI::hide() {
    playAnim("out", nullptr, true);
}

void ClientUI::talkQuote(const std::string& type, const std::optional<std::string>& anim,
                         bool animInterrupt, const std::optional<std::string>& category) {
    talk(QuoteStaticDataObject::GetQuote(type, category));
    // Plays even when talk ignored the line as a repeat.
    if (anim) mRig->playAnim(*anim, animInterrupt);
}

void ClientUI::talkQuote(const ClientLine& line) {
    talkQuote(line.quoteType,
              line.reaction.empty() ? std::nullopt : std::optional<std::string>(line.reaction),
              line.interrupt, line.category);
}

void ClientUI::talk(const std::optional<std::string>& text) {
    // A repeated line does not pop in again, and taking away a line when there is none does not
    // play "bubbleOut".
    if (text == mCurrentLine) return;
    const auto& clip = bubble();
    if (clip) {
        clip->setVisible(true);
        if (!text)
            clip->seekAndPlay("bubbleOut");
        else
            clip->seekAndPlay("bubbleIn");
    }
    // With no new text the old words stay in the field, so they remain readable while the bubble
    // goes out.
    if (text) {
        if (const auto& field =
                mLayout
                    ->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent)
            field->setText(*text);
    }
    mCurrentLine = text;
}

void ClientUI::placeBubble(BubblePlace place) {
    mBubblePlace = place;
    layBubble();
}

void ClientUI::inDone() {
    // The end of "in" is told before the content clip shows its last frame, which would
    // set the bubble back: the clip shows that frame now and stops there (it stops there
    // anyway), then the bubble goes to its place.
    const auto& content = mLayout->mc0_ClientContainerCenterCenterGroup_mcContent;
    if (content) content->seekAndStop(LastFrameOf(*content, "in"));
    layBubble();
}

// The new size is not needed: layBubble reads the markers' current places from the tree.
void ClientUI::onResize(double, double) {
    layBubble();
}

// A place without a marker, or whose marker is missing from the layout, falls back to the layout's
// own position.
void ClientUI::layBubble() {
    const auto& clip = bubble();
    if (!clip) return;
    const auto& l = *mLayout;
    const platform::gpu::GpuNode* marker = nullptr;
    switch (mBubblePlace) {
        case BubblePlace::UNDER_CATEGORIES:
            break;
        case BubblePlace::OVER_HEAD:
            marker = l.mc0_ClientContainerCenterCenterGroup_mcContent_mcBubbleOverHead.get();
            break;
        case BubblePlace::ABOVE_SHOP:
            marker = l.mc0_ClientContainerBottomCenterGroup_mcBubbleAtShop.get();
            break;
        case BubblePlace::ABOVE_ROUND:
            marker = l.mc0_ClientContainerBottomCenterGroup_mcBubbleAtRound.get();
            break;
    }
    // The tail points down just for the place over the head; the other three use the one pointing
    // up.
    const bool overHead = mBubblePlace == BubblePlace::OVER_HEAD;
    if (const auto& tail =
            l.mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble_mcTailDown)
        tail->setVisible(overHead);
    if (const auto& tail =
            l.mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble_mcTailUp)
        tail->setVisible(!overHead);
    const platform::gpu::GpuNode* parent = clip->parent();
    if (!marker || !parent) {
        clip->setPosition(mLayoutBubbleX, mLayoutBubbleY);
        return;
    }
    // Marker and bubble can have different parents, so the marker's origin goes through global
    // coordinates. A marker at global (300, 500) under an unscaled bubble parent at (100, 200)
    // gives (200, 300).
    const auto place = parent->globalToLocal(marker->localToGlobal({0, 0}));
    clip->setPosition(place.x, place.y);
}

// Hides the bubble at once, without "bubbleOut"; talk makes it visible again.
void ClientUI::stopTalk() {
    mCurrentLine.reset();
    if (const auto& clip = bubble()) {
        clip->stop();
        clip->setVisible(false);
    }
}

}  // namespace tulvane
