#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "play/ui/ClientRig.h"

namespace tulvane {

class playui_StoryCutScene;

// The story around the story visits. Before a story step: the step's picture, the
// client with the step's line in a bubble and, on the first step of a location, a
// narration before it; the player starts the visit or goes back to the map. After the
// last step of a location: the client's thanks and the closing narration, then the map.
//
// Three groups of the layout (narration, scene, scene buttons) each play "in", "out"
// and "hidden" on their own controller; the button mode says which buttons answer.
class CutsceneScreen : public GpuUiComponent {
public:
    enum class Mode { Narration, Scene, None };
    static constexpr int MAP_TAB = 4;

    // What the scene asks of the menu HUD, which lies above the play screens: the
    // start-up connects it. Without one the scene leaves through the shell's menu entry.
    struct MenuLink {
        Callback hide;
        Callback showMapTab;
    };
    static void SetMenuLink(MenuLink link) { sMenuLink = std::move(link); }

    CutsceneScreen();
    ~CutsceneScreen() override;

    // On the game layer, set up for the end of the location just finished (true) or the
    // step of the hand-over record's client (false).
    static CutsceneScreen& Show(bool endGame);
    static CutsceneScreen* Hide();
    static CutsceneScreen& Get();

    void onHide() override;
    void dispose() override;
    void setup(bool endGame);

    void onNarrationContinue();
    void onCutsceneBack();
    void onCutsceneContinue();
    // The exits: to the map tab with the daily bonus offered, or into the visit.
    void onBackDone();
    void onContinueDone();

    Mode mode() const { return mMode; }
    bool endGame() const { return mEndGame; }
    const std::shared_ptr<playui_StoryCutScene>& layout() const { return mLayout; }

private:
    explicit CutsceneScreen(std::shared_ptr<playui_StoryCutScene> layout);

    struct Content {
        std::string narration;
        std::string line;
        std::string clientAsset;
        std::string pictureUrl;
    };
    Content readContent() const;

    void narrationStart();
    void sceneStart();
    void narrationToScene();
    void sceneToNarration();
    void narrationExit(Callback exit);
    void sceneExit(Callback exit);
    void setMode(Mode mode);
    void playBubble();

    // The menu HUD: off while the scene shows, back on the map tab when it leaves.
    void hideMenuHud();
    void showMapTab();

    std::shared_ptr<playui_StoryCutScene> mLayout;
    std::unique_ptr<AnimatedClipController> mNarration;
    std::unique_ptr<AnimatedClipController> mScene;
    std::unique_ptr<AnimatedClipController> mSceneButtons;
    std::unique_ptr<ClientRig> mRig;
    Mode mMode = Mode::None;
    bool mEndGame = false;

    static inline MenuLink sMenuLink;
};

}  // namespace tulvane
