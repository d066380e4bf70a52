/*
 * Boots the whole game inside the test process on a fake platform, over a throwaway folder tree,
 * so a test can turn its frames, touch its stage and read back nodes, texts, traces and pixels.
 * Construction clears process-wide state, lays out the folders, then builds the platform, the
 * optional GL surface and the game in that order; the destructor starts with the game. After
 * start(), the runUntil family turns frames until a condition holds. Lookups begin at the GPU
 * layer of the GpuManager singleton, and touches go in through the stage's pointer event.
 */
#include "support/GameDriver.h"

#include <stdlib.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Tulvane.h"
#include "controller/Arbiter.h"
#include "data/staticdata/StaticRowCaches.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPath.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Dispatch.h"
#include "support/ProcessState.h"
#include "support/TurnLoop.h"

namespace tulvane::testing {

GameDriver::Options GameDriver::WithGraphics() {
    Options options;
    options.graphics = true;
    return options;
}

GameDriver::GameDriver() : GameDriver(Options()) {}

namespace {

std::string MakeTempRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tulvane-driver-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the pattern must be a writable
    // string, and it holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

}  // namespace

GameDriver::GameDriver(const Options& options) {
    ResetProcessState();
    StaticRowCaches::ResetForTests();
    root_ = MakeTempRoot();
    bundleDir_ = root_ + "/bundle";
    // A storage folder given by the caller lies outside root_, so the destructor leaves it alone
    // and a later driver can start on the same files.
    storageDir_ = options.storageDir.empty() ? root_ + "/storage" : options.storageDir;
    std::filesystem::create_directories(bundleDir_ + "/config");
    std::filesystem::create_directories(storageDir_);
    // The unnamed stream closes at the end of this statement, so the key is on disk before the
    // game is built. The config folder has to exist by now, since a stream does not create it.
    std::ofstream(bundleDir_ + "/config/signing-key.txt") << options.signingKey;
    // The bundle's package folder with its data files and content manifests, as the
    // build makes it.
    std::filesystem::copy(TULVANE_BUNDLE_ASSET_DIR, bundleDir_ + "/asset",
                          std::filesystem::copy_options::recursive);
    platform_ = std::make_unique<platform::FakePlatform>(options.profile);
    platform_->application.setBundleDirectory(bundleDir_);
    platform_->application.setStorageDirectory(storageDir_);
    platform_->stage.resize(options.stageWidth, options.stageHeight);
    if (options.graphics) {
        surface_ = platform::HeadlessGlSurface::Create(options.stageWidth, options.stageHeight,
                                                       graphicsError_);
        // The stage gets a plain pointer while surface_ keeps ownership. If creation failed the
        // pointer is null, construction goes on, and graphicsError_ keeps the reason for
        // saveFrame().
        platform_->stage.setGpuSurface(surface_.get());
        if (surface_) {
            platform_->stage.resized.connect(
                [this] { surface_->resize(platform_->stage.width(), platform_->stage.height()); });
        }
    }
    game_ = std::make_unique<Tulvane>(
        platform_->stage,
        Value::BagOf({{"parameters", Value::NewBag()}, {"commandLine", options.params}}));
}

GameDriver::~GameDriver() {
    // The game was built on a reference to the platform's stage, so it goes before platform_.
    game_.reset();
    // Managers first: they unhook from the platform's events while it still exists.
    ResetProcessState();
    StaticRowCaches::ResetForTests();
    platform_.reset();
    surface_.reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
}

void GameDriver::start() {
    platform::Dispatch::Run([this] { game_->start(); });
}

void GameDriver::frames(int count, std::int64_t ms) {
    platform_->frames(count, ms);
}

bool GameDriver::runUntil(const std::function<bool()>& done, int maxFrames, std::int64_t ms) {
    return TurnLoop(*platform_)
        .frameMs(ms)
        .watching(platform::HttpClient::Default())
        .until(done, maxFrames);
}

bool GameDriver::runUntilBooted() {
    // A first start with a social sign-in asks on the entrance popup: the guest, once
    // its opening has played.
    int entranceFrames = 0;
    return runUntil([&] {
        // The count rises only on checks that find the button, and a tap sets it back to zero, so
        // a button still there is tapped again only after the full wait.
        if (search(ENTRANCE_GUEST_BUTTON) && ++entranceFrames > ENTRANCE_SETTLE_FRAMES) {
            tapOn(ENTRANCE_GUEST_BUTTON);
            entranceFrames = 0;
        }
        return Arbiter::Get().started();
    });
}

int GameDriver::traceIndex(std::string_view text) const {
    const auto& lines = traces();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

// Counts matching lines, not matches: a line holding the text twice adds one.
int GameDriver::traceCount(std::string_view text) const {
    int count = 0;
    for (const auto& line : traces()) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

platform::gpu::GpuBitmap GameDriver::frame() const {
    if (!surface_ || !Singleton::Exists<GpuManager>()) return platform::gpu::GpuBitmap();
    auto* display = GpuManager::Get().current();
    return display ? display->takeScreenshot() : platform::gpu::GpuBitmap();
}

bool GameDriver::saveFrame(const std::string& path, std::string& error) const {
    const platform::gpu::GpuBitmap picture = frame();
    if (picture.empty()) {
        // An empty picture has several causes: with a surface, nothing is drawn yet; without one,
        // either creation failed or graphics were never asked for.
        error = surface_ ? "the GPU stage has not been drawn yet"
                         : "no GL surface: " + (graphicsError_.empty() ? std::string("graphics off")
                                                                       : graphicsError_);
        return false;
    }
    return platform::gpu::GpuPng::Write(path, picture, error);
}

void GameDriver::tap(double x, double y) {
    using Phase = platform::PointerEvent::Phase;
    platform_->stage.pointer.emit(platform::PointerEvent{0, Phase::Began, x, y});
    platform_->stage.pointer.emit(platform::PointerEvent{0, Phase::Ended, x, y});
}

// The last move lands on the end point before the release: from x 100 to 200 in 4 steps, the moves
// are at 125, 150, 175 and 200. With zero steps only the press and release are sent.
void GameDriver::drag(double fromX, double fromY, double toX, double toY, int steps) {
    using Phase = platform::PointerEvent::Phase;
    platform_->stage.pointer.emit(platform::PointerEvent{0, Phase::Began, fromX, fromY});
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        platform_->stage.pointer.emit(platform::PointerEvent{
            0, Phase::Moved, fromX + (toX - fromX) * f, fromY + (toY - fromY) * f});
    }
    platform_->stage.pointer.emit(platform::PointerEvent{0, Phase::Ended, toX, toY});
}

std::shared_ptr<platform::gpu::GpuNode> GameDriver::find(std::string_view path) const {
    if (!Singleton::Exists<GpuManager>()) return nullptr;
    return platform::gpu::GpuPath::Find(GpuManager::Get().getGpuLayer(), path);
}

using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;

// Gives null until the GpuManager exists, so it can be polled from the first frame, as
// runUntilBooted() does.
std::shared_ptr<platform::gpu::GpuNode> GameDriver::search(std::string_view path) const {
    if (!Singleton::Exists<GpuManager>()) return nullptr;
    return platform::gpu::GpuPath::Search(GpuManager::Get().getGpuLayer(), path);
}

// Taps the middle of the node's bounds: a box at (100, 40) sized 80x20 is tapped at (140, 50).
// True means the tap was sent, not that the node reacted.
bool GameDriver::tapOn(std::string_view path) {
    const NodePtr node = search(path);
    if (!node) return false;
    const platform::gpu::GpuRect box = node->bounds(nullptr);
    tap(box.x + box.width / 2, box.y + box.height / 2);
    return true;
}

std::optional<std::string> GameDriver::textOf(std::string_view path) const {
    const NodePtr node = search(path);
    // The cast of a null pointer is null, so a missing node and a node that is no label both give
    // nullopt.
    const auto* label = dynamic_cast<const platform::gpu::GpuTextLabel*>(node.get());
    if (!label) return std::nullopt;
    return label->text();
}

}  // namespace tulvane::testing
