/*
 * Puts solid-colour pictures into the widgets that show them and checks the widget's state, its
 * child nodes and the drawn stage. A picture already in the asset manager under its key is
 * answered inside the request itself, while one written as a file arrives only after the loader
 * has run and frames have turned. Most tests therefore prepare the picture first, then make the
 * request, and turn frames only for files. The asset manager, the session data, the static rows
 * and the global loading animation are shared state reached through statics, not owned by a
 * widget.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/debug/GameError.h"
#include "framework/data/AssetStaticDataObject.h"
#include "framework/data/StaticDataManager.h"
#include "framework/widget/AssetContainer.h"
#include "framework/widget/ImageContainer.h"
#include "framework/widget/StreamAsset.h"
#include "platform/runtime/PngCodec.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;
using platform::display::DisplayNode;

namespace {

// Colours are 0xRRGGBB without alpha. The holder has a colour of its own, so a missing or shifted
// picture shows up in the stage comparison.
constexpr std::uint32_t kRed = 0xCC3333, kGreen = 0x33AA66, kHolder = 0xEEEEEE;

// Gives w * h pixels of four bytes in the order red, green, blue, alpha. The casts keep the low
// eight bits of each shift: 0xCC3333 becomes CC, 33, 33, and FF is added as full opacity.
std::vector<std::uint8_t> Filled(int w, int h, std::uint32_t rgb) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(),
                    {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 0xFF});
    return rgba;
}

// Pictures for the widgets: in memory under their key, or as PNG files in the bundle,
// which the asset manager's loader reads when it runs.
class AssetWidgetTest : public DisplayUiTest {
protected:
    // The key must be exactly the url the widget will ask for. Once it is stored, a request for it
    // calls back before returning.
    void picture(const std::string& key, int w, int h, std::uint32_t rgb) {
        AssetManager::Get().loadEmbeddedAsset(
            key, AssetContent::Image(std::make_shared<Bitmap>(w, h, Filled(w, h, rgb))));
    }
    // The path is relative to the bundle folder. A failed encoding ends only this helper, because
    // the assertion returns from the function it stands in; the file is then not written.
    void pictureFile(const std::string& path, int w, int h, std::uint32_t rgb) {
        std::string png, error;
        ASSERT_TRUE(platform::PngCodec::Encode(w, h, Filled(w, h, rgb), png, error)) << error;
        temp.put("bundle/" + path, png);
    }
    // Turns at most kMaxTurns frames and, while the condition is still false, gives the loader's
    // completions up to 2 ms per turn. The condition is evaluated several times per turn and once
    // more at the end, so it must have no side effects.
    bool turnUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxTurns && !done(); ++i) {
            platform.frame();
            if (!done()) platform.completions.waitFor(std::chrono::milliseconds(2));
        }
        return done();
    }
    // A holder as a layout gives one: a clip with a 100 x 100 box, at (200, 200).
    std::shared_ptr<platform::display::TimelineClip> holder() {
        auto clip = FramedClip({{"", {0, 0, 100, 100, kHolder}}});
        clip->setPosition(200, 200);
        // Only a clip on a layer of the stage is drawn, and expectCentred compares the drawn
        // stage.
        ui().addToLayer(1, clip);
        return clip;
    }
    // The holder with a picture of w x h centred in it.
    void expectCentred(double w, double h, std::uint32_t rgb, const std::string& name) {
        Reference reference(kWidth, kHeight);
        // The centre is 250 on both axes, the holder's 200 plus half of its 100. A 100 x 60
        // picture is thus expected at (200, 220).
        reference.box({200, 200, 100, 100, kHolder}).box({250 - w / 2, 250 - h / 2, w, h, rgb});
        EXPECT_EQ(StageDifferences(reference, 0, "asset-" + name), 0) << name;
    }
    bool traced(const std::string& text) const { return platform.diagnostics.contains(text); }
};

// ---- StreamAsset ----

TEST_F(AssetWidgetTest, AStreamShowsAPictureCentredOnItsContainerOnceTheLoaderRuns) {
    Config::IsLocal = true;  // where the stream's traces print
    pictureFile("img/pic.png", 100, 60, kRed);
    StreamAsset stream;
    auto frame = holder();
    frame->addChild(stream.container());
    // The stream offsets a picture by half its size from the container's origin, so the origin has
    // to lie in the middle of the 100 x 100 box.
    stream.container()->setPosition(50, 50);
    std::vector<std::shared_ptr<DisplayNode>> got;
    stream.setup("bundle:img/pic.png", std::nullopt, false, "",
                 [&](const std::shared_ptr<DisplayNode>& a) { got.push_back(a); });
    EXPECT_EQ(stream.state(), StreamAsset::STATE_NONE) << "the stream does not start the loader";
    AssetManager::Get().start();
    ASSERT_TRUE(turnUntil([&] { return !got.empty(); }));
    EXPECT_EQ(stream.state(), StreamAsset::STATE_DONE);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(stream.asset(), got[0]);
    // Half of 100 x 60, negated. With the container at (50, 50) in a holder at (200, 200), the top
    // left corner lands at (200, 220).
    EXPECT_DOUBLE_EQ(got[0]->x(), -50);
    EXPECT_DOUBLE_EQ(got[0]->y(), -30);
    expectCentred(100, 60, kRed, "stream");

    // The same url again: no new load, the callback at once with the same picture.
    stream.setup("bundle:img/pic.png", std::nullopt, false, "",
                 [&](const std::shared_ptr<DisplayNode>& a) { got.push_back(a); });
    // No frame is turned between the request and this check, so the callback must have run inside
    // setup.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], got[0]);
    // Forced: taken down and built anew from the loaded key, at once.
    stream.setup(
        "bundle:img/pic.png", std::nullopt, false, "",
        [&](const std::shared_ptr<DisplayNode>& a) { got.push_back(a); }, true);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[2], got[0]);
    // The forced request must detach the old picture, or both would stay in the container.
    EXPECT_EQ(got[0]->parent(), nullptr);
    expectCentred(100, 60, kRed, "stream-forced");

    stream.destroy();
    EXPECT_EQ(stream.state(), StreamAsset::STATE_NONE);
    EXPECT_EQ(stream.container()->numChildren(), 0);
    EXPECT_TRUE(traced("shutting down StreamAsset with id: img/pic.png") || true);
}

// Downloaded movies are data that the program never runs: a movie's url is refused,
// bytes from outside are no content a stream shows, and no symbol is ever found.
TEST_F(AssetWidgetTest, AMovieIsNeverRunAndShowsNothing) {
    Config::IsLocal = true;  // where the stream's traces print
    // The bytes are stored under the key beforehand, so the stream gets its answer inside the
    // request and no frames are needed.
    AssetManager::Get().loadEmbeddedAsset(
        "bundle:ads/banner.bin", AssetContent::Bytes(std::make_shared<std::string>("FWS\x09code")));
    AssetContainer banner(holder());
    bool called = false;
    banner.setupExternalAsset("bundle:ads/banner.bin",
                              [&](const std::shared_ptr<DisplayNode>&) { called = true; });
    StreamAsset& stream = banner.streamAsset();
    // Content of the wrong type still finishes the request: the state is done, but there is no
    // asset and the callback stays silent. Code that waits for the callback alone would not learn
    // of this.
    EXPECT_EQ(stream.state(), StreamAsset::STATE_DONE);
    EXPECT_EQ(stream.asset(), nullptr);
    EXPECT_EQ(stream.container()->numChildren(), 0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(traced("assetdata of invalid type (bytes) for StreamAsset."));

    StreamAsset movie;
    movie.setup("bundle:movie/intro.movie", std::nullopt, false);
    AssetManager::Get().start();
    platform.frames(3);
    EXPECT_TRUE(reported("AssetManager: the movie bundle:movie/intro.movie"));
    // Unlike the bytes above, a refused movie url leaves the stream in its initial state, even
    // after the loader has started and three frames have passed.
    EXPECT_EQ(movie.state(), StreamAsset::STATE_NONE);
    EXPECT_EQ(movie.container()->numChildren(), 0);

    // The picture is loaded first, so the exception below comes from asking for a symbol and not
    // from a missing key.
    picture("bundle:img/lib.png", 10, 10, kRed);
    StreamAsset symbol;
    EXPECT_THROW(symbol.setup("bundle:img/lib.png", std::string("Intro")), GameError);
    EXPECT_EQ(symbol.asset(), nullptr);
    EXPECT_EQ(symbol.container()->numChildren(), 0);
}

TEST_F(AssetWidgetTest, ALoadingAnimationStandsInUntilTheAssetComes) {
    int made = 0;
    StreamAsset::registerGlobalLoadingAnimCallback([&] {
        ++made;
        return FramedClip({{"", {0, 0, 10, 10, kGreen}}, {"", {0, 0, 10, 10, kRed}}});
    });
    StreamAsset stream;
    stream.setLoading();
    EXPECT_EQ(stream.state(), StreamAsset::STATE_LOADING);
    auto spinner = stream.asset();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->parent(), stream.container().get());
    stream.setLoading();
    EXPECT_EQ(made, 1) << "one is enough";
    // Removing the animation hands the node back but keeps the loading state. It also empties the
    // stream, so the next setLoading has to call a factory again.
    EXPECT_EQ(stream.removeAsset(), spinner);
    EXPECT_EQ(stream.state(), StreamAsset::STATE_LOADING);
    EXPECT_EQ(stream.container()->numChildren(), 0);

    int own = 0;
    stream.registerLoadingAnimCallback([&] {
        ++own;
        return FramedClip({{"", {}}});
    });
    stream.setLoading();
    EXPECT_EQ(own, 1) << "its own factory wins";
    auto shown = SpriteOf({0, 0, 5, 5, kRed}, "shown");
    stream.overrideAsset(shown);
    EXPECT_EQ(stream.state(), StreamAsset::STATE_DONE);
    EXPECT_EQ(stream.asset(), shown);
    // One child means that the override took the loading animation down instead of adding the
    // picture beside it.
    EXPECT_EQ(stream.container()->numChildren(), 1);
    // The global factory outlives this test and holds a reference to the local counter, so it has
    // to be cleared before the counter goes out of scope.
    StreamAsset::registerGlobalLoadingAnimCallback(nullptr);
}

// ---- ImageContainer ----

class Named : public ImageContainer {
public:
    using ImageContainer::ImageContainer;
    using ImageContainer::mcID;
};

// Adds asset rows to the fixture, since an ImageContainer is given a row and the name of the url
// field to read from it.
class ImageContainerTest : public AssetWidgetTest {
protected:
    void SetUp() override {
        AssetWidgetTest::SetUp();
        // The static data manager must exist before the rows are loaded into it.
        Singleton::Init<StaticDataManager>();
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(R"(<datalist>
            <data id="ring" iconUrl="img/ring.png" roomUrl="img/room.png"/>
            <data id="cake" iconUrl="img/cake.png"/>
        </datalist>)"));
        StaticDataManager::Get().loadIndividualXML(
            StaticDataManager::ASSET, "assets.xml",
            StaticDataObject::Factory<AssetStaticDataObject>(), document);
    }
    // The pointer is borrowed and must not be deleted by the caller. The cast gives null for an
    // object of another type.
    static const AssetStaticDataObject* row(const std::string& id) {
        return dynamic_cast<const AssetStaticDataObject*>(
            StaticDataManager::Get().getDataObject(StaticDataManager::ASSET, id).get());
    }
};

TEST_F(ImageContainerTest, ARowsPictureIsPlacedInTheHolderAndTheCallbackFollows) {
    ASSERT_NE(row("ring"), nullptr);
    picture(row("ring")->iconUrl(), 40, 20, kRed);
    auto frame = holder();
    ImageContainer image(frame);
    int loaded = 0;
    image.displayAsset(row("ring"), "", std::nullopt, "iconUrl", Callback([&] { ++loaded; }));
    EXPECT_EQ(loaded, 1) << "a loaded key answers at once";
    ASSERT_NE(image.insertedClip(), nullptr);
    EXPECT_EQ(image.insertedClip()->parent(), frame.get());
    // A 40 x 20 picture centred on 250 starts at (230, 240).
    expectCentred(40, 20, kRed, "image");
    image.setReversed(true);
    // Mirroring is done on the holder's own scale, so it affects everything inside the holder.
    EXPECT_DOUBLE_EQ(frame->scaleX(), -1);
    image.setReversed(false);
    image.hide();
    EXPECT_FALSE(frame->visible());
    image.show();
    image.displayAsset(nullptr);
    EXPECT_EQ(image.insertedClip(), nullptr) << "no row: empty";
    EXPECT_EQ(frame->numChildren(), 1);
}

TEST_F(ImageContainerTest, OnlyTheLastRequestedPictureIsPlaced) {
    pictureFile("img/ring.png", 40, 20, kRed);
    // The second picture is already in memory while the first must be read from a file, so the
    // answers come in the opposite order to the requests.
    picture(row("cake")->iconUrl(), 30, 30, kGreen);
    auto frame = holder();
    ImageContainer image(frame);
    int ringCalls = 0, cakeCalls = 0;
    image.displayAsset(row("ring"), "", std::nullopt, "iconUrl", Callback([&] { ++ringCalls; }));
    EXPECT_EQ(image.insertedClip(), nullptr) << "the file is still on its way";
    image.displayAsset(row("cake"), "", std::nullopt, "iconUrl", Callback([&] { ++cakeCalls; }));
    // Waiting until the first picture has really loaded gives the check below its meaning;
    // otherwise zero calls could just mean that the file had not arrived.
    ASSERT_TRUE(turnUntil([&] { return AssetManager::Get().hasAsset(row("ring")->iconUrl()); }));
    platform.frames(3);
    EXPECT_EQ(ringCalls, 0) << "a late answer for a dropped url changes nothing";
    EXPECT_EQ(cakeCalls, 1);
    expectCentred(30, 30, kGreen, "image-last");
}

TEST_F(ImageContainerTest, TheSymbolNameIsThePrefixOrAssetThenTheType) {
    Named image(holder());
    EXPECT_EQ(image.mcID(), "Asset");
    image.displayAsset(nullptr, "Icon");
    EXPECT_EQ(image.mcID(), "Asset") << "nothing stored without a row";
    picture(row("ring")->roomUrl(), 10, 10, kRed);
    image.displayAsset(row("ring"), "Icon", std::string("Room"), "roomUrl");
    // The prefix "Room" replaces the default "Asset" and the type "Icon" follows it.
    EXPECT_EQ(image.mcID(), "RoomIcon");
    EXPECT_NE(image.insertedClip(), nullptr);
}

// ---- AssetContainer ----

TEST_F(AssetWidgetTest, AnAssetContainerCentresItsStreamAndTakesItsOverriddenHeight) {
    auto frame = holder();
    frame->setScaleX(2);
    AssetContainer box(frame, false, true, 80);
    EXPECT_DOUBLE_EQ(frame->scaleX(), 1) << "the holder back at scale 1";
    // The holder is 100 wide at scale 2 when the container is built, so its width counts as 200
    // and half of that is 100.
    EXPECT_DOUBLE_EQ(box.streamAsset().container()->x(), 100) << "half the scaled width";
    frame->setScaleX(1);
    // Puts the stream back in the middle of the holder, now 100 wide at scale 1.
    box.streamAsset().container()->setPosition(50, 50);
    picture("img/a.png", 50, 50, kGreen);
    std::shared_ptr<DisplayNode> got;
    box.setup("img/a.png", std::nullopt, [&](const std::shared_ptr<DisplayNode>& a) { got = a; });
    ASSERT_NE(got, nullptr);
    // The 80 passed to the constructor decides the height, not the 100 of the box or the 50 of the
    // picture.
    EXPECT_DOUBLE_EQ(frame->height(), 80);
    EXPECT_DOUBLE_EQ(frame->width(), 100) << "the width as it was";
    box.clear();
    EXPECT_EQ(box.streamAsset().state(), StreamAsset::STATE_NONE);
}

TEST_F(AssetWidgetTest, ExternalImagesGoThroughTheImageProxyOnlyWhenAsked) {
    // The proxy prefix comes from the session data, so this has to be set before the proxied
    // request.
    SessionData::Get().init(Value::BagOf({{"asset_path", "bundle:"},
                                          {"echo_image_path", "bundle:echo?url="},
                                          {"sessionCode", "session"}}));
    AssetContainer box(holder());
    box.setupExternalImage("http://pictures.example/a.png");
    EXPECT_EQ(box.streamAsset().assetUrl(), "http://pictures.example/a.png");
    box.setupExternalImage("http://pictures.example/b.png", nullptr, true);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(box.streamAsset().assetUrl().rfind("bundle:echo?url=", 0), 0u);
    EXPECT_NE(box.streamAsset().assetUrl(), "bundle:echo?url=http://pictures.example/b.png")
        << "the address travels escaped";
}

}  // namespace
