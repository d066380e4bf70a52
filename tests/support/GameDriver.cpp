#include "support/GameDriver.h"

#include "Tulvane.h"
#include "platform/runtime/Dispatch.h"
#include "support/ProcessState.h"

namespace tulvane::testing {

GameDriver::GameDriver() : GameDriver(Options()) {}

GameDriver::GameDriver(const Options& options) {
    ResetProcessState();
    platform_ = std::make_unique<platform::FakePlatform>(options.profile);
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
