// The run-time converter: an authored clip exported, its atlas registered and the clip
// data imported in one step, cached by key.
#include <gtest/gtest.h>

#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "orvex/ClipImporter.h"
#include "orvex/ClipWorld.h"
#include "orvex/controls/PooledList.h"
#include "orvex/export/ClipConverter.h"
#include "orvex/export/ClipExporter.h"
#include "orvex/export/ScrollingListPreview.h"
#include "orvex/export/TextureList.h"
#include "platform/display/SymbolLibrary.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::display;

namespace {

// The cache, the registered atlases and the preview's settings are static, so the destructor drops
// both keys whichever test ran. Clear() is therefore also called on a key that a test did not
// convert, or that it has already cleared itself.
class Converter : public ClipTest {
protected:
    ~Converter() override {
        ClipConverter::Clear("panel");
        ClipConverter::Clear("Row");
        ScrollingListPreview::Reset();
    }
};

TEST_F(Converter, ASecondConversionOfAKeyOnlyImports) {
    auto shape = std::make_shared<VectorShape>();
    shape->setName("instance2");
    shape->graphics().beginFill(0x804020);
    shape->graphics().drawRect(0, 0, 20, 10);
    auto clip = std::make_shared<TimelineClip>();
    clip->setName("instance1");
    clip->setFrames({{{shape, DisplayMatrix::Translation(3, 4), 1}}});
    std::vector<std::string> lines;
    auto log = [&](const std::string& line) { lines.push_back(line); };

    // A first call under a new key does the whole job: it exports the clip, registers the atlas
    // under the key plus "-atlas0", and imports the result as a tree. The log callback collects
    // timing lines from both calls.
    auto first = ClipConverter::Convert(*clip, "panel", true, false, 100, 24, log);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ClipConverter::IsCached("panel"));
    EXPECT_NE(AtlasManager::GetTextureAtlas("panel-atlas0"), nullptr);
    EXPECT_EQ(ClipExporter::textureList(), nullptr) << "the export ended";
    // A second shape would be exported as a new image: the cache answers instead.
    clip->setFrames({{{shape, DisplayMatrix::Translation(3, 4), 1}},
                     {{shape, DisplayMatrix::Translation(5, 4), 1}}});
    auto second = ClipConverter::Convert(*clip, "panel", true, false, 100, 24, log);
    ASSERT_NE(second, nullptr);
    // The cache holds the converted data and not a tree, so two calls with one key return two
    // trees, and each must be disposed.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->numChildren(), second->numChildren());
    ASSERT_EQ(lines.size(), 4u);
    // rfind with start 0 matches at the front alone, so this is a prefix test that ignores the
    // measured time. The write time is the first of the four lines and the read time the last.
    EXPECT_EQ(lines[0].rfind("conversion write time: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("conversion read time: ", 0), 0u);

    // The trees go before Clear(), which also removes the atlas their pictures were made from.
    first->dispose();
    second->dispose();
    ClipConverter::Clear("panel");
    EXPECT_FALSE(ClipConverter::IsCached("panel"));
    EXPECT_EQ(AtlasManager::GetTextureAtlas("panel-atlas0"), nullptr);
}

// A list of clip data that names its panel class, imported in preview mode.
const char* const kPreviewList = R"(<clipData version="1.4" frameRate="24" name="Rows"><objects>
<object useMap="true" name="mc0" mappedName="mc0" type="sprite"><children><child object="1" name="list"/></children></object>
<object useMap="true" name="list" mappedName="mc0_list" type="kit" subtype="scrolllist" width="100" height="200" direction="vertical" panelClass="Row"/>
</objects><atlases/></clipData>)";

TEST_F(Converter, PreviewRowsShowTheirOwnTreeOfOneConversionOfTheNamedPanel) {
    auto library = std::make_shared<SymbolLibrary>();
    int made = 0;
    // The factory builds a fresh clip on each call and counts the calls through a reference to a
    // local, so no row may be built after the test body ends.
    library->define("Row", [&made] {
        ++made;
        auto shape = std::make_shared<VectorShape>();
        shape->setName("instance2");
        shape->graphics().beginFill(0x336699);
        shape->graphics().drawRect(0, 0, 80, 40);
        auto clip = std::make_shared<TimelineClip>();
        clip->setFrames({{{shape, DisplayMatrix{}, 1}}});
        return clip;
    });
    {
        ScrollingListPreview without;
        EXPECT_EQ(without.asset(), nullptr) << "no preview before Init";
    }
    ScrollingListPreview::Init(library, 0.5);
    // The map is keyed by mappedName, so the list is found as "mc0_list" and not by its plain name
    // "list".
    ClipImporter::InstanceMap map;
    auto tree = ClipImporter::importFromXML(kPreviewList, &map, false, true);
    auto list = std::dynamic_pointer_cast<PooledList>(map.at("mc0_list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ScrollingListPreview::mNativeClassName, "Row");
    // The list is validated before its cells are counted or fetched.
    list->validate();
    ASSERT_GE(list->cellsShown(), 2);
    auto first = std::dynamic_pointer_cast<ScrollingListPreview>(list->cellAt(0));
    auto second = std::dynamic_pointer_cast<ScrollingListPreview>(list->cellAt(1));
    ASSERT_NE(first, nullptr) << "the list shows preview rows";
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->asset(), nullptr);
    ASSERT_NE(second->asset(), nullptr);
    EXPECT_NE(first->asset(), second->asset()) << "a tree of its own";
    // The 0.5 handed to Init() arrives as the scale of the row's own tree.
    EXPECT_EQ(first->asset()->scaleX(), 0.5);
    EXPECT_EQ(first->background(), first->asset());
    EXPECT_TRUE(ClipConverter::IsCached("Row"));
    EXPECT_NE(AtlasManager::GetTextureAtlas("Row-atlas0"), nullptr) << "one conversion, shared";
    for (int i = 0; i < list->cellsShown(); ++i) {
        auto row = std::dynamic_pointer_cast<ScrollingListPreview>(list->cellAt(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_NE(row->asset(), nullptr) << i;
    }
    // The bound is one-sided: the factory may run more often than there are visible rows, but not
    // less.
    EXPECT_GE(made, list->cellsShown()) << "one panel instance per row";
    tree->dispose();
}

}  // namespace
