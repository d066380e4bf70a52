#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuNode.h"

namespace tulvane {
class Tulvane;
}

namespace tulvane::testing {

// Runs the whole program in this process on the fake platform: start-up, then
// frames on the virtual clock. Every process-wide table is reset before and after.
class GameDriver {
public:
    struct Options {
        platform::DeviceProfile profile = platform::DeviceProfile::Device;
        int stageWidth = 640;
        int stageHeight = 960;
        // Launch parameters over the embedded ones, as `--param` gives them.
        Value params = Value::NewBag();
        // The deployment's signing key, put in the bundle's settings file.
        std::string signingKey = "driver-signing-key-0123456789abcdefghijklmnop";
        // A headless GL surface of the stage's size for the GPU stage to draw into
        // (needed for frames as pictures); without one nothing is drawn.
        bool graphics = false;
        // The application's storage folder, kept after the driver (a next start of the
        // same installation); empty: a fresh one removed with the driver.
        std::string storageDir;
    };

    // The options of a driver that draws: its frames can be read as pictures.
    static Options WithGraphics();

    GameDriver();
    explicit GameDriver(const Options& options);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Runs the start-up (inside the dispatch boundary, as the host does).
    void start();
    void frames(int count, std::int64_t ms = 16);
    // Frames of `ms` until the condition holds (at most maxFrames), waiting briefly for
    // network and file completions between them; whether it came to hold.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 2000, std::int64_t ms = 16);
    // Frames until the boot has handed over to the top-level controller, choosing the
    // guest when the entrance popup asks for the sign-in.
    bool runUntilBooted();
    static constexpr std::string_view ENTRANCE_GUEST_BUTTON = "mcAnimationWrapper/btnGuest";
    static constexpr int ENTRANCE_SETTLE_FRAMES = 30;

    platform::FakePlatform& platform() { return *platform_; }
    // Null without graphics, or where no headless GL context can be made (then
    // `graphicsError` says why).
    platform::GlSurface* surface() const { return surface_.get(); }
    const std::string& graphicsError() const { return graphicsError_; }

    // The GPU stage as it stands, drawn now; empty without a surface or a stage.
    platform::gpu::GpuBitmap frame() const;
    // That picture as a PNG file; false, with the reason in `error`, when there is none.
    bool saveFrame(const std::string& path, std::string& error) const;

    // Touch 0 through the stage's pointer, in stage pixels: a press and release at a
    // point, or a press, `steps` moves along the line and a release at its end.
    void tap(double x, double y);
    void drag(double fromX, double fromY, double toX, double toY, int steps = 4);

    // The GPU display object at a path of names from the stage root, separated by "/"
    // (the GPU layers are "layer0" to "layer4"); null when any name is missing.
    std::shared_ptr<platform::gpu::GpuNode> find(std::string_view path) const;
    // The first shown object whose path of names ends in `path` ("/"-separated): its
    // first name is looked for at any depth among shown objects (breadth first), the
    // rest below it as in `find`. Null when there is none.
    std::shared_ptr<platform::gpu::GpuNode> search(std::string_view path) const;
    // Taps the centre of the bounds of what `search` finds; false, and no tap, when it
    // finds nothing.
    bool tapOn(std::string_view path);
    // The text of the text field that `search` finds; none when it finds none.
    std::optional<std::string> textOf(std::string_view path) const;
    // Whether `search` finds a shown object at the path.
    bool shows(std::string_view path) const { return search(path) != nullptr; }
    // Temporary folders of this run, removed with the driver.
    const std::string& bundleDir() const { return bundleDir_; }
    const std::string& storageDir() const { return storageDir_; }
    const std::vector<std::string>& traces() const { return platform_->diagnostics.lines; }
    bool traced(std::string_view text) const { return platform_->diagnostics.contains(text); }
    // Index of the first trace line containing the text, or -1.
    int traceIndex(std::string_view text) const;
    // How many trace lines contain the text.
    int traceCount(std::string_view text) const;

private:
    std::string root_, bundleDir_, storageDir_;
    std::unique_ptr<platform::FakePlatform> platform_;
    std::unique_ptr<platform::HeadlessGlSurface> surface_;
    std::string graphicsError_;
    std::unique_ptr<Tulvane> game_;
};

}  // namespace tulvane::testing
