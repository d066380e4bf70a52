// The run-time converter: an authored clip exported, its atlas registered and the clip
// data imported in one step, cached by key.
#include <gtest/gtest.h>

#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "orvex/ClipWorld.h"
#include "orvex/export/ClipConverter.h"
#include "orvex/export/ClipExporter.h"
#include "orvex/export/TextureList.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::display;

namespace {

class Converter : public ClipTest {
protected:
    ~Converter() override { ClipConverter::Clear("panel"); }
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
    EXPECT_NE(first, second);
    EXPECT_EQ(first->numChildren(), second->numChildren());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("conversion write time: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("conversion read time: ", 0), 0u);

    first->dispose();
    second->dispose();
    ClipConverter::Clear("panel");
    EXPECT_FALSE(ClipConverter::IsCached("panel"));
    EXPECT_EQ(AtlasManager::GetTextureAtlas("panel-atlas0"), nullptr);
}

}  // namespace
