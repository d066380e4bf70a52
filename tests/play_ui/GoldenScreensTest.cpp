// Frames of the proposal and speed screens mid-visit, with the client and the HUD over
// the panels, drawn headless and saved for review under the build folder
// (golden/play_ui/play-*.png). Each is checked only for drawing
// its panels: the pictures are for a person to look at. On the same screens, what lies
// over the client's line.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "play/ui/SpeedProductResults.h"
#include "play_ui/PanelWorld.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_ClientContainer.h"
#include "ui/generated/playui_SpeedGameResult.h"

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

// What the client says is never under anything: not under the HUD or a layer over the
// play widgets, and not under the panels that share the client's layer and come after
// it. Checked at every line of both games, and again after each change of screen while a
// line stays; each step is saved for review (golden/play_ui/line-*.png).
class ClientsLine : public GoldenScreens {
protected:
    void check(const std::string& step) {
        SCOPED_TRACE(step);
        frames(12);
        ASSERT_TRUE(ClientUI::Get().currentLine().has_value());
        for (const auto& [layer, names] : overTheLine())
            EXPECT_TRUE(names.empty()) << "layer " << layer << ": " << Names(names);
        if (drawAndSave("line-" + step) < 0) noGraphics = true;
    }
    std::string carrying(bool wanted) {
        SpeedController& game = *PlayControllers::Speed();
        for (const auto& id : game.roundProducts()) {
            const auto tags = catalogue.tagsOf(id);
            if ((std::find(tags.begin(), tags.end(), game.wantedTag()) != tags.end()) == wanted)
                return id;
        }
        return {};
    }
    bool noGraphics = false;
};

TEST_F(ClientsLine, IsClearOfEverythingInEveryStateOfTheProposalGame) {
    begin(chloe("proposal", {"cake", "dress", "flower"}));
    check("proposal-list");
    ProposalController* game = PlayControllers::Proposal();
    ASSERT_NE(game, nullptr);
    game->gotoCategory("cake");
    check("proposal-shop");
    const auto& cakes = game->offeredProducts("cake");
    game->selectItem(cakes.front());
    check("proposal-result");
    game->productConfirmed(false);
    check("proposal-shop-again");
    game->selectItem(cakes.back());
    check("proposal-result-again");
    game->returnToList();
    check("proposal-list-again");
}

TEST_F(ClientsLine, IsClearOfEverythingInEveryStateOfTheSpeedGame) {
    begin(chloe("speed", {"cake", "dress"}));
    SpeedController* game = PlayControllers::Speed();
    ASSERT_NE(game, nullptr);
    check("speed-start");
    seconds(5);
    ASSERT_EQ(game->state(), SpeedController::STATE_ANNOUNCE);
    check("speed-announce");
    seconds(1.6);
    check("speed-ready");
    seconds(0.6);
    ASSERT_EQ(game->state(), SpeedController::STATE_PLAY);
    check("speed-round");
    const std::string wrong = carrying(false);
    ASSERT_FALSE(wrong.empty());
    game->selectItem(wrong);
    check("speed-wrong-pick");
    tapNode(*SpeedProductResults::Get()
                 .layout()
                 ->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnContinue);
    check("speed-round-again");
    const std::string right = carrying(true);
    ASSERT_FALSE(right.empty());
    game->selectItem(right);
    check("speed-right-pick");
    tapNode(*SpeedProductResults::Get()
                 .layout()
                 ->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnContinue);
    seconds(2.6);
    ASSERT_EQ(game->state(), SpeedController::STATE_PLAY);
    check("speed-second-round");
    seconds(40);
    ASSERT_EQ(game->state(), SpeedController::STATE_RESULT);
    check("speed-out-of-time");
    if (noGraphics) GTEST_SKIP() << "checked, but no headless OpenGL ES 2 to draw the steps";
}

}  // namespace
}  // namespace tulvane::testing
