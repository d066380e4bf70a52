// The layout packages the build made, checked as the screens use them: every generated
// layout class builds with all its fields bound, every label a screen plays is in its
// clip (and a clip a screen starts with a plain seek stops at the end of each segment),
// and every text field holds the longest text the game puts into it, on the stage at
// both sizes the game lays layouts out on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/debug/ErrorManager.h"
#include "orvex/ConvertedClip.h"
#include "orvex/controls/StageAlignSprite.h"
#include "platform/gpu/GpuGroup.h"
#include "support/LayoutSamples.h"
#include "support/LayoutWorld.h"
#include "support/QuotedCalls.h"

using tulvane::testing::LayoutSamples;
using tulvane::testing::LayoutWorld;
namespace platform = tulvane::platform;

namespace {

class LayoutContent : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so a package that fails to load is reported in
    // every test of this class. ADD_FAILURE does not stop the test, which goes on with whatever
    // did load.
    LayoutContent() : world(TULVANE_STF_DIR, TULVANE_PACKAGE_DIR, TULVANE_FONT_DIR) {
        tulvane::ErrorManager::Get().setDevMode(false);
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
        for (const auto& problem : world.problems()) ADD_FAILURE() << problem;
        for (auto& layout : LayoutWorld::Layouts()) layouts[layout.className] = layout.make;
    }
    LayoutWorld world;
    // Factories by class name. Nothing is built until a test calls one, and the tests walk them in
    // name order.
    std::map<std::string, LayoutWorld::Factory> layouts;
    // Lines from the error manager, gathered across layouts until a test clears them.
    std::vector<std::string> logged;
};

TEST_F(LayoutContent, EveryLayoutClassBuildsWithEveryMappedObjectInAField) {
    int play = 0;
    for (const auto& [name, make] : layouts) {
        SCOPED_TRACE(name);
        // Cleared before each build so that the lines reported below belong to this layout.
        logged.clear();
        auto layout = make();
        ASSERT_NE(layout->instance(), nullptr);
        for (const auto& line : logged) ADD_FAILURE() << line;
        // The comparison adds 1 for a name that begins with "playui_" and 0 otherwise.
        play += name.rfind("playui_", 0) == 0;
        layout->dispose();
    }
    // The loop passes trivially when layouts are missing from the list, so the count makes sure
    // that the play package was really there.
    EXPECT_EQ(play, 19);
}

// Labels the screens play. `Seek` marks clips that a screen starts with a plain seek:
// each of their segments must end on a "stop" label, and one played from frame 1
// (no labels given) must have one.
enum class Start { Controller, Seek, FrameOne };
// One clip and what a screen does with it. `layout` is the class name and `field` the key in that
// layout's instance map. Every name in `labels` must exist in the clip, whatever the start; Seek
// and FrameOne add a demand for stop labels on top, while the default Controller asks for nothing
// more.
struct Played {
    const char* layout;
    std::string field;
    std::vector<std::string> labels;
    Start start = Start::Controller;
};

const std::vector<std::string> kInOut = {"in", "out"};
const std::vector<std::string> kPopup = {"popupIn", "popupOut"};
const std::vector<std::string> kPlayTypes = {"proposal", "speed"};
const std::vector<std::string> kCategories = {"cake", "dress", "flower", "venue"};
const std::vector<std::string> kHearts = {"heart1InEnd", "heart2InEnd", "heart3InEnd",
                                          "heart4InEnd", "heart5InEnd"};
const std::vector<std::string> kMarks = {"rejected", "perfect", "favorite", "liked"};
const std::vector<std::string> kTag = {"match", "notMatch", "nothing", "reveal", "unknown"};
const std::vector<std::string> kCutScene = {"in", "out", "hidden"};
const std::vector<std::string> kMapPlace = {"lock", "unlocked", "justUnlocked"};

// Fixed rows come first, then rows for clips that differ by a number. `start` holds for a whole
// row, so a clip that is driven in two ways has two rows: the timer of playui_Client plays
// "counting" and "full" under a controller, but "timerIn" and "timerOut" by a plain seek.
std::vector<Played> PlayedLabels() {
    std::vector<Played> rows = {
        {"playui_ClientContainer", "mc0_ClientContainerCenterCenterGroup_mcContent", kInOut},
        {"playui_ClientContainer",
         "mc0_ClientContainerCenterCenterGroup_mcContent_mcTalkingBubble",
         {"bubbleIn", "bubbleOut"},
         Start::Seek},
        {"playui_PlayHud", "mc0_PlayHudTopCenterGroup_mcContent", kInOut},
        {"playui_PlayHud", "mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent", kPlayTypes},
        {"playui_PlayHud",
         "mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcProposalsRemaining",
         {},
         Start::FrameOne},
        {"playui_PlayHud",
         "mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcOutOfProposalAnimation",
         {"stop"},
         Start::FrameOne},
        {"playui_PlayHud",
         "mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcSpeedGameHudContent",
         {"tick", "tickBig", "expired"},
         Start::Seek},
        {"playui_PlayHud", "mc0_PlayHudTopLeftGroup_mcContent", kInOut, Start::Seek},
        {"playui_PlayHud", "mc0_PlayHudTopLeftGroup_mcContent_mcGameTypeIcon", kPlayTypes},
        {"playui_PlayHud", "mc0_PlayHudTopRightGroup_mcContent", kInOut, Start::Seek},
        {"playui_GameResult",
         "mc0_GameResultCenterGroup_mcContent",
         {"resultIn", "failRewardsIn", "giftIn", "rewardsIn", "buttonIn"}},
        {"playui_GameResult", "mc0_GameResultCenterGroup_mcContent_mcHearts", kHearts},
        {"playui_GameResult",
         "mc0_GameResultCenterGroup_mcContent_mcResultTItle1",
         {"fail", "success"}},
        {"playui_GameResult",
         "mc0_GameResultCenterGroup_mcContent_mcResultTItle2",
         {"fail", "success"}},
        {"playui_VendorProduct", "mc0_mcLabel", kMarks},
        {"playui_ProposalList", "mc0_ProposalListCenterCenterGroup_mcContent", kInOut},
        {"playui_ProposalList", "mc0_ProposalListBottomCenterGroup_mcContent", kInOut, Start::Seek},
        {"playui_ProposalClientLike", "mc0_ProposalClientLikeBottomCenterGroup_mcContent", kInOut},
        {"playui_ProposalClientLike",
         "mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcCategoryIcon",
         kCategories},
        {"playui_ProposalBottomHud", "mc0_ProposalBottomHudBottomCenterGroup_mcContent", kInOut},
        {"playui_ProposalBottomHud", "mc0_ProposalBottomHudBottomLeftGroup_mcContent", kInOut,
         Start::Seek},
        {"playui_ProposalBottomHud", "mc0_ProposalBottomHudBottomRightGroup_mcContent", kInOut,
         Start::Seek},
        {"playui_ProposalBottomHud",
         "mc0_ProposalBottomHudBottomRightGroup_mcContent_mcProposalCurrentState_mcHearts",
         kHearts},
        {"playui_ProductResult", "mc0_ProductResultBottomCenterGroup_mcContent", kInOut},
        {"playui_ProductResult",
         "mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcHearts", kHearts},
        {"playui_ProductResult",
         "mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcLabelAnimation_mcLabel",
         kMarks},
        {"playui_ProductList", "mc0_ProductListTopCenterGroup_mcContent", kInOut},
        {"playui_ProductDetail", "mc0_ProductDetailCenterGroup_mcContent", kPopup},
        {"playui_VendorDetail", "mc0_VendorDetailCenterGroup_mcContent", kPopup},
        {"playui_StoryCutScene", "mc0_NarrationCenterGroup_mcContent", kCutScene},
        {"playui_StoryCutScene", "mc0_StoryCutSceneBottomCenterGroup_mcContent", kCutScene},
        {"playui_StoryCutScene", "mc0_StoryCutSceneBottomCenterGroupTop_mcContent", kCutScene},
        {"playui_StoryCutScene",
         "mc0_StoryCutSceneBottomCenterGroup_mcContent_mcTalkingBubble",
         {"bubbleIn"},
         Start::Seek},
        {"playui_CountDown",
         "mc0_CountDownCenterGroup_mcContent",
         {"ready", "go", "wrong", "correct"}},
        {"playui_SpeedGameHint", "mc0_SpeedGameHintBottomCenterGroup_mcContent", kInOut},
        {"playui_SpeedGameHint",
         "mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcCategoryIcon",
         kCategories},
        {"playui_SpeedGameHint",
         "mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcTag",
         {},
         Start::FrameOne},
        {"playui_SpeedGameResult", "mc0_SpeedGameResultBottomCenterGroup_mcContent", kInOut},
        {"playui_SpeedGameResult",
         "mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_mcSlot",
         {"known"}},
        {"playui_SpeedGameResult",
         "mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_mcTag", kTag},
        {"playui_PlayMenuPopup", "mc0_PlayMenuPopupCenterGroup_mcContent", kPopup},
        {"playui_Client", "mc0_ClientTopCenterGroup_mcContent_mcTimer", {"counting", "full"}},
        {"playui_Client",
         "mc0_ClientTopCenterGroup_mcContent_mcTimer",
         {"timerIn", "timerOut"},
         Start::Seek},
        {"playui_ClientSelection", "mc0_btnClient_mcContent_mcGameTypeIcon", kPlayTypes},
        {"playui_ClientDetail", "mc0_ClientDetailTopCenterGroup_mcContent_mcGameTypeIcon",
         kPlayTypes},
        {"loadingScreen_MessagePopup", "mc0_YesNoPopupCenterGroup_mcContent", kPopup},
        {"loadingScreen_Entrance", "mc0_SignInPopupCenterGroup_mcContent", kPopup},
        {"newUserFlow_GettingStarted",
         "mc0_GettingStartedPopupCenterGroup_mcContent",
         {"in", "goto2", "goto3", "out"}},
        {"ui_Stage", "mc0", {"lock", "unlocked", "highlight", "finished", "justFinished"}},
        {"ui_Stage", "mc0_mcIcon", kPlayTypes},
        {"ui_Stage", "mc0_mcHearts", kHearts},
        {"ui_GameMap", "mc0_GameMapBottomLeftGroup_mcContent", {"shown", "in"}},
        {"ui_YesNoPopup", "mc0_YesNoPopupCenterGroup_mcContent", kPopup},
        {"ui_DailyBonusPopup", "mc0_DailyBonusPopupCenterGroup_mcContent", kPopup},
        {"ui_SettingPopup", "mc0_SettingPopupCenterGroup_mcContent", kPopup},
        {"ui_DebugMenu", "mc0_DebugPopupCenterGroup_mcContent", kPopup},
        {"ui_FriendSelection", "mc0_mcContent", {"you", "friend", "invite"}},
    };
    // The tip popups share one naming pattern; "WalkInsTip", for example, becomes
    // "mc0_WalkInsTipPopupCenterGroup_mcContent".
    const std::pair<const char*, std::string> tips[] = {
        {"newUserFlow_WalkInsTip", "WalkInsTip"},
        {"newUserFlow_ProposalGameTip", "ProposalGameTip"},
        {"newUserFlow_SpeedGameTip", "SpeedGameTip"},
        {"newUserFlow_RewardsPointsTip", "RewardsPointsTip"},
        {"newUserFlow_SelectLocation", "SelectLocation"},
    };
    for (const auto& [layout, group] : tips)
        rows.push_back({layout, "mc0_" + group + "PopupCenterGroup_mcContent", kPopup});
    const std::string quests = "mc0_ProposalListCenterCenterGroup_mcContent_mcAllQuests_btnQuest";
    // Three rows for each of the four quest cells, with fields such as
    // "..._btnQuest1_mcContent_mcIcon".
    for (int n = 1; n <= 4; ++n) {
        const std::string cell = quests + std::to_string(n) + "_mcContent";
        rows.push_back({"playui_ProposalList", cell + "_mcIcon", kCategories});
        rows.push_back({"playui_ProposalList", cell + "_mcIconSmallContainer_mcIcon", kCategories});
        rows.push_back({"playui_ProposalList", cell + "_mcProgress", kHearts});
    }
    const std::string like = "mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike";
    const std::string result = "mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult";
    // The client's likes and the product result have three slots and three tags each, numbered
    // alike, so one loop serves both layouts.
    for (int n = 1; n <= 3; ++n) {
        const std::string i = std::to_string(n);
        rows.push_back({"playui_ProposalClientLike", like + "_mcSlot" + i, {"known"}});
        rows.push_back({"playui_ProposalClientLike", like + "_mcTag" + i, kTag});
        rows.push_back({"playui_ProductResult", result + "_mcSlot" + i, {"known"}});
        rows.push_back({"playui_ProductResult", result + "_mcTag" + i, kTag});
    }
    const std::string map = "mc0_GameMapTopCenterGroup_mcContent";
    // A path joins a stage to the next one, so eleven paths, "1to2" up to "11to12", link twelve
    // stages.
    for (int n = 1; n <= 11; ++n)
        rows.push_back({"ui_GameMap",
                        map + "_mcPathStage" + std::to_string(n) + "to" + std::to_string(n + 1),
                        kMapPlace});
    for (int n = 1; n <= 4; ++n) {
        rows.push_back({"ui_GameMap", map + "_mcClient" + std::to_string(n), kMapPlace});
        // A second row for the same clip: "justUnlocked" is also started by a plain seek, so that
        // segment alone needs a stop after it, not "lock" or "unlocked".
        rows.push_back(
            {"ui_GameMap", map + "_mcClient" + std::to_string(n), {"justUnlocked"}, Start::Seek});
        // There is no lock clip row for the first client; those begin at 2.
        if (n == 1) continue;
        rows.push_back({"ui_GameMap", map + "_mcLockClient" + std::to_string(n), kMapPlace});
        rows.push_back({"ui_GameMap",
                        map + "_mcLockClient" + std::to_string(n),
                        {"justUnlocked"},
                        Start::Seek});
    }
    return rows;
}

// Matches the start of the name, so "stop" and a numbered "stop2" both count, while a label with
// "stop" further along does not.
bool IsStop(const std::string& label) {
    return label.rfind("stop", 0) == 0;
}

TEST_F(LayoutContent, EveryLabelTheScreensPlayIsInItsClipAndSeekedSegmentsStop) {
    // A set, because several rows can name the same layout and it should be listed once.
    std::set<std::string> absent;
    for (const Played& row : PlayedLabels()) {
        const auto found = layouts.find(row.layout);
        // The prefix is tested at position 0 only, so "playui_Client" does not pass as a "ui_"
        // layout although it contains those letters. A missing layout of another package fails the
        // test, and the remaining rows are still checked.
        if (found == layouts.end()) {
            // Only the menu package may still be missing from a build.
            EXPECT_EQ(std::string(row.layout).rfind("ui_", 0), 0u) << row.layout;
            absent.insert(row.layout);
            continue;
        }
        SCOPED_TRACE(std::string(row.layout) + " " + row.field);
        auto layout = found->second();
        const auto& map = layout->instanceMap();
        const auto object = map.find(row.field);
        ASSERT_NE(object, map.end());
        // The cast gives null when the field holds some other kind of object, one that has no
        // labels to play.
        auto clip = std::dynamic_pointer_cast<tulvane::orvex::ConvertedClip>(object->second);
        ASSERT_NE(clip, nullptr) << "not a timeline";
        // The lookup below reads the first scene alone, so a clip with more scenes would have
        // labels that go unchecked.
        ASSERT_EQ(clip->scenes().size(), 1u);
        const auto& labels = clip->scenes().front().labels;
        for (const auto& name : row.labels) {
            std::size_t at = 0;
            while (at < labels.size() && labels[at].name != name) ++at;
            // Reaching the end of the list means the name was not found. The assertion ends the
            // test there, before `at` is used to look at the next label.
            ASSERT_LT(at, labels.size()) << "no label " << name;
            if (row.start != Start::Seek) continue;
            // The segment of a label runs up to the next label in the list. With "in", "stop",
            // "out", "stop2", both "in" and "out" pass; with "in", "out" neither does, the first
            // because "out" follows it and the second because nothing does.
            EXPECT_TRUE(at + 1 < labels.size() && IsStop(labels[at + 1].name))
                << "the segment of " << name << " runs on without a stop label";
        }
        // Play begins on a frame here and not on a label, so a stop anywhere later in the clip
        // will do. Rows with an empty label list skip the loop above and are judged by this alone.
        if (row.start == Start::FrameOne) {
            // A stop on frame 1 itself would end the play before it starts.
            bool stops = false;
            for (const auto& label : labels)
                stops = stops || (IsStop(label.name) && label.frame > 1);
            EXPECT_TRUE(stops) << "played from frame 1, it loops";
        }
        layout->dispose();
    }
    // Printed and not failed, so the log shows which layouts had no check in this build.
    for (const auto& name : absent) std::cout << "not built here: " << name << "\n";
}

// Label names written out in the screens' code: the labels they play or seek by name,
// and the named constants of labels, by the file that names them. The client rig's
// labels belong to the character packages, not to a layout.
std::map<std::string, std::set<std::string>> LabelsNamedInTheCode() {
    namespace fs = std::filesystem;
    // Maps a label to the files that name it. The bare file name is kept, without its folder,
    // since it serves the failure message.
    std::map<std::string, std::set<std::string>> named;
    for (const char* folder : {"ui", "play/ui"}) {
        // The iterator throws if the folder does not exist, which fails the test instead of
        // leaving the map quietly empty.
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(TULVANE_SOURCE_DIR) / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            // The stem drops the extension, so this passes over both the header and the source of
            // the rig.
            if (entry.path().stem() == "ClientRig") continue;
            std::ifstream in(entry.path());
            // The extra parentheses around the first iterator matter: without them the line would
            // declare a function named `text` instead of reading the file into a string.
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const std::string file = entry.path().filename().string();
            // Five calls that take a label, then the name prefix of the label constants. The
            // search runs over the source as plain text, so no screen has to be built for it.
            for (const char* lead : {"playAnim(", "seekAndStop(", "seekAndPlay(", "gotoAndStop(",
                                     "gotoAndPlay(", "ANIM_"})
                for (const auto& label : tulvane::testing::QuotedAfter(text, lead))
                    named[label].insert(file);
        }
    }
    return named;
}

// A net under the table above: a label that a screen names and no clip of any layout
// carries would only ever land on frame 1.
TEST_F(LayoutContent, EveryLabelTheScreenCodeNamesIsInSomeLayoutsClip) {
    // Labels of all clips in all layouts, pooled. This is a weaker check than the table's: a label
    // passes when some clip has it, even if that is not the clip the screen plays.
    std::set<std::string> carried;
    for (const auto& [name, make] : layouts) {
        auto layout = make();
        // Objects that are not timelines give a null cast and are skipped. All scenes are read
        // here, not just the first.
        for (const auto& [field, node] : layout->instanceMap())
            if (auto clip = std::dynamic_pointer_cast<tulvane::orvex::ConvertedClip>(node))
                for (const auto& scene : clip->scenes())
                    for (const auto& label : scene.labels) carried.insert(label.name);
        layout->dispose();
    }
    const auto named = LabelsNamedInTheCode();
    // Without names the loop below would have nothing to compare and pass, so a wrong source
    // folder has to fail here.
    EXPECT_GT(named.size(), 30u) << "the code was not found";
    for (const auto& [label, files] : named) {
        std::string where;
        for (const auto& file : files) where += " " + file;
        // In a set the count is 0 or 1, so this asks whether the label exists at all; the message
        // lists the files to look in.
        EXPECT_EQ(carried.count(label), 1u) << "\"" << label << "\" named in" << where;
    }
}

// Each UTF-8 character of the text, as a code point.
std::vector<std::uint32_t> CodePoints(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: none below 0x80, one below 0xE0, two below
        // 0xF0, otherwise three. The text is taken to be valid UTF-8, so a byte from the middle of
        // a character is not expected at this point.
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // Shifting the mask strips the length bits from the lead byte: 0x1F for one further byte,
        // 0x0F for two, 0x07 for three. For the bytes C3 A9, C3 leaves 3, and adding the six low
        // bits of A9 gives (3 << 6) | 0x29 = 0xE9.
        std::uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        // The size test keeps a character cut off at the end of the text from being read past the
        // string.
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += 1 + extra;
    }
    return out;
}

TEST_F(LayoutContent, EveryTextFitsItsFieldWithTheLongestTextTheGamePutsThere) {
    const LayoutSamples samples(TULVANE_CONTENT_DATA_DIR);
    int measured = 0;
    for (const auto& [name, make] : layouts) {
        auto layout = make();
        for (const auto& [field, label] : LayoutWorld::TextLabels(*layout)) {
            SCOPED_TRACE(name + " " +
                         (field.empty() ? "(unnamed) \"" + label->text() + "\"" : field));
            // A field without a sample keeps the text it was designed with, and that text is
            // measured instead.
            if (const auto text = samples.longest(name, field)) label->setText(*text);
            // Left out of the count as well, so `measured` stands for labels that had something to
            // check.
            if (label->text().empty()) continue;
            ++measured;
            const auto font = label->font();
            // Fatal, unlike the checks below, because those dereference the font.
            ASSERT_NE(font, nullptr)
                << "no bitmap font \"" << label->fontName() << "\" of size " << label->fontSize();
            // Goes by code point and not by byte, as a character outside ASCII takes several bytes
            // but needs one glyph.
            for (const auto code : CodePoints(label->text()))
                EXPECT_NE(font->glyph(code), nullptr) << "no glyph U+" << std::hex << code;
            // A height, not a number of lines. The font's line height is given at the font's own
            // size and is scaled to the label's: two lines of 40 in a font of size 32, shown at
            // 24, take 2 * 40 * 24 / 32 = 60.
            const double lines =
                label->lineCount() * font->lineHeight() * label->fontSize() / font->size();
            // The width is rounded up first, so 99.2 needs a box of at least 100.
            EXPECT_LE(std::ceil(label->textWidth()), label->boxWidth()) << label->text();
            EXPECT_LE(lines, label->boxHeight())
                << label->lineCount() << " lines of \"" << label->text() << "\"";
        }
        layout->dispose();
    }
    // Guards against a run in which few labels were found and the loop had hardly anything to fail
    // on.
    EXPECT_GT(measured, 100);
}

// The text labels shown now: on the frames the clips stand on, with every group up to
// the layout visible and not see-through.
void ShownLabels(platform::gpu::GpuNode& node,
                 std::vector<std::shared_ptr<platform::gpu::GpuTextLabel>>& out) {
    // A node that is not a group has no children, which ends the recursion. The node passed in is
    // not tested for visibility itself; the caller's loop did that, except for the layout at the
    // top.
    auto* group = dynamic_cast<platform::gpu::GpuGroup*>(&node);
    if (!group) return;
    for (const auto& child : group->children()) {
        // Skipping a child drops everything below it too, so a label inside a hidden group is left
        // out even if its own flag says visible. A partly see-through group still counts as shown.
        if (!child->visible() || child->alpha() <= 0) continue;
        if (auto label = std::dynamic_pointer_cast<platform::gpu::GpuTextLabel>(child))
            out.push_back(label);
        ShownLabels(*child, out);
    }
}

// Where the laid-out text of a label lies, in its own coordinates: its lines' width and
// height placed in its box by its alignment.
platform::gpu::GpuRect TextRect(const platform::gpu::GpuTextLabel& label) {
    using Label = platform::gpu::GpuTextLabel;
    const auto font = label.font();
    const double w = std::ceil(label.textWidth());
    // The same scaling as in the fit test above; a label without a font gets no height.
    const double h =
        font ? label.lineCount() * font->lineHeight() * label.fontSize() / font->size() : 0;
    // In a box 200 wide, a text of 80 starts at 0, 60 or 120 for left, centre and right. A text
    // wider than its box gives a negative start when centred or right-aligned, so the overhang
    // stays in the rectangle.
    const double x = label.hAlign() == Label::HAlign::Left     ? 0
                     : label.hAlign() == Label::HAlign::Center ? (label.boxWidth() - w) / 2
                                                               : label.boxWidth() - w;
    const double y = label.vAlign() == Label::VAlign::Top      ? 0
                     : label.vAlign() == Label::VAlign::Center ? (label.boxHeight() - h) / 2
                                                               : label.boxHeight() - h;
    return {x, y, w, h};
}

// Searches depth first and stops at the first match; the node passed in counts too.
bool HasStageAlignedGroup(platform::gpu::GpuNode& node) {
    if (dynamic_cast<tulvane::orvex::StageAlignSprite*>(&node)) return true;
    auto* group = dynamic_cast<platform::gpu::GpuGroup*>(&node);
    if (!group) return false;
    for (const auto& child : group->children())
        if (HasStageAlignedGroup(*child)) return true;
    return false;
}

// The design stage and the largest one the game lays out (a larger screen scales the
// user interface up from it): every text a screen shows once it has come in lies on the
// stage, and every background tile covers it. Layouts without stage-aligned groups are
// parts that other screens place (a list row, a step of the map); the story map scrolls
// over the steps below the screen.
TEST_F(LayoutContent, EveryShownTextOfAScreenLiesOnTheStageAndBackgroundsCoverItAtBothSizes) {
    const LayoutSamples samples(TULVANE_CONTENT_DATA_DIR);
    struct Stage {
        int width, height;
    };
    // Both sizes have the same 2:3 shape, so the second run tests how groups follow a larger stage
    // and not a different proportion.
    for (const Stage stage : {Stage{640, 960}, Stage{920, 1380}}) {
        int measured = 0, backgrounds = 0;
        for (const auto& [name, make] : layouts) {
            if (name == "ui_GameMap") continue;
            auto layout = make();
            // A skipped layout was built all the same, so it is disposed before moving on.
            if (!HasStageAlignedGroup(*layout)) {
                layout->dispose();
                continue;
            }
            for (const auto& [field, label] : LayoutWorld::TextLabels(*layout))
                if (const auto text = samples.longest(name, field)) label->setText(*text);
            // Posing comes before the labels are gathered, because the frames that the clips stand
            // on decide what is shown. Placing comes before any position is read, because it puts
            // the groups where this stage size wants them.
            LayoutWorld::PoseShown(*layout);
            LayoutWorld::PlaceForStage(*layout, stage.width, stage.height);
            std::vector<std::shared_ptr<platform::gpu::GpuTextLabel>> shown;
            ShownLabels(*layout, shown);
            for (const auto& label : shown) {
                if (label->text().empty()) continue;
                SCOPED_TRACE(name + " at " + std::to_string(stage.width) + "x" +
                             std::to_string(stage.height) + " \"" + label->text() + "\"");
                ++measured;
                const auto r = TextRect(*label);
                // Takes label coordinates to those of the layout, which the checks below treat as
                // stage coordinates with 0,0 at the top left.
                const auto m = label->transformTo(layout.get());
                // All four corners are tested, since a turned or mirrored group can make any of
                // them the outermost one.
                for (const auto& [x, y] : {std::pair{r.x, r.y},
                                           {r.x + r.width, r.y},
                                           {r.x, r.y + r.height},
                                           {r.x + r.width, r.y + r.height}}) {
                    // The matrix applied to one corner. With a = d = 0.5, b = c = 0 and an offset
                    // of 100,20, the corner 40,10 lands on 120,25.
                    const double sx = m.a * x + m.c * y + m.tx, sy = m.b * x + m.d * y + m.ty;
                    // Half a unit of slack absorbs rounding: on the 640 stage a right edge at
                    // 640.4 passes and one at 641 fails.
                    EXPECT_GE(sx, -0.5);
                    EXPECT_GE(sy, -0.5);
                    EXPECT_LE(sx, stage.width + 0.5);
                    EXPECT_LE(sy, stage.height + 0.5);
                }
            }
            // A background tile covers the whole stage.
            for (const auto& [field, node] : layout->instanceMap()) {
                // The suffix is 9 characters long. The length is tested first because for a
                // shorter name the unsigned subtraction would wrap round and compare() would
                // throw.
                if (field.size() < 9 || field.compare(field.size() - 9, 9, "_mcBgTile") != 0)
                    continue;
                SCOPED_TRACE(name + " " + field + " at " + std::to_string(stage.width) + "x" +
                             std::to_string(stage.height));
                // Bounds are taken in the layout's coordinates, like the text corners. Tiles come
                // from the instance map, so one that is hidden in this pose is measured too.
                const auto box = node->bounds(layout.get());
                // The reverse of the text check: the tile's edges must reach the stage's edges or
                // go past them, so overhang is fine and a gap of more than half a unit is not.
                EXPECT_LE(box.x, 0.5);
                EXPECT_LE(box.y, 0.5);
                EXPECT_GE(box.x + box.width, stage.width - 0.5);
                EXPECT_GE(box.y + box.height, stage.height - 0.5);
                ++backgrounds;
            }
            layout->dispose();
        }
        // Both counts start from zero for each size, so neither run can pass on what the other one
        // found.
        EXPECT_GT(measured, 100);
        EXPECT_GT(backgrounds, 10);
    }
}

}  // namespace
