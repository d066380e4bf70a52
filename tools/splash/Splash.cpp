// Draws the splash picture of the start-up from code, so that no picture file lives in
// the sources:
//   tulvane-splash OUTPUT.png
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelData.h"
#include "platform/display/TextBox.h"

using namespace tulvane::platform::display;

namespace {

// Side of the square picture. The coordinates in Logo are laid out for 512: the panel runs from 40
// to 40 + 432 = 472, leaving 40 on each side.
constexpr int kSize = 512;

std::shared_ptr<DisplaySprite> Logo() {
    auto logo = std::make_shared<DisplaySprite>();
    auto& g = logo->graphics();
    VectorDrawing::Gradient warm;
    // Both ends share one x, so the colour changes only downwards, from the panel's top edge at 40
    // to its bottom edge at 472.
    warm.x0 = 0;
    warm.y0 = 40;
    warm.x1 = 0;
    warm.y1 = 472;
    warm.stops = {{0, 0xF7A6C1, 1}, {1, 0xD94F86, 1}};
    g.beginGradientFill(warm);
    g.drawRoundRect(40, 40, 432, 432, 96);
    g.endFill();
    // A heart of two round lobes and a point below them.
    g.beginFill(0xFFFFFF);
    // The centres 206 and 306 lie 50 to either side of the middle, 256. With radius 58 the lobes
    // overlap from 248 to 264, leaving no gap.
    g.drawCircle(206, 200, 58);
    g.beginFill(0xFFFFFF);
    g.drawCircle(306, 200, 58);
    g.beginFill(0xFFFFFF);
    // The lower part mirrors about x = 256: 150 + 362 and 200 + 312 both make 512.
    g.moveTo(150, 222);
    g.curveTo(200, 300, 256, 350);
    g.curveTo(312, 300, 362, 222);
    g.lineTo(150, 222);
    g.endFill();

    auto name = std::make_shared<TextBox>();
    TextFormat format;
    format.size = 64;
    format.bold = true;
    format.colour = 0xFFFFFF;
    format.align = "center";
    name->setDefaultTextFormat(format);
    name->setWordWrap(true);
    name->setAutoSize("left");
    name->setWidth(432);
    name->setText("Tulvane");
    name->setPosition(40, 372);
    logo->addChild(name);
    return logo;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tulvane-splash OUTPUT.png\n";
        return 2;
    }
    PixelData pixels(kSize, kSize, true, 0);
    pixels.draw(*Logo(), DisplayMatrix{}, nullptr, true);
    // Encoded in memory first, so a failure here leaves an existing output file untouched.
    std::string png, error;
    if (!pixels.encodePng(png, error)) {
        std::cerr << "tulvane-splash: " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) {
        std::cerr << "tulvane-splash: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
