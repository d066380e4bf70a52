#pragma once

#include "platform/runtime/Signal.h"

namespace tulvane::platform {

// One play of a sound. It can be stopped and has a volume (0 silent to 1 full) and a
// pan (-1 left to 1 right); values outside are clamped, and NaN reads as 0. When the
// sound has played to its end by itself, `completed` fires once, on the main thread;
// a stop never fires it, even when the end was already on its way.
class AudioChannel {
public:
    virtual ~AudioChannel() = default;
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    double volume() const { return volume_; }
    double pan() const { return pan_; }
    // Until it ends or is stopped.
    bool playing() const { return playing_; }

    void setVolume(double volume);
    void setPan(double pan);
    // Ends the play at once; does nothing once it has ended.
    void stop();

    Signal<> completed;

    static double ClampVolume(double volume);
    static double ClampPan(double pan);

protected:
    AudioChannel(double volume, double pan);

    // The device's report of a natural end, on the main thread: fires `completed`
    // unless the play has already been stopped.
    void finish();

private:
    // What the device does when the play changes; called only while playing.
    virtual void applyVolume() = 0;
    virtual void applyPan() = 0;
    virtual void halt() = 0;

    double volume_;
    double pan_;
    bool playing_ = true;
};

}  // namespace tulvane::platform
