/*
 * Puts an HTMLTextField on a fake stage and checks when it draws, how tall text is cut up and
 * where a tap on a link ends. Text goes in through setHTMLtext; pointer events emitted on the
 * stage come back either as an address in the installed opener or as a call of the field's own
 * callback. The display must be started and given one frame before its root can take the field.
 * The last test asks UrlOpener directly which addresses it accepts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/ui_mobile/HTMLTextField.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/runtime/UrlOpener.h"
#include "support/ProcessState.h"

namespace tulvane {
namespace {

using platform::PointerEvent;

// Keeps the addresses instead of opening them, so an empty list shows that a tap opened nothing.
class RecordingOpener final : public platform::UrlOpener {
public:
    bool openAccepted(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// A GPU display without a surface on the fake platform, with the field on its stage.
class HTMLTextFieldTest : public ::testing::Test {
protected:
    HTMLTextFieldTest() {
        platform::UrlOpener::Install(&opener);
        display.start();
        platform.frame();  // the root arrives
        field =
            std::make_shared<HTMLTextField>([this](const Point& where, const std::string& title) {
                taps.push_back(title);
                tapAt = where;
            });
        field->setWidth(400);
        platform::display::TextFormat format;
        format.size = 20;
        field->setDefaultTextFormat(format);
    }
    ~HTMLTextFieldTest() override {
        // The opener is installed by pointer for the whole process, so it is taken out before the
        // member it points to is destroyed.
        platform::UrlOpener::Install(nullptr);
        field.reset();
    }

    void show() {
        display.root()->addChild(field);
        platform.frame();
    }
    // A tap at the middle of a character of the field.
    void tapCharacter(int index) {
        // The box is relative to the field, so the field's position is added to reach stage
        // coordinates. The index must name a character that has a box, since the result is
        // dereferenced unchecked.
        const auto box = *field->offScreenField().getCharBoundaries(index);
        tap(field->x() + box.x + box.width / 2, field->y() + box.y + box.height / 2);
    }
    void tap(double x, double y) {
        platform.stage.pointer.emit({0, PointerEvent::Phase::Began, x, y});
        platform.stage.pointer.emit({0, PointerEvent::Phase::Ended, x, y});
    }

    // Declared before the display, which is built from this platform's stage and loop and
    // therefore has to be destroyed first.
    platform::FakePlatform platform;
    platform::gpu::GpuDisplay display{
        nullptr, platform.stage, {0, 0, 640, 960}, nullptr, platform.loop};
    RecordingOpener opener;
    std::shared_ptr<HTMLTextField> field;
    std::vector<std::string> taps;
    Point tapAt;
};

// The text and the colour set off stage cost one drawing between them, made when the field joins
// the stage. From then on a text that differs is drawn at once: the two new texts take the count
// from 1 to 3.
TEST_F(HTMLTextFieldTest, NothingIsDrawnBeforeTheFieldJoinsTheStageThenOnce) {
    field->setHTMLtext("<b>hello</b>");
    field->setTextColor(0x336699);
    EXPECT_EQ(field->drawCount(), 0);
    int changes = 0;
    field->change.connect([&] { ++changes; });
    show();
    EXPECT_EQ(field->drawCount(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_GT(field->height(), 0);
    // Unchanged: no drawing; changed twice: the height is the new slices' alone.
    field->setHTMLtext("<b>hello</b>");
    field->draw();
    EXPECT_EQ(field->drawCount(), 1);
    const double one = field->height();
    field->setHTMLtext("a<br>b");
    field->setHTMLtext("a<br>b<br>c");
    EXPECT_EQ(field->drawCount(), 3);
    EXPECT_GT(field->height(), one);
    // One slice holds the whole text, so any height left over from the earlier drawings would make
    // the field taller than it.
    EXPECT_DOUBLE_EQ(field->height(), field->slices()[0]->height());
}

TEST_F(HTMLTextFieldTest, TallTextIsCutIntoSlicesOfAtMost2048Rows) {
    // With auto size off the field keeps its 5000 rows although the text is one word. They are cut
    // as 2048 + 2048 + 904, starting at 0, 2048 and 4096.
    field->setHeight(5000);
    field->setAutoSize("none");
    field->setHTMLtext("tall");
    show();
    const auto& slices = field->slices();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_DOUBLE_EQ(slices[0]->height(), 2048);
    EXPECT_DOUBLE_EQ(slices[1]->height(), 2048);
    EXPECT_DOUBLE_EQ(slices[2]->height(), 904);
    EXPECT_DOUBLE_EQ(slices[1]->y(), 2048);
    EXPECT_DOUBLE_EQ(slices[2]->y(), 4096);
    EXPECT_DOUBLE_EQ(field->height(), 5000);
}

TEST_F(HTMLTextFieldTest, TapsOnLinksCallBackWithTheTitle) {
    field->setHTMLtext("Call &amp; <u><dfn title=\"phone\">555-1234</dfn></u> or N/A");
    field->setPosition(20, 30);
    show();
    const auto& text = field->offScreenField().text();
    ASSERT_EQ(text, "Call & 555-1234 or N/A");
    tapCharacter(static_cast<int>(text.find('5')));
    EXPECT_EQ(taps, (std::vector<std::string>{"phone"}));
    // Character 7 is the first digit: "Call & " takes indexes 0 to 6 once the entity is decoded.
    const auto box = *field->offScreenField().getCharBoundaries(7);
    // The callback gets the top of the character rounded down, in the field's own coordinates: the
    // 30 of its position is not in it.
    EXPECT_DOUBLE_EQ(tapAt.y, std::floor(box.y));
    tapCharacter(static_cast<int>(text.find("N/A")));
    tap(20 + 395, 30 + 2);  // beside every character
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(HTMLTextFieldTest, WebAndMailTitlesOpenOnlyWhenTheyAreWholeAddresses) {
    struct Case {
        const char* title;
        const char* opened;    // null: not opened
        const char* callback;  // null: not called
    };
    const Case cases[] = {
        {"http://example.com/shop", "http://example.com/shop", nullptr},
        {"mailto:hello@example.com", "mailto:hello@example.com", nullptr},
        {"https://example.com", nullptr, "https://example.com"},
        {"website", nullptr, "website"},
        {"javascript:alert(1)//http://x", nullptr, "javascript:alert(1)//http://x"},
        {"http://bad host", nullptr, nullptr},  // looks like an address but is none
    };
    for (const Case& c : cases) {
        taps.clear();
        opener.opened.clear();
        field->setHTMLtext(std::string("<dfn title='") + c.title + "'>link</dfn>");
        // The first round puts the field on the stage; later rounds find it there, and the new
        // text is drawn without another frame.
        if (!field->parent()) show();
        tapCharacter(1);
        EXPECT_EQ(opener.opened,
                  c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
            << c.title;
        EXPECT_EQ(taps,
                  c.callback ? std::vector<std::string>{c.callback} : std::vector<std::string>{})
            << c.title;
    }
}

TEST(HTMLTextFieldLife, AFieldOnTheStageGoesWithTheDisplayTree) {
    platform::FakePlatform platform;
    // Weak references that outlive the block, so they can tell whether anything still owns the
    // root or the field after the display is gone.
    std::weak_ptr<platform::gpu::GpuRoot> root;
    std::weak_ptr<HTMLTextField> field;
    {
        platform::gpu::GpuDisplay display{
            nullptr, platform.stage, {0, 0, 640, 960}, nullptr, platform.loop};
        display.start();
        platform.frame();
        auto shown = std::make_shared<HTMLTextField>([](const Point&, const std::string&) {});
        shown->setWidth(400);
        shown->setHTMLtext("on the stage");
        display.root()->addChild(shown);
        platform.frame();
        // Without this the test could pass on a field that had not been drawn and so had no slices
        // to let go of.
        ASSERT_EQ(shown->slices().size(), 1u) << "drawn on the stage";
        root = display.root();
        field = shown;
    }
    EXPECT_TRUE(root.expired());
    EXPECT_TRUE(field.expired());
}

TEST(UrlOpenerTest, OnlyWholeWebMailAndPhoneAddressesAreAccepted) {
    for (const char* ok :
         {"http://a.example", "HTTPS://a.example/x?y=1", "mailto:a@b.example", "tel:+15551234"})
        EXPECT_TRUE(platform::UrlOpener::Acceptable(ok)) << ok;
    // The scheme must be a known one at the very start, with something after it. A space, a
    // trailing newline or a host that begins with a hyphen is enough to refuse the address.
    for (const char* bad : {"", "file:///etc/passwd", "http://", "http://a b", "tel:", "x http://a",
                            "http://-oProxyCommand", "http://a\n", "sms:123", "javascript:x"})
        EXPECT_FALSE(platform::UrlOpener::Acceptable(bad)) << bad;
}

}  // namespace
}  // namespace tulvane
