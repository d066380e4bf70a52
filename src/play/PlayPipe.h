#pragma once

#include <cstdint>
#include <optional>

#include "framework/core/Singleton.h"
#include "play/PlayClient.h"

namespace tulvane {

// The hand-over record between the menus and play: the client of the next or running
// visit and three one-shot values (-1: none) that the player's record sets.
class PlayPipe : public Singleton {
    TULVANE_SINGLETON(PlayPipe, Singleton)

public:
    explicit PlayPipe(Token token);
    static PlayPipe& Get() { return Singleton::Get<PlayPipe>(); }

    const std::optional<PlayClient>& client() const { return client_; }
    void setClient(std::optional<PlayClient> client) { client_ = std::move(client); }
    std::int32_t justFinishedStep() const { return justFinishedStep_; }
    void setJustFinishedStep(std::int32_t value) { justFinishedStep_ = value; }
    std::int32_t justFinishedLocation() const { return justFinishedLocation_; }
    void setJustFinishedLocation(std::int32_t value) { justFinishedLocation_ = value; }
    std::int32_t justUnlockedLocation() const { return justUnlockedLocation_; }
    void setJustUnlockedLocation(std::int32_t value) { justUnlockedLocation_ = value; }

    void clearUnlocks();

private:
    std::optional<PlayClient> client_;
    std::int32_t justFinishedStep_ = -1;
    std::int32_t justFinishedLocation_ = -1;
    std::int32_t justUnlockedLocation_ = -1;
};

}  // namespace tulvane
