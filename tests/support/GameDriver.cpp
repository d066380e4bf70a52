#include "support/GameDriver.h"

#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Tulvane.h"
#include "platform/runtime/Dispatch.h"
#include "support/ProcessState.h"

namespace tulvane::testing {

GameDriver::GameDriver() : GameDriver(Options()) {}

namespace {

std::string MakeTempRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tulvane-driver-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

}  // namespace

GameDriver::GameDriver(const Options& options) {
    ResetProcessState();
    root_ = MakeTempRoot();
    bundleDir_ = root_ + "/bundle";
    storageDir_ = root_ + "/storage";
    std::filesystem::create_directories(bundleDir_ + "/config");
    std::filesystem::create_directories(storageDir_);
    std::ofstream(bundleDir_ + "/config/signing-key.txt") << options.signingKey;
    platform_ = std::make_unique<platform::FakePlatform>(options.profile);
    platform_->application.setBundleDirectory(bundleDir_);
    platform_->application.setStorageDirectory(storageDir_);
    platform_->stage.resize(options.stageWidth, options.stageHeight);
    game_ = std::make_unique<Tulvane>(
        platform_->stage,
        Value::BagOf({{"parameters", Value::NewBag()}, {"commandLine", options.params}}));
}

GameDriver::~GameDriver() {
    game_.reset();
    // Managers first: they unhook from the platform's events while it still exists.
    ResetProcessState();
    platform_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void GameDriver::start() {
    platform::Dispatch::Run([this] { game_->start(); });
}

void GameDriver::frames(int count, std::int64_t ms) {
    platform_->frames(count, ms);
}

int GameDriver::traceIndex(std::string_view text) const {
    const auto& lines = traces();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace tulvane::testing
