// Frames of the proposal and speed screens mid-visit, with the client and the HUD over
// the panels, drawn headless and saved for review under the build folder
// (golden/play_ui/play-*.png). Each is checked only for drawing
// its panels: the pictures are for a person to look at. On the same screens, what lies
// over the client's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/staticdata/QuoteStaticDataObject.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/runtime/PngCodec.h"
#include "play/PlaySessionViews.h"
#include "play/proposal/ProposalController.h"
#include "play/speed/SpeedController.h"
#include "play/ui/ClientUI.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/PlayHud.h"
#include "play_ui/PanelWorld.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_ClientContainer.h"

namespace tulvane::testing {
namespace {

// The client and the HUD of the play screen with the panels; the rest of the session
// shows nothing.
class ClientAndHud final : public PlaySessionViews {
public:
    void hideMenuHud() override {}
    void showLoading(NewLoadController&) override {}
    void hideLoading() override {}
    void showClient(const std::string& asset) override { ClientUI::Show(asset); }
    void hideClient() override { ClientUI::Hide(); }
    void showHud() override { PlayHud::Show(); }
    void hideHud() override { PlayHud::Hide(); }
    void showResult(const PlayRewardData&) override {}
    void hideResult() override {}
    void disposeProductImage(const std::string&) override {}
    void showEndCutscene() override {}
    void enterMainMenu(bool) override {}
    void showRefused(bool) override {}
};

class GoldenScreens : public PanelWorld {
protected:
    static constexpr int kW = 640, kH = 960;

    GoldenScreens() {
        StfManager::Get().loadEmbeddedStf(
            "clientChloe", Read(std::filesystem::path(TULVANE_PACKAGE_DIR) / "clientChloe.stf"));
        rows<QuoteStaticDataObject>(QuoteStaticDataObject::KEY, "quotes.xml");
        QuoteStaticDataObject::SetSpeakerSource(
            []() -> std::optional<QuoteStaticDataObject::Speaker> {
                const auto& client = PlayPipe::Get().client();
                if (!client) return std::nullopt;
                return QuoteStaticDataObject::Speaker{client->type, client->isWalkIn,
                                                      client->mapPosition};
            });
        PlayArbiter::Get().setup(
            {&screens, &proposalViews, &speedViews, &player, &catalogue, &loader});
    }
    static PlayClient chloe(const std::string& playType, std::vector<std::string> categories) {
        PlayClient client = walkIn(playType, "easy", std::move(categories));
        client.type = "chloe";
        client.asset = "clientChloe";
        return client;
    }

    // Draws the stage, saves it, and gives the share of pixels that are not white.
    // One surface and renderer for all frames of a test: the textures live in its context.
    double drawAndSave(const std::string& name) {
        std::string error;
        if (!surface) surface = platform::HeadlessGlSurface::Create(kW, kH, error);
        if (!surface) return -1;
        if (!renderer) renderer = platform::gpu::GpuRenderer::Create(error);
        EXPECT_NE(renderer, nullptr) << error;
        if (!renderer) return -1;
        surface->makeCurrent();
        display.root()->setClearColor(0xFFFFFF);
        renderer->renderRoot(*display.root(), surface->framebuffer(), kW, kH,
                             platform::gpu::GpuRect{0, 0, kW, kH});
        const auto pixels = surface->readPixels();
        std::filesystem::create_directories(TULVANE_GOLDEN_DIR);
        const auto path = std::filesystem::path(TULVANE_GOLDEN_DIR) / (name + ".png");
        EXPECT_TRUE(platform::PngCodec::WriteFile(path.string(), kW, kH, pixels, error)) << error;
        std::size_t coloured = 0;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
            coloured += pixels[i] != 255 || pixels[i + 1] != 255 || pixels[i + 2] != 255;
        return static_cast<double>(coloured) / (kW * kH);
    }
    // The drawn pieces of everything over the client's line (the components after the
    // client on its layer, and the layers above) that meet the box of the line's text,
    // by layer. Empty groups are only position markers and draw nothing.
    std::map<int, std::vector<std::string>> overTheLine() {
        const auto* stage = display.root().get();
        const auto text =
            ClientUI::Get()
                .layout()
                ->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent
                ->bounds(stage);
        std::map<int, std::vector<std::string>> over;
        auto& ui = GameUiManager::Get();
        bool aboveClient = false;
        for (int layer = 0; layer <= ui.topLayer(); ++layer) {
            for (const auto& component : ui.getLayer(layer)->children()) {
                if (component == ClientUI::Get().asset()) {
                    aboveClient = true;
                    continue;
                }
                if (aboveClient) collectOver(*component, text, over[layer]);
            }
        }
        return over;
    }
    static void collectOver(const platform::gpu::GpuNode& node, const platform::gpu::GpuRect& text,
                            std::vector<std::string>& over) {
        if (!node.visible() || node.alpha() <= 0) return;
        if (const auto* group = dynamic_cast<const platform::gpu::GpuGroup*>(&node)) {
            for (const auto& child : group->children()) collectOver(*child, text, over);
            return;
        }
        const auto box = node.bounds(nullptr);
        if (box.empty()) return;
        if (box.x < text.right() && text.x < box.right() && box.y < text.bottom() &&
            text.y < box.bottom())
            over.push_back(node.name().empty() ? "(unnamed)" : node.name());
    }
    static std::string Names(const std::vector<std::string>& names) {
        std::string all;
        for (const auto& name : names) all += name + " ";
        return all;
    }

    ~GoldenScreens() override {
        QuoteStaticDataObject::ResetForTests();
        if (surface) surface->makeCurrent();
        renderer.reset();
    }

    ClientAndHud screens;
    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<platform::gpu::GpuRenderer> renderer;
};

TEST_F(GoldenScreens, ProposalScreensMidVisit) {
    begin(chloe("proposal", {"cake", "dress", "flower"}));
    frames(12);
    const double list = drawAndSave("play-proposal-list");
    if (list < 0) GTEST_SKIP() << "no headless OpenGL ES 2";
    EXPECT_GT(list, 0.05);

    ProposalController* game = PlayControllers::Proposal();
    ASSERT_NE(game, nullptr);
    game->gotoCategory("cake");
    frames(12);
    EXPECT_GT(drawAndSave("play-proposal-shop"), 0.05);

    game->selectItem(game->offeredProducts("cake").front());
    frames(60);
    EXPECT_GT(drawAndSave("play-proposal-result"), 0.05);
}

TEST_F(GoldenScreens, SpeedScreensMidVisit) {
    begin(chloe("speed", {"cake", "dress"}));
    seconds(7.6);
    SpeedController* game = PlayControllers::Speed();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->state(), SpeedController::STATE_PLAY);
    frames(13);
    const double play = drawAndSave("play-speed-round");
    if (play < 0) GTEST_SKIP() << "no headless OpenGL ES 2";
    EXPECT_GT(play, 0.05);

    game->selectItem(game->roundProducts().front());
    frames(12);
    EXPECT_GT(drawAndSave("play-speed-result"), 0.05);
}

}  // namespace
}  // namespace tulvane::testing

namespace tulvane::testing {
namespace {

// The client's line is never under the HUD or another layer over the play widgets. The
// panels share the client's layer and come after it: the reactions to a proposal and to
// a speed pick, under the result panels, are clear of them. The category list, the shop
// and a speed round's list fill the screen from the HUD down, and no place over the
// client's head stays clear of them there.
TEST_F(GoldenScreens, TheClientsLineIsClearOfTheHudAlwaysAndOfTheResultPanels) {
    struct Step {
        std::string name;
        bool clearOfPanels;
    };
    const auto check = [&](const Step& step) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(ClientUI::Get().currentLine().has_value());
        const auto over = overTheLine();
        for (const auto& [layer, names] : over) {
            if (layer == GameUiManager::LAYER_HUD_BOTTOM && !step.clearOfPanels) continue;
            EXPECT_TRUE(names.empty()) << "layer " << layer << ": " << Names(names);
        }
    };

    begin(chloe("proposal", {"cake", "dress", "flower"}));
    frames(12);
    check({"proposal list", false});
    ProposalController* proposal = PlayControllers::Proposal();
    ASSERT_NE(proposal, nullptr);
    proposal->gotoCategory("cake");
    frames(12);
    check({"proposal shop", false});
    proposal->selectItem(proposal->offeredProducts("cake").front());
    frames(60);
    check({"proposal result", true});
    PlayArbiter::Get().exit();
    seconds(1);

    begin(chloe("speed", {"cake", "dress"}));
    seconds(7.6);
    SpeedController* speed = PlayControllers::Speed();
    ASSERT_NE(speed, nullptr);
    frames(13);
    check({"speed round", false});
    speed->selectItem(speed->roundProducts().front());
    frames(12);
    check({"speed pick", true});
}

}  // namespace
}  // namespace tulvane::testing
