#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ClientLineView.h"
#include "play/ui/ClientRig.h"

namespace tulvane {

class playui_ClientContainer;

// The client on the play screen (with the screen's background): the animated
// character and the speech bubble in which the client's lines pop in.
class ClientUI : public AnimatedGpuUiComponent, public ClientLineView {
public:
    // Where the bubble stands, by what the screen shows over the client: the category
    // cells (the bubble's own place in the layout, where every visit begins), nothing or
    // a result over the client's upper half, the shop, a speed round's hint and list.
    enum class BubblePlace { UNDER_CATEGORIES, OVER_HEAD, ABOVE_SHOP, ABOVE_ROUND };

    ClientUI();
    ~ClientUI() override;

    static ClientUI& Show(const std::string& clientAsset);
    static void Hide();
    static ClientUI& Get();

    void onShow() override;
    void onHide() override;
    // The rig lets go of the cached character clips before the tree goes.
    void dispose() override;
    void hide();

    // A line of the quote type for the client in play, then the reaction when one is
    // given.
    void talkQuote(const std::string& type, const std::optional<std::string>& anim = std::nullopt,
                   bool animInterrupt = false,
                   const std::optional<std::string>& category = std::nullopt);
    // An empty reaction is none.
    void talkQuote(const ClientLine& line) override;
    // None takes the line away.
    void talk(const std::optional<std::string>& text);

    // The bubble moves there, with the line it shows; it stays there on resizes.
    void placeBubble(BubblePlace place);
    BubblePlace bubblePlace() const { return mBubblePlace; }

    ClientRig& rig() { return *mRig; }
    const std::optional<std::string>& currentLine() const { return mCurrentLine; }
    const std::shared_ptr<playui_ClientContainer>& layout() const { return mLayout; }

private:
    explicit ClientUI(std::shared_ptr<playui_ClientContainer> layout);
    void stopTalk();
    const std::shared_ptr<orvex::ConvertedClip>& bubble() const;
    // The content clip's frames set the bubble back to its place in the layout: the place
    // is laid again once "in" is over and whenever the stage changes size.
    void layBubble();
    void inDone();
    void onResize(double width, double height);

    std::shared_ptr<playui_ClientContainer> mLayout;
    std::unique_ptr<ClientRig> mRig;
    std::optional<std::string> mCurrentLine;
    BubblePlace mBubblePlace = BubblePlace::UNDER_CATEGORIES;
    double mLayoutBubbleX = 0, mLayoutBubbleY = 0;
    bool mLayoutPlaceKnown = false;
    Callback mResizeHandle;
};

}  // namespace tulvane
