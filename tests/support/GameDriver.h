#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "platform/fake/FakePlatform.h"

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
    };

    GameDriver();
    explicit GameDriver(const Options& options);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Runs the start-up (inside the dispatch boundary, as the host does).
    void start();
    void frames(int count, std::int64_t ms = 16);

    platform::FakePlatform& platform() { return *platform_; }
    // Temporary folders of this run, removed with the driver.
    const std::string& bundleDir() const { return bundleDir_; }
    const std::string& storageDir() const { return storageDir_; }
    const std::vector<std::string>& traces() const { return platform_->diagnostics.lines; }
    bool traced(std::string_view text) const { return platform_->diagnostics.contains(text); }
    // Index of the first trace line containing the text, or -1.
    int traceIndex(std::string_view text) const;

private:
    std::string root_, bundleDir_, storageDir_;
    std::unique_ptr<platform::FakePlatform> platform_;
    std::unique_ptr<Tulvane> game_;
};

}  // namespace tulvane::testing
