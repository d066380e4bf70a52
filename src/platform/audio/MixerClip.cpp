#include "platform/audio/MixerClip.h"

#include <SDL_mixer.h>

namespace tulvane::platform {

MixerClip::MixerClip(Mix_Chunk* chunk, std::weak_ptr<void> device)
    : chunk_(chunk), device_(std::move(device)) {}

// Channels hold their clip, so a clip is freed only once nothing plays it.
MixerClip::~MixerClip() {
    Mix_FreeChunk(chunk_);
}

bool MixerClip::belongsTo(const std::shared_ptr<void>& device) const {
    return !device_.owner_before(device) && !device.owner_before(device_);
}

}  // namespace tulvane::platform
