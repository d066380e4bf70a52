// A pooled list of 10000 rows dragged through for 600 frames, 10 px a frame, against a
// list of 30 rows dragged the same way (back and forth within its 600 px) in the same
// run: touch moves reach the list through the display list's touch input, and the
// animation clock advances once a frame. Rows show their item's text in a bitmap font.
// The counters give the rows the long list made against the rows in its view.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "orvex/controls/PooledList.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRoot.h"

using namespace tulvane::orvex;
using namespace tulvane::platform;
using namespace tulvane::platform::gpu;
namespace kit = tulvane::platform::controls;

namespace {

constexpr int kFrames = 600;
constexpr double kStep = 10;       // px a frame
constexpr double kRowHeight = 30;  // a row of 28 and a gap of 2
constexpr double kViewWidth = 300, kViewHeight = 300;

void RegisterFont() {
    GpuBitmap image(128, 72);
    image.fill(0xFFFFFF);
    std::string xml =
        "<font><info face=\"Bench\" size=\"10\"/><common lineHeight=\"12\" base=\"10\" "
        "pages=\"1\"/><pages><page id=\"0\" file=\"b.png\"/></pages><chars>";
    for (int c = 32; c < 127; ++c)
        xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((c - 32) % 16 * 8) +
               "\" y=\"" + std::to_string((c - 32) / 16 * 12) +
               "\" width=\"6\" height=\"10\" xoffset=\"1\" yoffset=\"1\" xadvance=\"8\"/>";
    std::string error;
    GpuFontRegistry::Register(
        "Bench10",
        GpuBitmapFont::Parse(xml + "</chars></font>", GpuTexture::FromBitmap(image), error));
}

class Row : public kit::ListCell {
public:
    Row() {
        setBackground(std::make_shared<GpuQuad>(kViewWidth, kRowHeight - 2, 0xE0E0E0));
        kit::TextFormat format;
        format.font = "Bench10";
        format.size = 10;
        setTextFormat(format);
    }
};

struct Lists {
    FakePlatform platform;
    GpuDisplay display{nullptr, platform.stage, GpuRect{0, 0, 640, 960}, nullptr, platform.loop};
    std::shared_ptr<PooledList> longList = Make(10000, 0);
    std::shared_ptr<PooledList> shortList = Make(30, 320);

    Lists() {
        RegisterFont();
        platform.frame();  // the stage arrives
        display.root()->addChild(longList);
        display.root()->addChild(shortList);
    }
    ~Lists() { display.root()->dispose(); }

    static std::shared_ptr<PooledList> Make(int rows, double x) {
        auto list = std::make_shared<PooledList>();
        list->setPosition(x, 0);
        list->setSize(kViewWidth, kViewHeight);
        kit::TileGridLayout::Options options;
        options.vGap = 2;
        list->setLayoutOptions(options);
        list->setItemRendererType<Row>();
        std::vector<kit::ListItem> items;
        for (int i = 0; i < rows; ++i)
            items.push_back(kit::ListItem::Text("Row " + std::to_string(i)));
        list->setData(std::move(items));
        return list;
    }

    // One drag of 600 frames: the long list straight through, the short one back and
    // forth between its ends.
    void drag(PooledList& list, bool bounce) {
        const double x = list.x() + 50;
        const double range = list.maxVerticalScrollPosition();
        display.touchInput().feed(0, GpuTouch::Phase::Began, {x, 250});
        double y = 250, direction = -1;
        for (int f = 0; f < kFrames; ++f) {
            const double travelled = 250 - y;
            if (bounce && (travelled >= range || (travelled <= 0 && direction > 0)))
                direction = -direction;
            y += direction * kStep;
            display.touchInput().feed(0, GpuTouch::Phase::Moved, {x, y});
            display.clock().advanceTime(1.0 / 60);
        }
        display.touchInput().feed(0, GpuTouch::Phase::Ended, {x, y});
    }
    void reset() {
        for (auto* list : {longList.get(), shortList.get()}) list->scrollToPosition(0, 0);
    }
};

Lists& TheLists() {
    static Lists lists;
    return lists;
}

void BM_ScrollLongOverShortList(benchmark::State& state) {
    Lists& lists = TheLists();
    tulvane::bench::InTurn(state).run([&] { lists.reset(); },
                                      [&] { lists.drag(*lists.longList, false); },
                                      [&] { lists.drag(*lists.shortList, true); });
    if (lists.longList->verticalScrollPosition() < kFrames * kStep / 2)
        state.SkipWithError("the long list did not scroll");
    const auto [first, end] = lists.longList->grid().inView(0, 0);
    state.counters["rows_in_view"] = end - first;
    state.counters["rows_made"] = lists.longList->cellsMade();
    state.counters["short_rows_made"] = lists.shortList->cellsMade();
}
BENCHMARK(BM_ScrollLongOverShortList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
