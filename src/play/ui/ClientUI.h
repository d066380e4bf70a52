#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ClientLineView.h"
#include "play/ui/ClientRig.h"

namespace tulvane {

class playui_ClientContainer;

// The client on the play screen (with the screen's background): the animated
// character and the speech bubble in which the client's lines pop in.
class ClientUI : public AnimatedGpuUiComponent, public ClientLineView {
public:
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

    ClientRig& rig() { return *mRig; }
    const std::optional<std::string>& currentLine() const { return mCurrentLine; }
    const std::shared_ptr<playui_ClientContainer>& layout() const { return mLayout; }

private:
    explicit ClientUI(std::shared_ptr<playui_ClientContainer> layout);
    void stopTalk();
    const std::shared_ptr<orvex::ConvertedClip>& bubble() const;

    std::shared_ptr<playui_ClientContainer> mLayout;
    std::unique_ptr<ClientRig> mRig;
    std::optional<std::string> mCurrentLine;
};

}  // namespace tulvane
