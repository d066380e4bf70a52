// The gallery of the layouts: every generated layout class of every package the build
// made, drawn headless on a 640x960 stage as its screen shows it once it has come in,
// with the longest sample texts in its fields, into OUTPUT/<class>.png, and all of them
// side by side, at a quarter of their size, into OUTPUT/all.png.
//   tulvane-gallery OUTPUT_DIR
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/debug/ErrorManager.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/runtime/PngCodec.h"
#include "support/LayoutSamples.h"
#include "support/LayoutWorld.h"

namespace {

constexpr int kWidth = 640, kHeight = 960;
constexpr int kShrink = 4, kColumns = 10;

// Pixels of `from` (kWidth x kHeight, RGBA) averaged over kShrink x kShrink blocks into
// the sheet at cell (column, row).
void PutThumbnail(const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& sheet,
                  int sheetWidth, int column, int row) {
    const int w = kWidth / kShrink, h = kHeight / kShrink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum += from[((static_cast<std::size_t>(y) * kShrink + dy) * kWidth +
                                     x * kShrink + dx) *
                                        4 +
                                    c];
                const std::size_t at =
                    ((static_cast<std::size_t>(row) * h + y) * sheetWidth + column * w + x) * 4 + c;
                sheet[at] = static_cast<std::uint8_t>(sum / (kShrink * kShrink));
            }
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
    auto surface = platform::HeadlessGlSurface::Create(kWidth, kHeight, error);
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
    root->setWidth(kWidth);
    root->setHeight(kHeight);
    root->setClearColor(0xFFFFFF);

    const auto layouts = testing::LayoutWorld::Layouts();
    const int rows = (static_cast<int>(layouts.size()) + kColumns - 1) / kColumns;
    const int sheetWidth = kColumns * kWidth / kShrink, sheetHeight = rows * kHeight / kShrink;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetWidth) * sheetHeight * 4, 255);
    int index = 0, failed = 0;
    for (const auto& layout : layouts) {
        auto built = layout.make();
        for (const auto& [name, label] : testing::LayoutWorld::TextLabels(*built))
            if (const auto text = samples.longest(layout.className, name)) label->setText(*text);
        testing::LayoutWorld::PoseShown(*built);
        root->addChild(built);
        renderer->renderRoot(*root, surface->framebuffer(), kWidth, kHeight,
                             platform::gpu::GpuRect{0, 0, kWidth, kHeight});
        const auto pixels = surface->readPixels();
        root->removeChild(built.get());
        built->dispose();
        const std::string file = (out / (layout.className + ".png")).string();
        if (!platform::PngCodec::WriteFile(file, kWidth, kHeight, pixels, error)) {
            std::cerr << file << ": " << error << "\n";
            ++failed;
        }
        PutThumbnail(pixels, sheet, sheetWidth, index % kColumns, index / kColumns);
        ++index;
    }
    const std::string all = (out / "all.png").string();
    if (!platform::PngCodec::WriteFile(all, sheetWidth, sheetHeight, sheet, error)) {
        std::cerr << all << ": " << error << "\n";
        ++failed;
    }
    for (const auto& line : warnings) std::cerr << line << "\n";
    std::cout << index << " layouts drawn into " << out.string() << "\n";
    surface->makeCurrent();
    renderer.reset();
    return failed == 0 && warnings.empty() && world.problems().empty() ? 0 : 1;
}
