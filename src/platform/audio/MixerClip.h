#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

struct Mix_Chunk;

namespace tulvane::platform {

// A sound decoded by the mixer into the open device's sample format. It remembers
// which opening of the device it belongs to, since its samples fit no other.
class MixerClip final : public AudioClip {
public:
    MixerClip(Mix_Chunk* chunk, std::weak_ptr<void> device);
    ~MixerClip() override;

    Mix_Chunk* chunk() const { return chunk_; }
    bool belongsTo(const std::shared_ptr<void>& device) const;

private:
    Mix_Chunk* chunk_;
    std::weak_ptr<void> device_;
};

}  // namespace tulvane::platform
