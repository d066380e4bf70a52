#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/sound/SoundTransform.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"

namespace pugi {
class xml_node;
}

namespace tulvane {

// The game's sound effects and music, by sound id. Every file of an id is a variant of
// which each play picks one at random; plays asked for before an id has a sound wait
// (one per id, the last one wins) and happen when its first file arrives. Effects play
// at effect scale x volume x global scale, music at music scale x volume x global
// scale; a music track that ends by itself starts again with a new random variant.
//
// Sounds stay for the whole process: an in-app restart only stops the music, and the
// files that its boot loads again are not added a second time.
class SoundManager : public Singleton {
    TULVANE_SINGLETON(SoundManager, Singleton)

public:
    using Sound = std::shared_ptr<platform::AudioClip>;
    using Channel = std::shared_ptr<platform::AudioChannel>;

    static inline const std::string MUSIC_TRACE_CHANNEL = "SoundManagerMusic";

    explicit SoundManager(Token token);
    ~SoundManager() override;
    static SoundManager& Get() { return Singleton::Get<SoundManager>(); }

    // Requests the files of one row of the sounds data file and returns how many; the
    // callback gets the sound id after each file. The caller starts the asset queue.
    int loadSoundFromXML(const pugi::xml_node& soundXml, const Callback& callback = Callback(),
                         int priority = 5);
    void loadSound(const std::string& id, const std::string& url, double volume = 1, double pan = 0,
                   int fileWeight = -1, const Callback& callback = Callback(), int priority = 5,
                   bool useVersion = true);
    // Adds a decoded sound as a variant of the id; the first one sets the id's volume
    // and pan. Starts the id's music when it is waiting for its sound.
    void registerSound(const std::string& id, Sound sound, double volume = 1, double pan = 0);

    // A random variant of the id as an effect; none when the id has no sound yet (the
    // play then waits for it when `queue` is set) or the frame-unique filter says no.
    Channel playSoundById(const std::string& id, int loops = 0,
                          const Callback& callbackFunction = Callback(),
                          const std::optional<SoundTransform>& soundTransform = std::nullopt,
                          bool queue = true);
    // None when the sound cannot start, which is traced.
    Channel playSound(const Sound& sound, double volume = 1, double pan = 0, int loops = 0,
                      const Callback& callbackFunction = Callback(),
                      const std::optional<SoundTransform>& soundTransform = std::nullopt,
                      const std::string& id = "Unknown");
    std::vector<Channel> playMultipleTracks(
        const std::vector<std::string>& idList, int loops = 0,
        const Callback& callbackFunction = Callback(),
        const std::optional<SoundTransform>& soundTransform = std::nullopt);

    void setVolume(const Channel& soundChannel, double volume) const;
    void setPan(const Channel& soundChannel, double pan) const;

    bool muteSfx() const { return sfxVolume_ == 0; }
    void setMuteSfx(bool mute);
    bool muteMusic() const { return musicVolume_ == 0; }
    void setMuteMusic(bool mute);

    void setupGlobalVolume(double volume) { globalVolume_ = volume; }
    void setupSfxVolume(double volume) { sfxVolume_ = volume; }
    void setupMusicVolume(double volume) { musicVolume_ = volume; }

    // Stops every track; with an id, forgets them all and starts that one, else starts
    // every remembered track again. Gives getMusicChannel().
    Channel startMusic(const std::optional<std::string>& id = std::nullopt);
    // Stops the id's track, or every track; `clearTrack` also forgets it.
    void stopMusic(const std::optional<std::string>& id = std::nullopt, bool clearTrack = false);
    // Remembers the id as music and starts it unless it plays already; while music is
    // muted or the id has no sound it only remembers it.
    Channel startMusicTrack(const std::string& id);
    Channel getMusicChannel() const;
    Channel getMusicTrack(const std::string& id) const;
    bool isMusicPlaying() const;

    bool frameUnique() const { return frameUnique_; }
    void setFrameUnique(bool on);
    // Whether the id may play now: always while the filter is off, else once a frame.
    bool shouldPlaySound(const std::string& id);

    // 2 x xPos / stageWidth - 1, within -1..1.
    static double GetPan(double xPos, double stageWidth);

private:
    struct SoundEntry {
        std::vector<Sound> variants;
        double volume = 1;
        double pan = 0;
    };
    struct PendingPlay {
        int loops = 0;
        Callback callbackFunction;
        std::optional<SoundTransform> soundTransform;
    };
    struct MusicTrack {
        std::string id;
        Channel channel;
    };

    void onSoundLoaded(const std::string& key, const std::string& id, const std::string& url,
                       double volume, double pan, const Callback& callback);
    void runPendingPlay(const std::string& id);
    Channel playVariant(const std::string& id, const SoundEntry& entry, int loops,
                        const Callback& callbackFunction,
                        const std::optional<SoundTransform>& soundTransform);
    Channel startTrackChannel(const std::string& id, const SoundEntry& entry);
    void onTrackComplete(const std::string& id, const platform::AudioChannel* channel);
    MusicTrack* findTrack(const std::string& id);
    const MusicTrack* findTrack(const std::string& id) const;
    void clearFramePlays();
    static const Sound& PickVariant(const SoundEntry& entry);
    static void TraceMusic(const std::string& message);

    double globalVolume_ = 1;
    double musicVolume_ = 1;
    double sfxVolume_ = 1;
    std::unordered_map<std::string, SoundEntry> sounds_;
    // The urls whose sound each id holds: a file loaded again adds no second variant.
    std::unordered_map<std::string, std::set<std::string>> loadedUrls_;
    // In the order the ids were first remembered.
    std::vector<MusicTrack> music_;
    std::unordered_map<std::string, PendingPlay> pending_;
    bool frameUnique_ = false;
    std::unordered_set<std::string> playedThisFrame_;
    // Asset and channel callbacks that outlive the manager find it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tulvane
