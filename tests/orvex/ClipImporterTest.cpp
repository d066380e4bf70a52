// The importer on one fixture document that holds every type and every kind of control,
// and on small documents for each way an import fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "framework/core/config/Config.h"
#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "orvex/ConvertedClip.h"
#include "orvex/ConvertedImage.h"
#include "orvex/ConvertedSprite.h"
#include "orvex/PixelMaskDisplayObject.h"
#include "orvex/TiledSprite.h"
#include "orvex/clipdata/ClipDataError.h"
#include "orvex/controls/ManualTabBar.h"
#include "orvex/controls/PageIndicatorProxy.h"
#include "orvex/controls/PooledList.h"
#include "orvex/controls/Scale9Proxy.h"
#include "orvex/controls/SliderProxy.h"
#include "orvex/controls/StageAlignSprite.h"
#include "orvex/controls/TogglePanel.h"
#include "orvex/controls/UnscaledButton.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/controls/ScrollingText.h"
#include "platform/controls/TypingField.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTextLabel.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;
namespace kit = tulvane::platform::controls;

namespace {

// A child's object number is the position of an object element in this list, counted from 0, so
// inserting an element shifts every later number. The child's name gives its role in the parent
// and may differ from the object's own name: the "down" child of btnDown is the object skinDown.
// Two objects, rot and tile, share the mapped name mc0_dup on purpose.
const char* const kFixture = R"(<clipData version="1.4" frameRate="24" name="Fixture"><objects>
<object useMap="true" name="mc0" mappedName="mc0" type="timeline">
  <frames>
    <frame>
      <child object="1" name="img0"><transform a="2.000" d="2.000" tx="5.000" ty="6.000"/></child>
      <child object="2" name="quad0"/><child object="3" name="grp"/><child object="7" name="tiles"/>
      <child object="9" name="mcMasked"/>
      <child object="12" name="TopCenterGroup"><transform tx="300.000" ty="10.000"/></child>
      <child object="14" name="mcImage"/><child object="15" name="btnDown"/>
      <child object="18" name="btnUp"/><child object="24" name="tabs"/><child object="31" name="bar"/>
      <child object="35" name="panel"/><child object="40" name="listA"/><child object="41" name="listB"/>
      <child object="42" name="listC"/><child object="43" name="listD"/>
      <child object="44" name="txtScroll"/><child object="48" name="txtPlain"/>
      <child object="49" name="slider"/><child object="55" name="pages"/>
      <child object="60" name="txtInput"/><child object="63" name="mcNested"/>
    </frame>
    <frame><child object="1" name="img0"><transform tx="7.000"/></child><child object="61" name="btnLater"/></frame>
  </frames>
  <scenes><scene name="main" numFrames="2" stops=""/></scenes>
</object>
<object useMap="false" name="img0" mappedName="mc0_img0" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="true" name="quad0" mappedName="mc0_quad0" type="quad" width="30" height="10" color="65280"/>
<object useMap="true" name="grp" mappedName="mc0_grp" type="sprite">
  <children><child object="4" name="dot"/><child object="5" name="txtTitle"/><child object="6" name="rot"/></children>
</object>
<object useMap="true" name="dot" mappedName="mc0_grp_dot" type="image"><alpha>0.5</alpha><position x="10" y="0"/><texture atlas="0" region="dot"/></object>
<object useMap="true" name="txtTitle" mappedName="mc0_grp_txtTitle" type="textfield" width="100" height="20" text="Hello" font="Kit" size="10" color="16777215" align="center"><position x="3" y="4"/></object>
<object useMap="true" name="rot" mappedName="mc0_dup" type="image"><transform a="0.00000" b="1.00000" c="-1.00000" d="0.00000" tx="40.00000" ty="2.00000"/><texture atlas="0" region="dot"/></object>
<object useMap="true" name="tiles" mappedName="mc0_tiles" type="tiledsprite"><children><child object="8" name="tile"/></children></object>
<object useMap="true" name="tile" mappedName="mc0_dup" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="true" name="mcMasked" mappedName="mc0_mcMasked" type="pixelmask">
  <frames><frame><child object="10" name="content"/><child object="11" name="mcmask"/></frame></frames>
  <scenes><scene name="s" numFrames="1" stops=""/></scenes>
</object>
<object useMap="false" name="content" mappedName="mc0_mcMasked_content" type="quad" width="20" height="20" color="255"/>
<object useMap="false" name="mcmask" mappedName="mc0_mcMasked_mcmask" type="quad" width="10" height="10" color="0"/>
<object useMap="true" name="TopCenterGroup" mappedName="mc0_TopCenterGroup" type="alignsprite" halign="center" valign="top">
  <children><child object="13" name="mcInside"/></children>
</object>
<object useMap="true" name="mcInside" mappedName="mc0_TopCenterGroup_mcInside" type="sprite"/>
<object useMap="true" name="mcImage" mappedName="mc0_mcImage" type="imageholder" width="50" height="40"/>
<object useMap="true" name="btnDown" mappedName="mc0_btnDown" type="kit" subtype="button">
  <children><child object="16" name="down"/><child object="17" name="label"/></children>
</object>
<object useMap="false" name="skinDown" mappedName="mc0_btnDown_skinDown" type="image"><texture atlas="0" region="btnDown"/></object>
<object useMap="true" name="label" mappedName="mc0_btnDown_label" type="textfield" width="60" height="20" text="OK" font="Kit" size="10" color="16777215" align="center"/>
<object useMap="true" name="btnUp" mappedName="mc0_btnUp" type="kit" subtype="button">
  <children><child object="19" name="icon"/><child object="20" name="up"/><child object="21" name="over"/><child object="22" name="selected"/><child object="23" name="disabled"/></children>
</object>
<object useMap="false" name="icon" mappedName="mc0_btnUp_icon" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="false" name="skinUp" mappedName="mc0_btnUp_skinUp" type="image"><texture atlas="0" region="btnUp"/></object>
<object useMap="false" name="skinOver" mappedName="mc0_btnUp_skinOver" type="image"><texture atlas="0" region="btnDown"/></object>
<object useMap="false" name="skinSelected" mappedName="mc0_btnUp_skinSelected" type="image"><texture atlas="0" region="btnDown"/></object>
<object useMap="false" name="skinDisabled" mappedName="mc0_btnUp_skinDisabled" type="image"><texture atlas="0" region="track"/></object>
<object useMap="true" name="tabs" mappedName="mc0_tabs" type="kit" subtype="tabbar">
  <children><child object="25" name="A"/><child object="26" name="B"/><child object="27" name="C"/></children>
</object>
<object useMap="false" name="A" mappedName="mc0_tabs_A" type="kit" subtype="button"><position x="0" y="0"/><children><child object="28" name="up"/></children></object>
<object useMap="false" name="B" mappedName="mc0_tabs_B" type="kit" subtype="button"><position x="70" y="0"/><children><child object="29" name="up"/></children></object>
<object useMap="false" name="C" mappedName="mc0_tabs_C" type="kit" subtype="button"><position x="140" y="0"/><children><child object="30" name="up"/></children></object>
<object useMap="false" name="tabA" mappedName="mc0_tabs_A_tabA" type="image"><texture atlas="0" region="btnUp"/></object>
<object useMap="false" name="tabB" mappedName="mc0_tabs_B_tabB" type="image"><texture atlas="0" region="btnUp"/></object>
<object useMap="false" name="tabC" mappedName="mc0_tabs_C_tabC" type="image"><texture atlas="0" region="btnUp"/></object>
<object useMap="true" name="bar" mappedName="mc0_bar" type="kit" subtype="progressbar">
  <children><child object="32" name="bar"/><child object="33" name="fill"/></children>
</object>
<object useMap="false" name="track" mappedName="mc0_bar_track" type="image"><texture atlas="0" region="track"/></object>
<object useMap="false" name="fillProxy" mappedName="mc0_bar_fillProxy" type="kit" subtype="scale9" gridX="4" gridY="0" gridW="8" gridH="8">
  <transform a="2.00000" b="0.00000" c="0.00000" d="1.00000" tx="0.00000" ty="0.00000"/>
  <children><child object="34" name="fillImage"/></children>
</object>
<object useMap="false" name="fillImage" mappedName="mc0_bar_fillProxy_fillImage" type="image"><texture atlas="0" region="fill"/></object>
<object useMap="true" name="panel" mappedName="mc0_panel" type="kit" subtype="togglepanel" direction="left" stationaryToggle="true">
  <children><child object="36" name="mcToggle"/><child object="38" name="mcContent"/><child object="39" name="deco"/></children>
</object>
<object useMap="false" name="mcToggle" mappedName="mc0_panel_mcToggle" type="kit" subtype="button"><children><child object="37" name="up"/></children></object>
<object useMap="false" name="toggleUp" mappedName="mc0_panel_mcToggle_toggleUp" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="false" name="mcContent" mappedName="mc0_panel_mcContent" type="sprite"/>
<object useMap="false" name="deco" mappedName="mc0_panel_deco" type="quad" width="5" height="5" color="0"/>
<object useMap="true" name="listA" mappedName="mc0_listA" type="kit" subtype="scrolllist" width="200" height="300" gap="10"/>
<object useMap="true" name="listB" mappedName="mc0_listB" type="kit" subtype="scrolllist" width="200" height="300" hgap="12"/>
<object useMap="true" name="listC" mappedName="mc0_listC" type="kit" subtype="scrolllist" width="200" height="100" direction="horizontal" paging="false"/>
<object useMap="true" name="listD" mappedName="mc0_listD" type="kit" subtype="scrolllist" width="200" height="100" direction="h" vgap="7" panelClass="SomeRow"/>
<object useMap="true" name="txtScroll" mappedName="mc0_txtScroll" type="kit" subtype="scrolltext" width="120" height="60" barDisplayMode="fixed">
  <children><child object="45" name="textProperties"/><child object="46" name="mcBar"/></children>
</object>
<object useMap="false" name="textProperties" mappedName="mc0_txtScroll_textProperties" type="textfield" width="100" height="20" text="" font="Kit" size="10" color="1122867" align="right"/>
<object useMap="false" name="mcBar" mappedName="mc0_txtScroll_mcBar" type="kit" subtype="scale9" gridX="0" gridY="2" gridW="4" gridH="6">
  <position x="99" y="99"/><children><child object="47" name="thumbImage"/></children>
</object>
<object useMap="false" name="thumbImage" mappedName="mc0_txtScroll_mcBar_thumbImage" type="image"><texture atlas="0" region="thumb"/></object>
<object useMap="true" name="txtPlain" mappedName="mc0_txtPlain" type="kit" subtype="scrolltext" width="50" height="50" direction="horizontal"/>
<object useMap="true" name="slider" mappedName="mc0_slider" type="kit" subtype="slider">
  <children><child object="50" name="thumb"/><child object="51" name="track"/><child object="52" name="left"/><child object="53" name="right"/><child object="54" name="deco"/></children>
</object>
<object useMap="false" name="sThumb" mappedName="mc0_slider_sThumb" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="false" name="sTrack" mappedName="mc0_slider_sTrack" type="image"><texture atlas="0" region="track"/></object>
<object useMap="false" name="sLeft" mappedName="mc0_slider_sLeft" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="false" name="sRight" mappedName="mc0_slider_sRight" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="false" name="sDeco" mappedName="mc0_slider_sDeco" type="quad" width="3" height="3" color="0"/>
<object useMap="true" name="pages" mappedName="mc0_pages" type="kit" subtype="pageindicator">
  <children><child object="56" name="pageon"/><child object="58" name="pageoff"/></children>
</object>
<object useMap="false" name="on" mappedName="mc0_pages_on" type="sprite"><children><child object="57" name="onImage"/></children></object>
<object useMap="false" name="onImage" mappedName="mc0_pages_on_onImage" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="false" name="off" mappedName="mc0_pages_off" type="sprite"><children><child object="59" name="offImage"/></children></object>
<object useMap="false" name="offImage" mappedName="mc0_pages_off_offImage" type="image"><texture atlas="0" region="thumb"/></object>
<object useMap="true" name="txtInput" mappedName="mc0_txtInput" type="kit" subtype="textinput" width="80" height="16" text="" font="Kit10" size="10" color="0" align=""/>
<object useMap="true" name="btnLater" mappedName="mc0_btnLater" type="kit" subtype="button"><children><child object="62" name="up"/></children></object>
<object useMap="false" name="laterUp" mappedName="mc0_btnLater_laterUp" type="image"><texture atlas="0" region="btnUp"/></object>
<object useMap="true" name="mcNested" mappedName="mc0_mcNested" type="timeline">
  <frames><frame><child object="64" name="n1"/></frame><frame><child object="65" name="n2"/></frame></frames>
  <scenes><scene name="n" numFrames="2" stops=""/></scenes>
</object>
<object useMap="false" name="n1" mappedName="mc0_mcNested_n1" type="quad" width="1" height="1" color="0"/>
<object useMap="false" name="n2" mappedName="mc0_mcNested_n2" type="quad" width="1" height="1" color="0"/>
</objects><atlases><atlas atlasKey="import.png"/></atlases></clipData>)";

// A fresh instance serves each test, so the map and the root start empty. The helpers return null
// both for a name that is not there and for an object of another type, which lets one null check
// cover the two.
class ClipImporterTest : public ImportTest {
protected:
    template <class T>
    std::shared_ptr<T> mapped(const std::string& name) const {
        // Looks the name up without inserting it, so asking for an absent object leaves the map's
        // size as it was.
        const auto it = map.find(name);
        return it == map.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    template <class T>
    std::shared_ptr<T> child(const char* name) const {
        return std::dynamic_pointer_cast<T>(root->child(name));
    }

    // Imports the large document into the members below. The assertion in it leaves only this
    // helper, so a test still runs on after a failed import. The tree is not put on the stage; a
    // test that needs taps or frames there adds it itself.
    void importFixture(bool autoPlay = false) {
        auto tree = ClipImporter::importFromXML(kFixture, &map, autoPlay);
        root = std::dynamic_pointer_cast<ConvertedClip>(tree);
        ASSERT_NE(root, nullptr);
    }

    ClipImporter::InstanceMap map;
    // Holds the imported tree for the length of the test; a second import replaces it.
    std::shared_ptr<ConvertedClip> root;
};

}  // namespace

// Follows the fixture from top to bottom and checks that each element becomes its own class, with
// the values of its attributes or, where an attribute is missing, the default.
TEST_F(ClipImporterTest, EveryTypeBecomesItsObjectWithItsNameAndPlace) {
    importFixture();
    EXPECT_EQ(root->name(), "mc0");
    // The first frame lists 22 children. The button btnLater is only on frame 2 and is therefore
    // not counted.
    EXPECT_EQ(root->numChildren(), 22) << "frame 1 shows its objects";
    auto img0 = child<ConvertedImage>("img0");
    ASSERT_NE(img0, nullptr);
    // The frame gives a, d, tx and ty; the b and c it leaves out become 0.
    EXPECT_EQ(img0->transformationMatrix(), (GpuMatrix{2, 0, 0, 2, 5, 6}));
    auto quad = child<GpuQuad>("quad0");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->width(), 30);
    // Colours are decimal in the clip data: 65280 is 0x00FF00.
    EXPECT_EQ(quad->color(), 0x00FF00u);

    auto grp = child<ConvertedSprite>("grp");
    ASSERT_NE(grp, nullptr);
    ASSERT_EQ(grp->numChildren(), 3);
    auto dot = grp->childAs<ConvertedImage>("dot");
    ASSERT_NE(dot, nullptr);
    // Place and opacity come from the object's own element here, since the group's child entry
    // gives only a number and a name.
    EXPECT_EQ(dot->x(), 10);
    EXPECT_EQ(dot->alpha(), 0.5);
    // A quarter turn, with b = 1 and c = -1, is compared within a tolerance, unlike the plain
    // scales and moves around it, which must match exactly.
    EXPECT_TRUE(grp->childAs<ConvertedImage>("rot")->transformationMatrix().near(
        GpuMatrix{0, 1, -1, 0, 40, 2}));
    auto title = grp->childAs<GpuTextLabel>("txtTitle");
    ASSERT_NE(title, nullptr);
    // A position element alone gives a pure translation; width and height of a text field size its
    // box and must not turn into a scale.
    EXPECT_EQ(title->transformationMatrix(), GpuMatrix::Translation(3, 4));
    EXPECT_FALSE(title->touchable());
    EXPECT_EQ(title->fontName(), "Kit10") << "the bitmap font of that face and size";
    EXPECT_EQ(title->hAlign(), GpuTextLabel::HAlign::Center);
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(title->boxWidth(), 100);

    auto tiles = child<TiledSprite>("tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_NE(tiles->child("tile"), nullptr);

    auto masked = child<PixelMaskDisplayObject>("mcMasked");
    ASSERT_NE(masked, nullptr);
    // The mask is picked from the frame's children by the name "mcmask", and it is hidden because
    // it shapes the content and is not to be seen itself.
    ASSERT_NE(masked->mask(), nullptr);
    EXPECT_EQ(masked->mask()->name(), "mcmask");
    EXPECT_FALSE(masked->mask()->visible());

    auto group = child<StageAlignSprite>("TopCenterGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->hAlign(), "center");
    // The element has no attribute for a stage scale, and the result is an empty text.
    EXPECT_EQ(group->stageScale(), "");
    EXPECT_NE(group->child("mcInside"), nullptr);
    EXPECT_EQ(group->x(), 300) << "placed for the 640 x 960 stage it was authored for";

    auto holder = child<ImageHolder>("mcImage");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->boxWidth(), 50);
    EXPECT_EQ(holder->boxHeight(), 40);

    // With auto-play off the nested clip, too, has to stand still on its first frame, although it
    // has two.
    EXPECT_FALSE(child<ConvertedClip>("mcNested")->isPlaying()) << "auto-play off";
    EXPECT_EQ(child<ConvertedClip>("mcNested")->currentFrame(), 1);
}

// The map is filled according to useMap, whether or not the first frame shows the object:
// mc0_btnLater is expected in it although it comes on frame 2.
TEST_F(ClipImporterTest, MappedObjectsGoIntoTheMapUnderTheirMappedNames) {
    importFixture();
    for (const char* name : {"mc0", "mc0_quad0", "mc0_grp", "mc0_grp_dot", "mc0_grp_txtTitle",
                             "mc0_TopCenterGroup", "mc0_btnDown", "mc0_tabs", "mc0_listA",
                             "mc0_txtScroll", "mc0_txtInput", "mc0_btnLater", "mc0_mcNested"})
        EXPECT_NE(map.count(name), 0u) << name;
    EXPECT_EQ(map.count("mc0_img0"), 0u) << "not marked as mapped";
    // The map holds the same instance as the returned tree, not a copy, so a change made through
    // one shows in the other.
    EXPECT_EQ(map.at("mc0"), root);
    // Object 6, rot, and object 8, tile, both ask for mc0_dup, and the entry is overwritten in
    // document order.
    EXPECT_EQ(map.at("mc0_dup")->name(), "tile") << "the later object of a mapped name wins";
    // These casts show that the map holds the finished controls with their own classes.
    EXPECT_NE(mapped<UnscaledButton>("mc0_btnDown"), nullptr);
    EXPECT_NE(mapped<ManualTabBar>("mc0_tabs"), nullptr);
    EXPECT_NE(mapped<PooledList>("mc0_listA"), nullptr);
    EXPECT_NE(mapped<kit::ScrollingText>("mc0_txtScroll"), nullptr);
    EXPECT_NE(mapped<kit::TypingField>("mc0_txtInput"), nullptr);

    // Without a map nothing is handed out and the import is the same.
    auto tree = ClipImporter::importFromXML(kFixture, nullptr, false);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->numChildren(), 22);
}

// The role is the name in the button's child entry, while the checks read the object's own name.
// That is why a "down" child is recognised here as skinDown.
TEST_F(ClipImporterTest, ButtonsTakeTheirSkinsByRoleAndTheUpOrFirstChildAsDefault) {
    importFixture();
    using State = kit::TapButton::State;
    // A "down" child then a label, no "up": the "down" child is the default skin, and the
    // label lies over it untouchable.
    auto down = child<UnscaledButton>("btnDown");
    ASSERT_NE(down, nullptr);
    // The default skin is the "up" child, or the first child when there is none. This button has
    // no "up", so skinDown is both its default and its skin for the pressed state.
    EXPECT_EQ(down->fallbackSkin()->name(), "skinDown");
    EXPECT_EQ(down->skin(State::Down)->name(), "skinDown");
    // The Up state has no skin of its own, so what is shown at rest comes from the default.
    EXPECT_EQ(down->skin(State::Up), nullptr);
    EXPECT_EQ(down->shownSkin()->name(), "skinDown");
    // A child whose name is no skin role becomes an overlay. It has to be the last child to lie
    // over the skin, and untouchable so that it does not take the touch from the button.
    ASSERT_EQ(down->overlays().size(), 1u);
    EXPECT_EQ(down->overlays()[0]->name(), "label");
    EXPECT_FALSE(down->overlays()[0]->touchable());
    EXPECT_EQ(down->childAt(down->numChildren() - 1)->name(), "label");
    EXPECT_TRUE(down->handPointer());
    EXPECT_TRUE(down->isEnabled());

    auto up = child<UnscaledButton>("btnUp");
    ASSERT_NE(up, nullptr);
    // The icon comes first in this button's children, so taking the first child regardless of
    // roles would pick the wrong object.
    EXPECT_EQ(up->fallbackSkin()->name(), "skinUp") << "the up child, not the first";
    EXPECT_EQ(up->skin(State::Up)->name(), "skinUp");
    // The clip data says "over" where the control's state is called Hover.
    EXPECT_EQ(up->skin(State::Hover)->name(), "skinOver");
    EXPECT_EQ(up->skin(State::Disabled)->name(), "skinDisabled");
    EXPECT_TRUE(up->latching()) << "a selected child makes it a toggle";
    // One "selected" child serves three states, so a selected button keeps that skin while it is
    // pressed or pointed at.
    for (const State s : {State::Up, State::Down, State::Hover})
        EXPECT_EQ(up->selectedSkin(s)->name(), "skinSelected");
    // The icon has no skin role, so it stays an overlay even though it is the first child.
    ASSERT_EQ(up->overlays().size(), 1u);
    EXPECT_EQ(up->overlays()[0]->name(), "icon");

    // A control on frame 1 is back in its timeline at its index after validation; one
    // that frame 1 does not show is left without a parent.
    EXPECT_EQ(root->childIndex(down.get()), 7);
    EXPECT_EQ(root->childIndex(up.get()), 8);
    // Reached through the map, because the timeline does not show this button yet.
    auto later = mapped<UnscaledButton>("mc0_btnLater");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->parent(), nullptr);
    // Moving to frame 2 shows that a control without a parent is still known to its timeline,
    // which adopts it when its frame comes.
    root->seekAndStop(2);
    EXPECT_EQ(later->parent(), root.get());
}

TEST_F(ClipImporterTest, ATabBarsTabsAreItsButtonsFromTheLastAuthoredOne) {
    importFixture();
    auto tabs = child<ManualTabBar>("tabs");
    ASSERT_NE(tabs, nullptr);
    // The bar gets one entry for each authored button. The entries carry no text, as the labels
    // belong to the buttons' own artwork.
    EXPECT_EQ(tabs->items()->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tabs->items()->at(i).empty());
    ASSERT_EQ(tabs->tabs().size(), 3u);
    // The document lists A, B, C, so tab 0 is C and tab 2 is A. Code that selects by index has to
    // count from the last authored button.
    EXPECT_EQ(tabs->tabs()[0]->name(), "C");
    EXPECT_EQ(tabs->tabs()[1]->name(), "B");
    EXPECT_EQ(tabs->tabs()[2]->name(), "A");
    // The reversed order changes the numbering only: C keeps its x of 140.
    EXPECT_EQ(tabs->tabs()[0]->x(), 140) << "the tabs keep their authored places";
    EXPECT_EQ(tabs->selectedIndex(), 0);
    int changes = 0;
    // Connected after the import, so selecting the first tab while the bar is built is not
    // counted.
    tabs->change.connect([&] { ++changes; });
    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_TRUE(tabs->tabs()[2]->selected());
    EXPECT_EQ(changes, 1);
    // Adding it to the stage takes it out of the imported root. Its x and y are 0 in this
    // document, so the stage positions below are also positions inside the bar.
    stage()->addChild(tabs);  // alone, where nothing else lies over it
    // A lies at 0 and is already selected, so this tap must not signal a change. The total of 2 at
    // the end proves it: the earlier call gives one change and the tap on C the other.
    tap(5, 5);                // on A, tab 2 already
    tap(145, 5);              // on C
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(ClipImporterTest, AProgressBarEndsAtZeroWithItsNineSliceFillRefreshed) {
    importFixture();
    auto bar = child<kit::ProgressMeter>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0);
    // The role "bar" is the track and has the same name as the control around it; the object is
    // called track.
    EXPECT_EQ(bar->track()->name(), "track");
    auto fill = std::dynamic_pointer_cast<Scale9Proxy>(bar->fill());
    ASSERT_NE(fill, nullptr);
    // The proxy is authored with a horizontal scale of 2. That scale is turned into the size of
    // the nine-slice and reset to 1, as otherwise the corners would be stretched as well.
    EXPECT_EQ(fill->scaleX(), 1) << "the authored scale went into the nine-slice";
    ASSERT_NE(fill->scaleObject(), nullptr);
    EXPECT_EQ(fill->scaleObject()->grid(), (GpuRect{4, 0, 8, 8}));
    // The value is 0, so the inner box has to be 0 wide too. A refresh missed after the import
    // would leave it at its authored width.
    EXPECT_EQ(fill->scaleObject()->boxWidth(), 0);
    EXPECT_FALSE(bar->track()->touchable());
    bar->setValue(0.5);
    // Half of the track's length of 100. The nine-slice follows the value in width alone and keeps
    // its height of 8.
    EXPECT_EQ(fill->width(), 50);
    EXPECT_EQ(fill->scaleObject()->boxHeight(), 8);
}

// Without a track the fill's own width is the whole; a nine-slice fill has its width only
// once its proxy is set up, after the bar.
TEST_F(ClipImporterTest, ABarWithoutATrackFillsToItsNineSliceFillsWidth) {
    // The control is the root of this document, so no timeline is involved, and object 0 refers
    // forward to its fill at 1, whose own image is at 2.
    const char* doc = R"(<clipData frameRate="24"><objects>
      <object name="bar" type="kit" subtype="progressbar"><children><child object="1" name="fill"/></children></object>
      <object name="fillProxy" type="kit" subtype="scale9" gridX="4" gridY="0" gridW="8" gridH="8">
        <transform a="2.00000" b="0.00000" c="0.00000" d="1.00000" tx="0.00000" ty="0.00000"/>
        <children><child object="2" name="fillImage"/></children></object>
      <object name="fillImage" type="image"><texture atlas="0" region="fill"/></object>
      </objects><atlases><atlas atlasKey="import.png"/></atlases></clipData>)";
    auto bar =
        std::dynamic_pointer_cast<kit::ProgressMeter>(ClipImporter::importFromXML(doc, nullptr));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0);
    // The fill's width of 16 times the authored scale of 2. If the bar measured its fill before
    // the proxy was set up, this would not be 32, and the value 0.5 would not give 16 below.
    EXPECT_EQ(bar->fullLength(), 32);
    bar->setValue(0.5);
    EXPECT_EQ(bar->fill()->width(), 16);
}

// The four lists differ in the attributes they leave out, so each row of the table tests both a
// given value and the defaults.
TEST_F(ClipImporterTest, ListsTakeTheirSizeGapsDirectionAndPaging) {
    importFixture();
    using Paging = kit::TileGridLayout::Paging;
    // One row holds what a list's attributes must become. The scrolling direction is a single flag
    // because a list scrolls along one axis and must stay fixed on the other.
    struct Case {
        const char* name;
        double width, height, hGap, vGap;
        bool horizontal;
        Paging paging;
    };
    // A plain gap sets both gaps, as in listA, while hgap or vgap sets one and leaves the other at
    // 0. A list without a direction is vertical. The words "horizontal" and "h" mean the same.
    // Paging follows the direction, so listD pages horizontally, unless paging="false" turns it
    // off, as in listC.
    const Case cases[] = {
        {"listA", 200, 300, 10, 10, false, Paging::Vertical},
        {"listB", 200, 300, 12, 0, false, Paging::Vertical},
        {"listC", 200, 100, 0, 0, true, Paging::None},
        {"listD", 200, 100, 0, 7, true, Paging::Horizontal},
    };
    for (const Case& c : cases) {
        auto list = child<PooledList>(c.name);
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_EQ(list->width(), c.width) << c.name;
        EXPECT_EQ(list->height(), c.height) << c.name;
        const auto& o = list->grid().options();
        EXPECT_EQ(o.hGap, c.hGap) << c.name;
        EXPECT_EQ(o.vGap, c.vGap) << c.name;
        EXPECT_EQ(o.paging, c.paging) << c.name;
        EXPECT_EQ(list->scrollsHorizontally(), c.horizontal) << c.name;
        EXPECT_EQ(list->scrollsVertically(), !c.horizontal) << c.name;
        // Snapping is on for all four, also for listC, which has no paging.
        EXPECT_TRUE(list->snapToPages()) << c.name;
        EXPECT_EQ(o.tileH, kit::TileGridLayout::Align::Center);
        EXPECT_EQ(o.boxV, kit::TileGridLayout::Align::Start);
        EXPECT_FALSE(o.squareTiles);
        // This includes listD, which names a panel class. Only the preview import in the last test
        // fills it.
        EXPECT_EQ(list->dataProvider().length(), 0) << "no preview rows outside preview mode";
    }
}

// The children of this control serve as descriptions: "textProperties" lends its font, size,
// colour and alignment, and "mcBar" becomes the thumb of the scroll bar.
TEST_F(ClipImporterTest, ScrollingTextsTakeTheirFormatAndBarFromTheirChildren) {
    importFixture();
    auto text = child<kit::ScrollingText>("txtScroll");
    ASSERT_NE(text, nullptr);
    // The control's own width counts, not the 100 of its textProperties child.
    EXPECT_EQ(text->width(), 120);
    const kit::TextFormat& format = text->textFormat();
    EXPECT_EQ(format.font, "Kit10");
    EXPECT_EQ(format.size, 10);
    // The decimal 1122867 of the clip data is 0x112233.
    EXPECT_EQ(format.color, 0x112233u);
    EXPECT_EQ(format.align, GpuTextLabel::HAlign::Right);
    EXPECT_TRUE(text->bitmapFonts());
    ASSERT_NE(text->barThumb(), nullptr);
    EXPECT_EQ(text->barThumb()->name(), "mcBar");
    // The thumb is authored at (99, 99). That place is dropped, since the pane positions the thumb
    // itself and an offset left on it would shift the bar.
    EXPECT_EQ(text->barThumb()->x(), 0);
    EXPECT_EQ(text->barThumb()->y(), 0);
    EXPECT_EQ(text->barShowing(), kit::ScrollingPane::BarShowing::Fixed);
    EXPECT_EQ(text->interaction(), kit::ScrollingPane::Interaction::Mouse) << "not a phone";
    // No direction is given, and the text scrolls vertically.
    EXPECT_TRUE(text->scrollsVertically());
    EXPECT_TRUE(text->pageSnap());

    // Without an "mcBar" child the kit's modes stay.
    auto plain = child<kit::ScrollingText>("txtPlain");
    // This text has neither child, so it shows what the control does when the importer leaves its
    // modes alone. Its direction attribute still applies.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->barShowing(), kit::ScrollingPane::BarShowing::Floating);
    EXPECT_EQ(plain->interaction(), kit::ScrollingPane::Interaction::Touch);
    EXPECT_TRUE(plain->scrollsHorizontally());

    // On a phone a scrolling text with a bar is touched, not moused.
    Config::IsMobile = true;
    importFixture();
    EXPECT_EQ(child<kit::ScrollingText>("txtScroll")->interaction(),
              kit::ScrollingPane::Interaction::Touch);
}

TEST_F(ClipImporterTest, TheOtherControlsTakeWhatTheirChildrenAndDefaultsGive) {
    importFixture();
    auto panel = child<TogglePanel>("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->direction(), "left");
    EXPECT_TRUE(panel->stationaryToggle());
    ASSERT_NE(panel->toggleButton(), nullptr);
    EXPECT_EQ(panel->toggleButton()->name(), "mcToggle");
    EXPECT_EQ(panel->content()->name(), "mcContent");
    // The toggle, the content and the decoration all stay children, so picking out the two roles
    // takes nothing away from what is drawn.
    EXPECT_EQ(panel->numChildren(), 3) << "every child, the two roles included";

    auto slider = child<SliderProxy>("slider");
    ASSERT_NE(slider, nullptr);
    // The element gives no numbers, so these are the importer's defaults: a range of 0 to 100 in
    // steps of 1, starting in the middle at 50.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->step(), 1);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->thumb()->name(), "sThumb");
    EXPECT_EQ(slider->track()->name(), "sTrack");
    // Thumb, track, both end pieces and the decoration: a child without a role the slider knows is
    // kept as well.
    EXPECT_EQ(slider->numChildren(), 5);

    auto pages = child<PageIndicatorProxy>("pages");
    ASSERT_NE(pages, nullptr);
    // The clip data cannot say how many pages there will be, so the indicator starts with five. It
    // is disabled, so it shows the page and takes no taps.
    EXPECT_EQ(pages->pageCount(), 5);
    EXPECT_EQ(pages->gap(), 8);
    EXPECT_FALSE(pages->isEnabled());
    ASSERT_EQ(pages->symbols().size(), 5u);
    // Page 0 is the selected one and uses the "pageon" child; the other pages use "pageoff".
    EXPECT_EQ(pages->symbols()[0]->name(), "on");
    EXPECT_EQ(pages->symbols()[1]->name(), "off");
    // A display object has one parent and one place, so a single symbol could not stand for
    // several pages.
    EXPECT_NE(pages->symbols()[1], pages->symbols()[2]) << "a new copy for every page";
    ASSERT_NE(pages->selectedSymbolFactory(), nullptr);
    // Each call builds another object, so a symbol that was handed out is not shared with the next
    // caller.
    EXPECT_NE(pages->selectedSymbolFactory()(), pages->selectedSymbolFactory()());

    auto input = child<kit::TypingField>("txtInput");
    ASSERT_NE(input, nullptr);
    using FieldState = kit::TypingField::State;
    // One background serves all three states and takes the size of the element, 80 x 16, as the
    // document gives the field no artwork.
    const auto& skin = input->background(FieldState::Normal);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin, input->background(FieldState::Focused));
    EXPECT_EQ(skin, input->background(FieldState::Disabled));
    EXPECT_EQ(skin->width(), 80);
    EXPECT_EQ(skin->height(), 16);
    ASSERT_NE(input->editor(), nullptr);
    // The element already names the font Kit10 with size 10, and the name stays as it is; the size
    // is not appended a second time.
    EXPECT_EQ(input->editor()->label()->fontName(), "Kit10");
}

TEST_F(ClipImporterTest, AutoPlayStartsTheTimelines) {
    importFixture(true);
    EXPECT_TRUE(root->isPlaying());
    auto nested = child<ConvertedClip>("mcNested");
    EXPECT_TRUE(nested->isPlaying());
    EXPECT_TRUE(nested->onClock());
    // One frame lasts 1/24 of a second. The small extra keeps rounding from leaving the clock just
    // short of the change to frame 2. The tree is not on the stage, so the clips run from the
    // clock alone.
    advance(1.0 / 24 + 1e-6);
    EXPECT_EQ(nested->currentFrame(), 2);
}

TEST_F(ClipImporterTest, AnImportWhoseRootIsNoContainerGivesNothing) {
    const char* doc = R"(<clipData frameRate="24"><objects>
      <object useMap="true" name="img" mappedName="img" type="image"><texture atlas="0" region="dot"/></object>
      </objects><atlases><atlas atlasKey="import.png"/></atlases></clipData>)";
    // This is no failure: nothing is thrown, and the caller gets null because an image cannot be
    // returned as a container.
    EXPECT_EQ(ClipImporter::importFromXML(doc, &map), nullptr);
    // The image was still built and mapped, so the map can hold objects even when the result is
    // null.
    EXPECT_EQ(map.count("img"), 1u);
}

TEST_F(ClipImporterTest, FontTablesMoveTextFields) {
    const char* doc = R"(<clipData frameRate="24"><objects>
      <object name="grp" type="sprite"><children><child object="1" name="a"/><child object="2" name="b"/></children></object>
      <object name="a" type="textfield" width="100" height="20" text="x" font="Kit" size="10"><position x="0" y="50"/></object>
      <object name="b" type="textfield" width="100" height="20" text="x" font="Other" size="10"><position x="0" y="50"/></object>
      </objects><atlases/></clipData>)";
    // The tables belong to the importer and are looked up by the face in the font attribute while
    // text fields are built, so they have to be filled before the import.
    ClipImporter::registerFontOffset("Kit", 0.26);
    ClipImporter::registerFontVPad("Other", 3);
    // With this padding the field would move down to 59; the 45 below shows that it is ignored for
    // a face that has an offset.
    ClipImporter::registerFontVPad("Kit", 9);  // the offset wins
    auto tree =
        std::dynamic_pointer_cast<ConvertedSprite>(ClipImporter::importFromXML(doc, nullptr));
    ASSERT_NE(tree, nullptr);
    auto a = tree->childAs<GpuTextLabel>("a");
    // The field moves up by 5 and grows by 5, so its bottom stays at 50 + 20 = 45 + 25 = 70.
    EXPECT_EQ(a->y(), 45);
    EXPECT_EQ(a->height(), 25) << "its bottom edge stays";
    auto b = tree->childAs<GpuTextLabel>("b");
    // Padding moves the field down by its value, 50 + 3, and leaves the height alone.
    EXPECT_EQ(b->y(), 53);
    EXPECT_EQ(b->height(), 20);
}

namespace {

struct Failure {
    const char* what;
    const char* doc;
    std::string error;
};

// Every document lists both atlases, though just one case uses the second. The other cases have to
// fail with their own message, which shows that an atlas that is not loaded matters only once an
// image asks for it.
std::string Doc(const std::string& objects) {
    return "<clipData frameRate=\"24\"><objects>" + objects +
           "</objects><atlases><atlas atlasKey=\"import.png\"/><atlas atlasKey=\"missing.png\"/>"
           "</atlases></clipData>";
}

}  // namespace

// Each failing document begins with a timeline holding a button and a playing clip, so
// that the import has controls waiting for validation and clips on the clock when it
// fails.
TEST_F(ClipImporterTest, EveryFailureIsRaisedAndLeavesNothingBehind) {
    // These are objects 0 to 2, so the element appended by a case is object 3, the "bad" child of
    // the timeline, and a second appended element is object 4. Adding an object to this text would
    // shift both numbers in the cases below.
    const std::string head =
        "<object useMap=\"true\" name=\"mc0\" mappedName=\"mc0\" type=\"timeline\"><frames>"
        "<frame><child object=\"1\" name=\"btn\"/><child object=\"3\" name=\"bad\"/></frame>"
        "</frames><scenes><scene name=\"s\" numFrames=\"1\" stops=\"\"/></scenes></object>"
        "<object useMap=\"true\" name=\"btn\" mappedName=\"mc0_btn\" type=\"kit\" "
        "subtype=\"button\">"
        "<children><child object=\"2\" name=\"up\"/></children></object>"
        "<object name=\"skin\" type=\"image\"><texture atlas=\"0\" region=\"btnUp\"/></object>";
    // Each pair holds the elements to append and a text that the error must contain. Several cases
    // put a quad where another type is required: a text field for textProperties, an image in a
    // scale9, a button in a tab bar. The tab bar's message names the object itself, "q", and not
    // the "t" of its child entry.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<object name=\"bad\" type=\"shape\"/>", "Unhandled object type: shape"},
        {"<object name=\"bad\" type=\"kit\" subtype=\"scrolltext\"><children>"
         "<child object=\"4\" name=\"textProperties\"/></children></object>"
         "<object name=\"q\" type=\"quad\" width=\"1\" height=\"1\"/>",
         ClipImporter::ERROR_TEXTPROPERTIES},
        {"<object name=\"bad\" type=\"kit\" subtype=\"scale9\"/>",
         ClipImporter::ERROR_SCALE9_CHILDREN},
        {"<object name=\"bad\" type=\"kit\" subtype=\"scale9\"><children>"
         "<child object=\"4\" name=\"img\"/></children></object>"
         "<object name=\"q\" type=\"quad\" width=\"1\" height=\"1\"/>",
         ClipImporter::ERROR_SCALE9_IMAGE},
        {"<object name=\"bad\" type=\"kit\" subtype=\"tabbar\"><children>"
         "<child object=\"4\" name=\"t\"/></children></object>"
         "<object name=\"q\" type=\"quad\" width=\"1\" height=\"1\"/>",
         ClipImporter::ERROR_TABBAR_CHILD + "q"},
        {"<object name=\"bad\" type=\"image\"><texture atlas=\"1\" region=\"dot\"/></object>",
         "the atlas missing.png of the image bad is not loaded"},
        {"<object name=\"bad\" type=\"image\"><texture atlas=\"0\" region=\"nowhere\"/></object>",
         "the atlas import.png has no region nowhere"},
        {"<object name=\"bad\" type=\"image\"/>", "the image bad has no texture element"},
        {"<object name=\"bad\" type=\"kit\" subtype=\"spinner\"/>",
         "Unhandled kit subtype: spinner"},
    };
    // An entry from before the imports. With it a size of 1 afterwards means both that nothing was
    // added and that the map was not simply emptied.
    map["kept"] = nullptr;
    for (const auto& [bad, error] : cases) {
        // Measured anew for each case, so the check compares against the clips that were running
        // just before this import.
        const std::size_t onClock = display.clock().size();
        try {
            ClipImporter::importFromXML(Doc(head + bad), &map);
            // Not fatal, so the remaining cases still run. An exception of another type is not
            // caught below and would fail the test.
            ADD_FAILURE() << "no failure for " << bad;
        } catch (const ClipDataError& e) {
            // Only a part of the message is compared, so the importer may put more text around it.
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos)
                << e.what() << " for " << bad;
        }
        EXPECT_EQ(display.clock().size(), onClock) << "no clip of it stays on the clock: " << bad;
        EXPECT_EQ(map.size(), 1u) << "the map is as it was: " << bad;
        // Validation needs controls to be on the stage for a while, so a failure on the way must
        // take them off again.
        EXPECT_EQ(stage()->numChildren(), 0) << "nothing of it on the stage: " << bad;
    }
    // The next import validates its own controls only.
    importFixture();
    EXPECT_EQ(stage()->numChildren(), 0);
    // The button has gone through validation and is back in its timeline.
    EXPECT_EQ(child<UnscaledButton>("btnDown")->parent(), root.get());
}

TEST_F(ClipImporterTest, PreviewModeAnimatesProgressBarsAndFillsNamedLists) {
    std::vector<std::string> told;
    // The hook receives the list and the class name from the clip data, and the text built from
    // them records which lists were reported and in what order.
    ClipImporter::setPreviewListHook([&](PooledList& list, const std::string& panelClass) {
        told.push_back(list.name() + ":" + panelClass);
    });
    auto tree = std::dynamic_pointer_cast<ConvertedClip>(
        ClipImporter::importFromXML(kFixture, &map, false, true));
    ASSERT_NE(tree, nullptr);
    // Among the four lists only listD has a panelClass, so the hook is called once.
    EXPECT_EQ(told, std::vector<std::string>{"listD:SomeRow"});
    auto listD = mapped<PooledList>("mc0_listD");
    // The preview gives 30 rows numbered from 1, so the row at index 29 reads "30".
    ASSERT_EQ(listD->dataProvider().length(), 30);
    EXPECT_EQ(listD->dataProvider().itemAt(29).text(), "30");
    EXPECT_EQ(mapped<PooledList>("mc0_listA")->dataProvider().length(), 0) << "names no class";

    auto bar = std::dynamic_pointer_cast<kit::ProgressMeter>(tree->child("bar"));
    ASSERT_NE(bar, nullptr);
    // The animation is driven by the platform's frames, so the display has to be started before
    // any are sent.
    display.start();
    platform.frame();
    // A frame passes while the tree is still off the stage, and the bar must not move.
    EXPECT_EQ(bar->value(), 0) << "not on the stage";
    stage()->addChild(tree);
    platform.frames(3);
    // Three frames at 0.01 each. The comparison allows a tiny difference, since 0.01 has no exact
    // binary form and the steps are added up.
    EXPECT_NEAR(bar->value(), 0.03, 1e-9);
    // One more step would give 1.005, so this reaches the end in a single frame instead of a
    // hundred.
    bar->setValue(0.995);
    platform.frame();
    EXPECT_EQ(bar->value(), 0) << "back to 0 on reaching 1";
}
