// The gallery of the layouts: every generated layout class of every package the build
// made, drawn headless as its screen shows it once it has come in, with the longest
// sample texts in its fields, on the design stage of 640x960 into OUTPUT/<class>.png and
// on the largest stage the game lays out, 920x1380 (larger screens scale that up), into
// OUTPUT/920x1380/<class>.png; and for each size all of them side by side, at a quarter
// of their size, into all.png of its folder. A layout that another screen places (a list
// row, a step of the map) is drawn in the middle of the stage.
//   tulvane-gallery OUTPUT_DIR
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/debug/ErrorManager.h"
#include "orvex/controls/StageAlignSprite.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/runtime/PngCodec.h"
#include "support/LayoutSamples.h"
#include "support/LayoutWorld.h"

namespace {

constexpr int kShrink = 4, kColumns = 10;

struct StageSize {
    int width, height;
    const char* folder;  // below the output folder, empty for the design stage
};
constexpr StageSize kStages[] = {{640, 960, ""}, {920, 1380, "920x1380"}};

// Pixels of `from` (width x height, RGBA) averaged over kShrink x kShrink blocks into
// the sheet at cell (column, row).
void PutThumbnail(const std::vector<std::uint8_t>& from, int width, int height,
                  std::vector<std::uint8_t>& sheet, int sheetWidth, int column, int row) {
    const int w = width / kShrink, h = height / kShrink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum += from[((static_cast<std::size_t>(y) * kShrink + dy) * width +
                                     x * kShrink + dx) *
                                        4 +
                                    c];
                const std::size_t at =
                    ((static_cast<std::size_t>(row) * h + y) * sheetWidth + column * w + x) * 4 + c;
                sheet[at] = static_cast<std::uint8_t>(sum / (kShrink * kShrink));
            }
}

bool HasStageAlignedGroup(tulvane::platform::gpu::GpuNode& node) {
    if (dynamic_cast<tulvane::orvex::StageAlignSprite*>(&node)) return true;
    auto* group = dynamic_cast<tulvane::platform::gpu::GpuGroup*>(&node);
    if (!group) return false;
    for (const auto& child : group->children())
        if (HasStageAlignedGroup(*child)) return true;
    return false;
}

// A layout without stage-aligned groups is a part that another screen places (a list
// row, a step of the map): drawn at the stage's corner, most of it would lie off the
// picture, so it is centred instead.
void CentreAPlacedPart(tulvane::platform::gpu::GpuNode& layout, int width, int height) {
    if (HasStageAlignedGroup(layout)) return;
    const auto box = layout.bounds(&layout);
    layout.setPosition(std::round((width - box.width) / 2 - box.x),
                       std::round((height - box.height) / 2 - box.y));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tulvane;
    if (argc != 2) {
        std::cerr << "usage: tulvane-gallery OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    testing::LayoutWorld world(TULVANE_STF_DIR, TULVANE_PACKAGE_DIR, TULVANE_FONT_DIR);
    for (const auto& problem : world.problems()) std::cerr << problem << "\n";
    std::vector<std::string> warnings;
    ErrorManager::Get().addLogErrorCallback(
        Callback([&warnings](std::string text) { warnings.push_back(text); }));
    const testing::LayoutSamples samples(TULVANE_CONTENT_DATA_DIR);

    std::string error;
    auto surface = platform::HeadlessGlSurface::Create(kStages[0].width, kStages[0].height, error);
    if (!surface) {
        std::cerr << "no headless OpenGL ES 2: " << error << "\n";
        return 1;
    }
    auto renderer = platform::gpu::GpuRenderer::Create(error);
    if (!renderer) {
        std::cerr << error << "\n";
        return 1;
    }
    auto root = std::make_shared<platform::gpu::GpuRoot>();
    root->setClearColor(0xFFFFFF);

    const auto layouts = testing::LayoutWorld::Layouts();
    int index = 0, failed = 0;
    for (const StageSize& size : kStages) {
        const std::filesystem::path folder = out / size.folder;
        std::filesystem::create_directories(folder);
        surface->resize(size.width, size.height);
        root->setWidth(size.width);
        root->setHeight(size.height);
        const int rows = (static_cast<int>(layouts.size()) + kColumns - 1) / kColumns;
        const int sheetWidth = kColumns * size.width / kShrink;
        const int sheetHeight = rows * size.height / kShrink;
        std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetWidth) * sheetHeight * 4,
                                        255);
        index = 0;
        for (const auto& layout : layouts) {
            auto built = layout.make();
            for (const auto& [name, label] : testing::LayoutWorld::TextLabels(*built))
                if (const auto text = samples.longest(layout.className, name))
                    label->setText(*text);
            testing::LayoutWorld::PoseShown(*built);
            testing::LayoutWorld::PlaceForStage(*built, size.width, size.height);
            CentreAPlacedPart(*built, size.width, size.height);
            root->addChild(built);
            renderer->renderRoot(
                *root, surface->framebuffer(), size.width, size.height,
                platform::gpu::GpuRect{0, 0, double(size.width), double(size.height)});
            const auto pixels = surface->readPixels();
            root->removeChild(built.get());
            built->dispose();
            const std::string file = (folder / (layout.className + ".png")).string();
            if (!platform::PngCodec::WriteFile(file, size.width, size.height, pixels, error)) {
                std::cerr << file << ": " << error << "\n";
                ++failed;
            }
            PutThumbnail(pixels, size.width, size.height, sheet, sheetWidth, index % kColumns,
                         index / kColumns);
            ++index;
        }
        const std::string all = (folder / "all.png").string();
        if (!platform::PngCodec::WriteFile(all, sheetWidth, sheetHeight, sheet, error)) {
            std::cerr << all << ": " << error << "\n";
            ++failed;
        }
    }
    for (const auto& line : warnings) std::cerr << line << "\n";
    std::cout << index << " layouts drawn at 640x960 and 920x1380 into " << out.string() << "\n";
    surface->makeCurrent();
    renderer.reset();
    return failed == 0 && warnings.empty() && world.problems().empty() ? 0 : 1;
}
