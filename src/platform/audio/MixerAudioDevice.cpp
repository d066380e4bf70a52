/*
 * Plays decoded sounds on numbered mixer channels and brings their ends back to the main thread.
 * Decoding yields a clip tied to this opening of the device; playing one claims a slot, raises its
 * generation and starts the mixer channel of the same number. When a channel finishes, the
 * callback finds the device through a process-wide atomic pointer and posts number and generation
 * to the completion queue, whose delivery frees the slot and ends the play.
 */
#include "platform/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <string>

#include "platform/audio/AudioError.h"
#include "platform/audio/MixerClip.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

std::atomic<MixerAudioDevice*>& OpenDevice() {
    static std::atomic<MixerAudioDevice*> device{nullptr};
    return device;
}

std::string MixerError() {
    return Mix_GetError();
}

}  // namespace

MixerAudioDevice::MixerAudioDevice(CompletionQueue& completions)
    : completions_(completions), alive_(std::make_shared<MixerAudioDevice*>(this)) {
    MixerAudioDevice* none = nullptr;
    if (!OpenDevice().compare_exchange_strong(none, this)) {
        throw AudioError("The audio device is already open");
    }
    // A constructor that throws runs no destructor, so the claim on OpenDevice() is given back
    // here; otherwise no later device could open.
    try {
        open();
    } catch (...) {
        OpenDevice().store(nullptr);
        throw;
    }
}

void MixerAudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw AudioError(std::string("Cannot start audio: ") + SDL_GetError());
    }
    // MP3 and OGG decoders load on demand; a missing one only fails its own decodes,
    // which the developer should be able to tell from a bad file.
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    const int loaded = Mix_Init(wanted);
    // Mix_Init returns the decoders it has, so with OGG alone loaded the trace names MP3.
    if ((loaded & wanted) != wanted) {
        std::string missing;
        if ((loaded & MIX_INIT_MP3) == 0) missing += " MP3";
        if ((loaded & MIX_INIT_OGG) == 0) missing += " OGG";
        Runtime::diagnostics().trace("Audio: no decoder for" + missing +
                                     "; such sounds will not decode (" + MixerError() + ")");
    }
    // 1024 sample frames at 44100 Hz are about 23 ms of sound per buffer. The final 0 allows no
    // format changes, so SDL converts to what the device needs.
    if (Mix_OpenAudioDevice(kFrequency, MIX_DEFAULT_FORMAT, 2, 1024, nullptr, 0) != 0) {
        // Read before the shutdown calls, which may replace the error text.
        const std::string error = MixerError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioError("Cannot open the audio device: " + error);
    }
    Mix_AllocateChannels(kChannels);
    Mix_ChannelFinished(&MixerAudioDevice::OnChannelFinished);
}

MixerAudioDevice::~MixerAudioDevice() {
    // The mixer swaps the callback under its audio lock: after this, no report runs.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Reports still queued hold weak references and do nothing from here on.
    alive_.reset();
    OpenDevice().store(nullptr);
}

std::shared_ptr<AudioClip> MixerAudioDevice::decode(std::string_view bytes) {
    if (bytes.empty()) throw AudioError("No sound data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw AudioError("Sound data too large");
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) throw AudioError(std::string("Cannot read sound data: ") + SDL_GetError());
    // The 1 makes the mixer close the source, also when decoding fails.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1);
    if (!chunk) throw AudioError("Cannot decode sound: " + MixerError());
    return std::make_shared<MixerClip>(chunk, std::weak_ptr<void>(alive_));
}

std::shared_ptr<AudioChannel> MixerAudioDevice::play(const std::shared_ptr<AudioClip>& clip,
                                                     int loops, double volume, double pan) {
    auto mixerClip = std::dynamic_pointer_cast<MixerClip>(clip);
    if (!mixerClip || !mixerClip->belongsTo(alive_)) {
        throw AudioError("The sound was not decoded by this audio device");
    }
    const int number = freeSlot();
    if (number < 0) throw AudioError("No free audio channel");
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    // Raised before the start, so that this play's report carries its own generation: a channel
    // last used at 7 now plays as 8, and a late report for 7 is dropped.
    const std::uint64_t generation = slot.generation.load() + 1;
    slot.generation.store(generation);
    auto channel = std::make_shared<MixerChannel>(*this, std::weak_ptr<void>(alive_), number,
                                                  generation, mixerClip, volume, pan);
    // Volume and pan before the start, so that no sample plays at the old settings.
    Mix_Volume(number, MixerChannel::MixerVolume(channel->volume()));
    std::uint8_t left = 255, right = 255;
    MixerChannel::MixerPanning(channel->pan(), left, right);
    Mix_SetPanning(number, left, right);
    slot.play = channel;
    // The mixer counts repeats after the first pass: 0 plays once, 2 plays three times. A negative
    // count there would loop without end, so it becomes 0.
    if (Mix_PlayChannel(number, mixerClip->chunk(), loops < 0 ? 0 : loops) < 0) {
        slot.play.reset();
        throw AudioError("Cannot start sound: " + MixerError());
    }
    return channel;
}

// Goes by the slots, so a channel that has gone silent still counts as taken until its end is
// delivered.
int MixerAudioDevice::freeSlot() const {
    for (int i = 0; i < kChannels; ++i) {
        if (!slots_[static_cast<std::size_t>(i)].play) return i;
    }
    return -1;
}

int MixerAudioDevice::busyChannels() const {
    int busy = 0;
    for (const Slot& slot : slots_) busy += slot.play ? 1 : 0;
    return busy;
}

void MixerAudioDevice::halt(int number, std::uint64_t generation) {
    if (number < 0 || number >= kChannels) return;
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (!slot.play || slot.play->generation() != generation) return;
    // Freed first: the report that the halt makes finds no play to end.
    slot.play.reset();
    Mix_HaltChannel(number);
}

// The mixer forbids calling its functions from this callback, so it just passes the number on.
void SDLCALL MixerAudioDevice::OnChannelFinished(int number) {
    if (MixerAudioDevice* device = OpenDevice().load()) device->postFinished(number);
}

void MixerAudioDevice::postFinished(int number) {
    if (number < 0 || number >= kChannels) return;
    // Read at the finish, because by delivery the slot may hold a newer play. The play pointer is
    // not atomic and is left to the main thread.
    const std::uint64_t generation = slots_[static_cast<std::size_t>(number)].generation.load();
    std::weak_ptr<MixerAudioDevice*> alive = alive_;
    completions_.post([alive, number, generation] {
        if (auto device = alive.lock()) (*device)->deliverFinished(number, generation);
    });
}

void MixerAudioDevice::deliverFinished(int number, std::uint64_t generation) {
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (!slot.play || slot.play->generation() != generation) return;
    // Moved out before ended(), so that whatever it sets off finds the slot free, while the local
    // pointer keeps the channel alive.
    std::shared_ptr<MixerChannel> channel = std::move(slot.play);
    slot.play.reset();
    channel->ended();
}

}  // namespace tulvane::platform
