// The client on the play screen: the rig's idles and reactions on the real character
// packages and on a small one whose "talk" has no head socket, the shared clip cache,
// and the speech bubble.
#include <algorithm>
#include <functional>
#include <set>

#include "ContentTool.h"
#include "play/ui/ClientRig.h"
#include "play_ui/ScreenVisitFixture.h"
#include "support/TempFolder.h"
#include "ui/generated/playui_ClientContainer.h"

namespace tulvane::testing {
namespace {

// Body animations of four frames; "talk" carries no head socket.
const char* const kSmallCharacter = R"(package clientSmall fps 24
symbol Character frames 7
  label idle 1
  label idleHairSwipe 2
  label idleShiftWeight 3
  label talk 4
  label excitedSome 5
  label excitedTooMuch 6
  label unimpressed 7
  part mcBody clip frames 4 on 1
    part mcHead sprite on 1-4
  part mcBody clip frames 4 on 2
    part mcHead sprite on 1-4
  part mcBody clip frames 4 on 3
    part mcHead sprite on 1-4
  part mcBody clip frames 4 on 4
    part - shape on 1-4
      fill #FFFFFF
      rect 0 0 4 4
  part mcBody clip frames 4 on 5
    part mcHead sprite on 1-4
  part mcBody clip frames 4 on 6
    part mcHead sprite on 1-4
  part mcBody clip frames 4 on 7
    part mcHead sprite on 1-4

symbol Head frames 5
  label headIdleDefault 1
  label headIdle1 2
  label headIdle2 3
  label headIdle3 4
  label headIdle4 5
  part mcBody clip frames 3 on 1
    part - shape on 1-3
      fill #FFFFFF
      rect 0 0 4 4
  part mcBody clip frames 3 on 2
    part - shape on 1-3
      fill #FFFFFF
      rect 0 0 4 4
  part mcBody clip frames 3 on 3
    part - shape on 1-3
      fill #FFFFFF
      rect 0 0 4 4
  part mcBody clip frames 3 on 4
    part - shape on 1-3
      fill #FFFFFF
      rect 0 0 4 4
  part mcBody clip frames 3 on 5
    part - shape on 1-3
      fill #FFFFFF
      rect 0 0 4 4
)";

const std::set<std::string> kBodyIdles = {"idle", "idleHairSwipe", "idleShiftWeight"};
const std::set<std::string> kFaceIdles = {"headIdleDefault", "headIdle1", "headIdle2", "headIdle3",
                                          "headIdle4"};

class ClientScreen : public ScreenVisitTest {
protected:
    void SetUp() override {
        ScreenVisitTest::SetUp();
        std::string error;
        ASSERT_TRUE(content::ContentTool::BuildSource(kSmallCharacter, "small.clips",
                                                      folder.path().string(), error))
            << error;
        StfManager::Get().loadEmbeddedStf("clientSmall", ReadBytes(folder / "clientSmall.stf"));
    }

    ClientRig& rig() { return ClientUI::Get().rig(); }
    // The animations that start on the clip over the next frames, the running one first.
    std::vector<std::string> anims(const std::function<orvex::ConvertedClip*()>& clip,
                                   const std::function<std::optional<std::string>()>& anim,
                                   int frames) {
        std::vector<std::string> seen{anim().value_or("-")};
        for (int i = 0; i < frames; ++i) {
            const auto* before = clip()->childAs<orvex::ConvertedClip>("mcBody").get();
            const int at = before ? before->currentFrame() : 0;
            frame();
            const auto* now = clip()->childAs<orvex::ConvertedClip>("mcBody").get();
            // A new animation starts on frame 1 of its own body clip.
            if (now != before || now->currentFrame() < at) seen.push_back(anim().value_or("-"));
        }
        return seen;
    }
    std::vector<std::string> bodyAnims(int frames) {
        return anims([this] { return rig().bodyClip().get(); }, [this] { return rig().bodyAnim(); },
                     frames);
    }
    std::vector<std::string> faceAnims(int frames) {
        return anims([this] { return rig().headClip().get(); }, [this] { return rig().faceAnim(); },
                     frames);
    }
    const platform::gpu::GpuNode* headSocket() {
        const auto body = rig().bodyClip()->childAs<orvex::ConvertedClip>("mcBody");
        return body ? body->child("mcHead").get() : nullptr;
    }

    TempFolder folder;
};

TEST_F(ClientScreen, IdlesAlternateARandomPickAndThePlainIdleOnBodyAndFace) {
    ClientUI::Show("clientSmall");
    const auto anims = bodyAnims(4 * 12);
    ASSERT_GE(anims.size(), 10u);
    for (std::size_t i = 0; i < anims.size(); ++i) {
        EXPECT_TRUE(kBodyIdles.count(anims[i])) << anims[i];
        if (i % 2 == 1) {
            EXPECT_EQ(anims[i], "idle") << i;
        }
    }
    // The face runs on its own, with animations of three frames.
    const auto faces = faceAnims(3 * 12);
    ASSERT_GE(faces.size(), 10u);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_TRUE(kFaceIdles.count(faces[i])) << faces[i];
        if (i % 2 == 1) {
            EXPECT_EQ(faces[i], "headIdleDefault") << i;
        }
    }
}

TEST_F(ClientScreen, AQueuedReactionWaitsForTheRunningAnimationAndOnlyTheLaterOfTwoPlays) {
    ClientUI::Show("clientSmall");
    frame();
    const std::string running = *rig().bodyAnim();
    ClientUI::Get().talk("Hello");
    rig().playAnim(ClientRig::ANIM_TALK);
    rig().playAnim(ClientRig::ANIM_HAPPY);
    EXPECT_EQ(rig().bodyAnim(), running);
    EXPECT_EQ(ClientUI::Get().currentLine(), "Hello");  // the line shows at once
    const auto anims = bodyAnims(4 * 3);
    ASSERT_GE(anims.size(), 3u);
    EXPECT_EQ(anims[1], ClientRig::ANIM_HAPPY);
    EXPECT_TRUE(kBodyIdles.count(anims[2])) << "a random idle follows the reaction";
    EXPECT_EQ(std::count(anims.begin(), anims.end(), ClientRig::ANIM_TALK), 0);

    // An interrupting reaction replaces the running animation at once.
    rig().playAnim(ClientRig::ANIM_SAD, true);
    EXPECT_EQ(rig().bodyAnim(), ClientRig::ANIM_SAD);
    const auto after = bodyAnims(4);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(kBodyIdles.count(after[1]));
}

TEST_F(ClientScreen, TheHeadRidesTheSocketOfEachBodyAnimationAndIsGoneWithoutOne) {
    ClientUI::Show("clientSmall");
    ASSERT_NE(rig().headClip(), nullptr);
    EXPECT_EQ(rig().headClip()->parent(), headSocket());
    EXPECT_NE(headSocket(), nullptr);

    rig().playAnim(ClientRig::ANIM_TALK, true);
    EXPECT_EQ(headSocket(), nullptr);
    EXPECT_EQ(rig().headClip()->parent(), nullptr);
    frame(4);  // "talk" ends: the next animation has a socket again
    EXPECT_NE(rig().bodyAnim(), ClientRig::ANIM_TALK);
    EXPECT_NE(headSocket(), nullptr);
    EXPECT_EQ(rig().headClip()->parent(), headSocket());

    // Every real character holds its head on every body animation.
    ClientUI::Show("clientChloe");
    for (const char* anim : {"idle", "idleHairSwipe", "idleShiftWeight", "talk", "excitedSome",
                             "excitedTooMuch", "unimpressed"}) {
        rig().playAnim(anim, true);
        EXPECT_EQ(rig().bodyAnim(), anim);
        EXPECT_NE(rig().headClip()->parent(), nullptr) << anim;
        EXPECT_EQ(rig().headClip()->parent(), headSocket()) << anim;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ClientScreen, OnePackageBuildsOnceAndTwoRigsOfItAtOnceAreAnError) {
    ClientUI::Show("clientChloe");
    const auto body = rig().bodyClip();
    EXPECT_EQ(ClientRig::GetCachedAsset("clientChloe", ClientRig::PART_CHARACTER), body);
    ASSERT_EQ(
        body->parent(),
        ClientUI::Get().layout()->mc0_ClientContainerCenterCenterGroup_mcContent_mcImage.get());

    // A second rig of the same package while the first still runs.
    auto holder = std::make_shared<platform::gpu::GpuGroup>();
    ClientRig second(holder);
    second.setup("clientChloe");
    EXPECT_TRUE(errorLogged(ClientRig::HEAD_IN_USE));
    EXPECT_EQ(second.bodyClip(), body);
    second.stop();

    // After a stop the same rig takes the same clips again, without the error.
    errors.clear();
    rig().stop();
    EXPECT_EQ(body->parent(), nullptr);
    ClientUI::Show("clientChloe");
    EXPECT_EQ(rig().bodyClip(), body);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ClientScreen, APackageLoadedAgainAfterARestartIsBuiltAgain) {
    ClientUI::Show("clientChloe");
    const auto before = rig().bodyClip();
    ClientUI::Get().onHide();
    StfManager::Get().unloadAll();
    loadCharacter("clientChloe");
    StfManager::Get().loadEmbeddedStf(
        "playui_stf", ReadBytes(std::filesystem::path(TULVANE_PACKAGE_DIR) / "playui.stf"));
    ClientRig rig(std::make_shared<platform::gpu::GpuGroup>());
    rig.setup("clientChloe");
    ASSERT_NE(rig.bodyClip(), nullptr);
    EXPECT_NE(rig.bodyClip(), before);
    EXPECT_TRUE(before->disposed());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ClientScreen, TheBubblePopsInForEachNewLineOnlyAndOutWhenTheLineGoes) {
    auto& client = ClientUI::Show("clientChloe");
    const auto& bubble =
        client.layout()->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble;
    const auto& text =
        client.layout()
            ->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent;
    EXPECT_EQ(text->vAlign(), platform::gpu::GpuTextLabel::VAlign::Center);
    EXPECT_FALSE(bubble->visible());  // hidden until the first line

    client.talk("I love peonies.");
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(bubble->currentFrameLabel(), "bubbleIn");
    EXPECT_EQ(text->text(), "I love peonies.");
    frame(12);
    const int rest = bubble->currentFrame();
    EXPECT_FALSE(bubble->isPlaying());

    client.talk("I love peonies.");  // the same line: no new pop
    EXPECT_EQ(bubble->currentFrame(), rest);

    client.talk("Something blue?");
    EXPECT_EQ(bubble->currentFrame(), 1);
    EXPECT_TRUE(bubble->isPlaying());
    frame(12);

    client.talk(std::nullopt);
    EXPECT_EQ(bubble->currentFrameLabel(), "bubbleOut");
    EXPECT_EQ(text->text(), "Something blue?");  // the old line pops out
    client.talk(std::nullopt);
    EXPECT_EQ(bubble->currentFrameLabel(), "bubbleOut");

    // A reaction without a line of data: the bubble goes, the reaction still plays.
    client.talk("Again");
    client.talkQuote(ClientLine{"noSuchQuote", ClientRig::ANIM_HAPPY, true, std::nullopt});
    EXPECT_EQ(client.currentLine(), std::nullopt);
    EXPECT_EQ(client.rig().bodyAnim(), ClientRig::ANIM_HAPPY);
    errors.clear();

    // The next visit starts without a bubble.
    client.talk("Bye");
    ClientUI::Show("clientEmma");
    EXPECT_FALSE(bubble->visible());
    EXPECT_EQ(client.currentLine(), std::nullopt);
}

TEST_F(ClientScreen, TheBubbleLiesClearOfTheHudOverItInBothGames) {
    for (const char* type : {"proposal", "speed"}) {
        SCOPED_TRACE(type);
        begin(visitor(type, {"cake"}));
        frame(24);
        auto& client = ClientUI::Get();
        client.talk(std::string("What do you think of this one?"));
        frame(12);
        const auto* stage = display->root().get();
        const auto bubble =
            client.layout()
                ->mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble_mcBubble->bounds(
                    stage);
        // Every part of the HUD, also those that only show now and then (out of
        // proposals, the time won or lost).
        const auto hud = PlayHud::Get().asset()->bounds(stage);
        ASSERT_FALSE(hud.empty());
        const bool apart = bubble.y >= hud.bottom() || hud.y >= bubble.bottom() ||
                           bubble.x >= hud.right() || hud.x >= bubble.right();
        EXPECT_TRUE(apart) << "bubble " << bubble.x << "," << bubble.y << " " << bubble.width << "x"
                           << bubble.height << "; HUD " << hud.x << "," << hud.y << " " << hud.width
                           << "x" << hud.height;
        PlayArbiter::Get().exit();
        seconds(1);
    }
}

TEST_F(ClientScreen, HidingPlaysOutAndThenStopsTheRig) {
    auto& client = ClientUI::Show("clientChloe");
    const auto& content = client.layout()->mc0_ClientContainerCenterCenterGroup_mcContent;
    frame(12);
    ClientUI::Hide();
    EXPECT_EQ(content->currentFrameLabel(), "out");
    EXPECT_NE(client.rig().bodyClip(), nullptr);
    // The end cut-scene takes the same character 0.6 s after the visit: "out" is over.
    seconds(0.6);
    EXPECT_FALSE(client.visible());
    EXPECT_EQ(client.rig().bodyClip(), nullptr);
    ClientRig scene(std::make_shared<platform::gpu::GpuGroup>());
    scene.setup("clientChloe");
    EXPECT_FALSE(errorLogged(ClientRig::HEAD_IN_USE));
}

}  // namespace
}  // namespace tulvane::testing

namespace tulvane::testing {
namespace {

// The places above the bottom panels keep to the stage's bottom, as those panels do: on
// a taller stage the bubble goes down with them, and back when the stage shrinks again.
// Hidden, the client no longer follows.
TEST_F(ClientScreen, TheBubbleAboveTheBottomPanelsFollowsTheStagesBottom) {
    auto& client = ClientUI::Show("clientChloe");
    frame(12);
    const auto& l = *client.layout();
    const auto& bubble = *l.mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble;
    const double underCategories = bubble.y();
    client.placeBubble(ClientUI::BubblePlace::ABOVE_ROUND);
    const double aboveRound = bubble.y();
    EXPECT_NE(aboveRound, underCategories);
    // The bottom group moves by the whole growth, the client's centre group by half.
    l.mc0_ClientContainerBottomCenterGroup->forceResize(640, 1136);
    l.mc0_ClientContainerCenterCenterGroup->forceResize(640, 1136);
    platform.stage.resize(640, 1136);
    EXPECT_NEAR(bubble.y(), aboveRound + 88, 0.5);
    l.mc0_ClientContainerBottomCenterGroup->forceResize(640, 960);
    l.mc0_ClientContainerCenterCenterGroup->forceResize(640, 960);
    platform.stage.resize(640, 960);
    EXPECT_NEAR(bubble.y(), aboveRound, 0.5);
    // Back under the category cells, the layout's own place; the next visit starts there.
    client.placeBubble(ClientUI::BubblePlace::ABOVE_SHOP);
    client.placeBubble(ClientUI::BubblePlace::UNDER_CATEGORIES);
    EXPECT_EQ(bubble.y(), underCategories);
    client.placeBubble(ClientUI::BubblePlace::OVER_HEAD);
    ClientUI::Hide();
    frame(12);
    const double hidden = bubble.y();
    l.mc0_ClientContainerBottomCenterGroup->forceResize(640, 1136);
    platform.stage.resize(640, 1136);
    EXPECT_EQ(bubble.y(), hidden);
    l.mc0_ClientContainerBottomCenterGroup->forceResize(640, 960);
    platform.stage.resize(640, 960);
    // A new visit starts under the cells. A place taken while "in" still plays, whose
    // frames set the layout's place, holds once "in" is over.
    ClientUI::Show("clientChloe");
    EXPECT_EQ(client.bubblePlace(), ClientUI::BubblePlace::UNDER_CATEGORIES);
    client.placeBubble(ClientUI::BubblePlace::ABOVE_ROUND);
    frame(12);
    EXPECT_NEAR(bubble.y(), aboveRound, 0.5);
}

}  // namespace
}  // namespace tulvane::testing
