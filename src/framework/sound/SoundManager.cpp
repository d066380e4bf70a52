/*
 * Turns rows of the sounds data into decoded clips and plays them as effects or music. A file
 * travels from loadSoundFromXML through loadSound to the asset manager, comes back in
 * onSoundLoaded, is decoded and stored by registerSound, and then releases a play that was waiting
 * for it. Music is kept as a list of remembered ids, where an entry without a channel is one that
 * is stopped, muted or still waiting for its sound. Callbacks handed to the asset manager, the
 * music channels and the game loop hold a weak reference to `alive_` and check it before they
 * touch the manager.
 */
#include "framework/sound/SoundManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/comm/AssetManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/datatypes/WeightedArray.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/audio/AudioDevice.h"

namespace tulvane {

namespace {

// Row fields are texts; a missing one reads as 0.
double NumberAttribute(const pugi::xml_node& node, const char* name) {
    return Lang::TextToNumber(node.attribute(name).value());
}

// A missing "numFiles" thus becomes 0, which selects every file, and a missing "fileWeight"
// becomes 0, which loadSound turns into -1.
int IntAttribute(const pugi::xml_node& node, const char* name) {
    return Lang::ToInt32(NumberAttribute(node, name));
}

}  // namespace

SoundManager::SoundManager(Token token) : Singleton(token) {}

// Releasing `alive_` makes the weak references in outstanding callbacks fail to lock, so the
// `this` they captured is not used any more.
SoundManager::~SoundManager() = default;

// --- loading ---------------------------------------------------------------------------

int SoundManager::loadSoundFromXML(const pugi::xml_node& soundXml, const Callback& callback,
                                   int priority) {
    const std::string id = soundXml.attribute("id").value();
    std::vector<pugi::xml_node> files;
    for (const pugi::xml_node& file : soundXml.children("file")) files.push_back(file);

    std::vector<pugi::xml_node> chosen;
    int numFiles = IntAttribute(soundXml, "numFiles");
    // A positive numFiles picks that many files at random, each with weight 1, and a drawn file
    // leaves the list. With numFiles 2 and five files, two different ones are loaded. With no
    // files at all the count is cut to 0, so the draw loop, whose clamp needs at least one file,
    // does not run.
    if (numFiles > 0) {
        const int available = static_cast<int>(files.size());
        if (numFiles > available) {
            // Drawing more than there are would empty the list and raise an error
            // from data alone: take every file instead.
            Debug::Warning("SoundManager: sound " + id + " asks for " + std::to_string(numFiles) +
                           " files but has " + std::to_string(available) +
                           "; all of them are loaded");
            numFiles = available;
        }
        WeightedArray choices;
        for (int i = 0; i < available; ++i) choices.push(Value(i), 1);
        for (int n = 0; n < numFiles; ++n) {
            const int index = Lang::ToInt32(choices.getWeightedRand(-1, true).asNumber());
            chosen.push_back(files[static_cast<std::size_t>(std::clamp(index, 0, available - 1))]);
        }
    } else {
        chosen = files;
    }

    SessionData& session = SessionData::Get();
    const bool useVersion = !session.forcedLazyAssetPath();
    int requested = 0;
    auto request = [&](const pugi::xml_node& node) {
        loadSound(id, session.addAssetPath(Value(node.attribute("url").value()), true),
                  NumberAttribute(node, "vol"), NumberAttribute(node, "pan"),
                  IntAttribute(node, "fileWeight"), callback, priority, useVersion);
        ++requested;
    };
    for (const pugi::xml_node& file : chosen) request(file);
    // The row's own url is loaded on top of the drawn files and is not limited by numFiles:
    // numFiles 1, three files and a url on the row give 2 requests.
    if (*soundXml.attribute("url").value() != '\0') request(soundXml);
    return requested;
}

void SoundManager::loadSound(const std::string& id, const std::string& url, double volume,
                             double pan, int fileWeight, const Callback& callback, int priority,
                             bool useVersion) {
    if (fileWeight == 0) fileWeight = -1;
    std::weak_ptr<bool> alive = alive_;
    // Everything is captured by value because the answer can come after this call has returned.
    // The url serves as the asset key too, so it is what onSoundLoaded looks up.
    Callback arrived([this, alive, id, url, volume, pan, callback](std::string key) {
        if (alive.lock()) onSoundLoaded(key, id, url, volume, pan, callback);
    });
    AssetManager::Get().loadAsset(url, url, arrived, fileWeight, useVersion, priority,
                                  AssetManager::LOADER_BINARY);
}

void SoundManager::onSoundLoaded(const std::string& key, const std::string& id,
                                 const std::string& url, double volume, double pan,
                                 const Callback& callback) {
    AssetManager& assets = AssetManager::Get();
    // A key without an asset leaves the content empty, which skips the decoding and goes straight
    // to the callback at the end.
    const AssetContent content = assets.hasAsset(key) ? assets.getAsset(key) : AssetContent();
    const std::shared_ptr<std::string>& bytes = content.bytes();
    if (bytes && !bytes->empty()) {
        std::set<std::string>& urls = loadedUrls_[id];
        if (urls.count(url) != 0) {
            // Loaded again by a restart's boot: the sound is here already.
            assets.unloadAsset(key);
        } else {
            Sound sound;
            try {
                sound = platform::AudioDevice::Default().decode(*bytes);
            } catch (const std::exception& error) {
                // A sound that will not play is the developer's to hear of, not the
                // player's: escaping here would make the asset manager fetch the
                // file again and again and end in the error state.
                Debug::DTrace(Debug::LEVEL_ERROR, "Cannot decode sound file " + url + " of " + id +
                                                      " with error: " + error.what());
            }
            // Released only after decoding, which reads these bytes; from here on the decoded
            // sound is all that is needed.
            assets.unloadAsset(key);
            if (sound) {
                // The url is noted only once it has decoded, so a file that failed is tried again
                // if it is loaded again. The sound must be registered before runPendingPlay, which
                // finds nothing to play without a variant.
                urls.insert(url);
                registerSound(id, std::move(sound), volume, pan);
                runPendingPlay(id);
            }
        }
    }
    // Runs for added, repeated, empty and undecodable files alike, so a caller that counts
    // arrivals is not held up by a bad file.
    if (callback) FunctionUtil::CallWithOptionalArgs(callback, Value(id));
}

void SoundManager::registerSound(const std::string& id, Sound sound, double volume, double pan) {
    if (!sound) return;
    // Later variants bring no volume or pan of their own: if the first file has volume 0.8 and the
    // second 0.5, both play at 0.8.
    auto [entry, made] = sounds_.try_emplace(id);
    if (made) {
        entry->second.volume = volume;
        entry->second.pan = pan;
    }
    entry->second.variants.push_back(std::move(sound));
    // Goes on only when the id is remembered as music, but then tries every track without a
    // channel, not just this one. Tracks whose sound is still absent stay waiting, and
    // startMusicTrack starts none while music is muted. The ids are copied first so that the loop
    // does not walk `music_` while tracks are being started.
    if (!findTrack(id)) return;
    std::vector<std::string> waiting;
    for (const MusicTrack& track : music_) {
        if (!track.channel) waiting.push_back(track.id);
    }
    for (const std::string& track : waiting) startMusicTrack(track);
}

// --- effects ---------------------------------------------------------------------------

SoundManager::Channel SoundManager::playSoundById(
    const std::string& id, int loops, const Callback& callbackFunction,
    const std::optional<SoundTransform>& soundTransform, bool queue) {
    // The filter comes before the lookup, so a play that is merely queued also uses up the id's
    // turn for this frame. A second request in the same frame is dropped and does not replace the
    // queued one.
    if (!shouldPlaySound(id)) return nullptr;
    const auto entry = sounds_.find(id);
    if (entry != sounds_.end() && !entry->second.variants.empty())
        return playVariant(id, entry->second, loops, callbackFunction, soundTransform);
    // The caller gets null even though the play is queued; its callback is kept with the play and
    // is attached when the sound starts.
    if (queue) pending_[id] = PendingPlay{loops, callbackFunction, soundTransform};
    return nullptr;
}

void SoundManager::runPendingPlay(const std::string& id) {
    const auto pending = pending_.find(id);
    if (pending == pending_.end()) return;
    // Taken out of the map before it plays, so it happens once and later variants of the id do not
    // repeat it.
    const PendingPlay play = std::move(pending->second);
    pending_.erase(pending);
    // The filter let it through when it was asked for.
    const auto entry = sounds_.find(id);
    if (entry != sounds_.end() && !entry->second.variants.empty())
        playVariant(id, entry->second, play.loops, play.callbackFunction, play.soundTransform);
}

SoundManager::Channel SoundManager::playVariant(
    const std::string& id, const SoundEntry& entry, int loops, const Callback& callbackFunction,
    const std::optional<SoundTransform>& soundTransform) {
    return playSound(PickVariant(entry), entry.volume, entry.pan, loops, callbackFunction,
                     soundTransform, id);
}

SoundManager::Channel SoundManager::playSound(const Sound& sound, double volume, double pan,
                                              int loops, const Callback& callbackFunction,
                                              const std::optional<SoundTransform>& soundTransform,
                                              const std::string& id) {
    Channel channel;
    try {
        // The scales are read once, at the start: effect scale 1, volume 0.5 and global scale 0.8
        // give 0.4. Muted effects are still played, at volume 0, so the caller still gets a
        // channel. When starting throws, the result is null and the callback is not called.
        channel =
            platform::AudioDevice::Default().play(sound, loops, sfxVolume_ * volume * globalVolume_,
                                                  soundTransform ? soundTransform->pan : pan);
    } catch (const std::exception& error) {
        Debug::DTrace(Debug::LEVEL_ERROR,
                      "Internal error playing audio clip " + id + " with error: " + error.what());
        return nullptr;
    }
    if (callbackFunction) {
        channel->completed.connect(
            [callbackFunction] { FunctionUtil::CallWithOptionalArgs(callbackFunction); });
    }
    return channel;
}

std::vector<SoundManager::Channel> SoundManager::playMultipleTracks(
    const std::vector<std::string>& idList, int loops, const Callback& callbackFunction,
    const std::optional<SoundTransform>& soundTransform) {
    std::vector<Channel> channels;
    channels.reserve(idList.size());
    // The result has one entry per id in the given order, null where nothing started. The callback
    // goes to each play separately, so it can run several times.
    for (const std::string& id : idList)
        channels.push_back(playSoundById(id, loops, callbackFunction, soundTransform));
    return channels;
}

void SoundManager::setVolume(const Channel& soundChannel, double volume) const {
    // Only the global scale is applied, so the given value replaces the id's own volume and the
    // effect or music scale: 0.5 with global scale 0.8 sets 0.4.
    if (soundChannel) soundChannel->setVolume(volume * globalVolume_);
}

void SoundManager::setPan(const Channel& soundChannel, double pan) const {
    if (soundChannel) soundChannel->setPan(pan);
}

void SoundManager::setMuteSfx(bool mute) {
    // Muted means that the scale is 0, which is what muteSfx() tests. Unmuting sets 1, whatever
    // setupSfxVolume gave before, and effects already playing keep their volume.
    sfxVolume_ = mute ? 0 : 1;
}

// The entry must hold at least one variant, or `last` is -1 and the clamp has no valid range; the
// callers check this first. The reference points into the entry's list.
const SoundManager::Sound& SoundManager::PickVariant(const SoundEntry& entry) {
    const int last = static_cast<int>(entry.variants.size()) - 1;
    const int index = std::clamp(GameMath::RandRangeInt(0, last), 0, last);
    return entry.variants[static_cast<std::size_t>(index)];
}

// --- music -----------------------------------------------------------------------------

void SoundManager::setMuteMusic(bool mute) {
    // Set before startMusic(), because startMusicTrack refuses to start while the scale is 0. The
    // stop keeps the tracks remembered, which is what lets unmuting bring them back.
    musicVolume_ = mute ? 0 : 1;
    const bool playing = isMusicPlaying();
    if (playing && mute) {
        stopMusic();
    } else if (!playing && !mute) {
        startMusic();
    }
}

SoundManager::Channel SoundManager::startMusic(const std::optional<std::string>& id) {
    // Without this stop, clearing the list would lose hold of channels that still play, and
    // remembered tracks that still had a channel would not start afresh.
    stopMusic();
    if (id) {
        music_.clear();
        startMusicTrack(*id);
    } else {
        std::vector<std::string> remembered;
        for (const MusicTrack& track : music_) remembered.push_back(track.id);
        for (const std::string& track : remembered) startMusicTrack(track);
    }
    return getMusicChannel();
}

void SoundManager::stopMusic(const std::optional<std::string>& id, bool clearTrack) {
    auto stop = [](MusicTrack& track) {
        // Dropped first: the stop reports nothing, but the track must not look playing.
        Channel channel = std::move(track.channel);
        track.channel.reset();
        if (channel) channel->stop();
    };
    // Without `clearTrack` the entries stay with no channel, the same state as a track waiting for
    // its sound. A later startMusic() without an id, or a new variant of a remembered id,
    // therefore starts them again.
    if (!id) {
        for (MusicTrack& track : music_) stop(track);
        if (clearTrack) music_.clear();
        return;
    }
    MusicTrack* track = findTrack(*id);
    if (!track) return;
    stop(*track);
    if (clearTrack) {
        music_.erase(std::find_if(music_.begin(), music_.end(),
                                  [&](const MusicTrack& t) { return t.id == *id; }));
    }
}

SoundManager::Channel SoundManager::startMusicTrack(const std::string& id) {
    MusicTrack* track = findTrack(id);
    if (!track) {
        music_.push_back(MusicTrack{id, nullptr});
        track = &music_.back();
    }
    // A playing track is left alone and its running channel returned, so asking twice does not
    // layer the same music.
    if (muteMusic() || track->channel) return track->channel;
    const auto entry = sounds_.find(id);
    if (entry != sounds_.end() && !entry->second.variants.empty()) {
        track->channel = startTrackChannel(id, entry->second);
    } else {
        Debug::DTrace(Debug::LEVEL_MESSAGE, "Music id not found: " + id);
    }
    return track->channel;
}

SoundManager::Channel SoundManager::startTrackChannel(const std::string& id,
                                                      const SoundEntry& entry) {
    TraceMusic("Starting music track: " + id);
    Channel channel;
    try {
        // Passes 0 loops and leaves repeating to onTrackComplete, so that each round can pick
        // another variant. If starting throws, the track stays remembered without a channel.
        channel = platform::AudioDevice::Default().play(
            PickVariant(entry), 0, musicVolume_ * entry.volume * globalVolume_, entry.pan);
    } catch (const std::exception& error) {
        Debug::DTrace(Debug::LEVEL_ERROR,
                      "Internal error playing music track " + id + " with error: " + error.what());
        return nullptr;
    }
    TraceMusic("Success starting: " + id);
    std::weak_ptr<bool> alive = alive_;
    // A plain pointer, used only for comparison: holding the shared channel inside its own signal
    // would keep it alive in a cycle.
    const platform::AudioChannel* played = channel.get();
    channel->completed.connect([this, alive, id, played] {
        if (alive.lock()) onTrackComplete(id, played);
    });
    return channel;
}

void SoundManager::onTrackComplete(const std::string& id, const platform::AudioChannel* channel) {
    MusicTrack* track = findTrack(id);
    // Ignores the end of a channel that the track no longer holds, for instance one replaced by a
    // restart; otherwise the old end would cut off the new music.
    if (!track || track->channel.get() != channel) return;
    TraceMusic("Music track complete: " + id);
    // Must be emptied first, since startMusicTrack returns early for a track that has a channel.
    track->channel.reset();
    startMusicTrack(id);
}

SoundManager::Channel SoundManager::getMusicChannel() const {
    // Speaks for the first remembered track only, and is null when that one is muted or waiting,
    // even if others play.
    return music_.empty() ? nullptr : music_.front().channel;
}

SoundManager::Channel SoundManager::getMusicTrack(const std::string& id) const {
    const MusicTrack* track = findTrack(id);
    return track ? track->channel : nullptr;
}

bool SoundManager::isMusicPlaying() const {
    // A held channel counts as playing; this works because stopping and natural completion both
    // empty it.
    return std::any_of(music_.begin(), music_.end(),
                       [](const MusicTrack& track) { return track.channel != nullptr; });
}

// The pointer leads into the vector, so adding or erasing tracks can invalidate it.
SoundManager::MusicTrack* SoundManager::findTrack(const std::string& id) {
    const auto it = std::find_if(music_.begin(), music_.end(),
                                 [&](const MusicTrack& track) { return track.id == id; });
    return it == music_.end() ? nullptr : &*it;
}

const SoundManager::MusicTrack* SoundManager::findTrack(const std::string& id) const {
    // The other overload only searches, so nothing is modified through the cast.
    return const_cast<SoundManager*>(this)->findTrack(id);
}

void SoundManager::TraceMusic(const std::string& message) {
    Debug::Get().print(MUSIC_TRACE_CHANNEL, message);
}

// --- the frame-unique filter -----------------------------------------------------------

void SoundManager::setFrameUnique(bool on) {
    // Keeps the update from being registered twice, or removed when it was never there.
    if (on == frameUnique_) return;
    frameUnique_ = on;
    playedThisFrame_.clear();
    std::weak_ptr<bool> alive = alive_;
    // Switching on and off each build a new closure, so the shared key is what lets the removal
    // find the registered one.
    const Callback tick = Callback::Keyed(alive_.get(), [this, alive] {
        if (alive.lock()) clearFramePlays();
    });
    if (on) {
        GameLoop::Get().registerUpdate(tick, Value(), false, 0, "SoundManager");
    } else {
        FunctionUtil::ExpectRemoved(GameLoop::Get().unregisterUpdate(tick),
                                    "SoundManager frame-unique filter");
    }
}

bool SoundManager::shouldPlaySound(const std::string& id) {
    if (!frameUnique_) return true;
    // The insertion succeeds just for the first request of an id, until clearFramePlays empties
    // the set on the next update.
    return playedThisFrame_.insert(id).second;
}

void SoundManager::clearFramePlays() {
    playedThisFrame_.clear();
}

double SoundManager::GetPan(double xPos, double stageWidth) {
    // On a stage 800 wide, x 0 gives -1, 400 gives 0, 600 gives 0.5, and 1000 gives 1.5, cut to 1.
    // The width must not be 0.
    return GameMath::Clamp(2 * xPos / stageWidth - 1, -1, 1);
}

}  // namespace tulvane
