#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Signal.h"

namespace tulvane::platform {

// The runtime's capability texts.
struct Capabilities {
    std::string os;            // operating system, e.g. "Linux 6.1.0 x86_64"
    std::string manufacturer;  // e.g. "Linux x86_64", or the runtime's own in a simulator
    std::string playerType;    // "Desktop"
};

// How the program presents itself: as a phone ("device"), or as the runtime's own
// simulator of one ("simulator").
enum class DeviceProfile { Device, Simulator };

// The application's life cycle and facts: activate / deactivate / suspend events,
// keep-awake, the descriptor's name and version and the capability texts.
class Application {
public:
    // The runtime's own name; a manufacturer text holding it marks a simulator.
    static constexpr const char* kRuntimeVendor = "Tulvane Runtime";

    virtual ~Application() = default;
    virtual Capabilities capabilities() const = 0;
    virtual std::string name() const { return "Tulvane"; }
    virtual std::string version() const = 0;
    virtual void setKeepAwake(bool on) { keepAwake_ = on; }
    bool keepAwake() const { return keepAwake_; }
    virtual void setAudioPlaybackMode(const std::string& mode) { audioMode_ = mode; }
    const std::string& audioPlaybackMode() const { return audioMode_; }

    // The application's own folders: where it may write, and what it shipped with.
    const std::string& storageDirectory() const { return storageDir_; }
    const std::string& bundleDirectory() const { return bundleDir_; }
    void setStorageDirectory(std::string dir) { storageDir_ = std::move(dir); }
    void setBundleDirectory(std::string dir) { bundleDir_ = std::move(dir); }

    // A stable identifier of this installation; never empty.
    virtual std::string deviceIdentifier() = 0;
    // A random secret of this installation that proves to the game server that the
    // guest account derived from the identifier is its own; never empty, never shown.
    virtual std::string signInCredential() = 0;

    Signal<> activated;
    Signal<> deactivated;
    Signal<> suspended;

private:
    std::string storageDir_;
    std::string bundleDir_;
    bool keepAwake_ = false;
    std::string audioMode_ = "media";
};

// Linux: texts of this runtime, by profile.
class DesktopApplication final : public Application {
public:
    explicit DesktopApplication(DeviceProfile profile = DeviceProfile::Device);
    Capabilities capabilities() const override { return caps_; }
    std::string version() const override;
    void setKeepAwake(bool on) override;
    DeviceProfile profile() const { return profile_; }
    // A random id kept in the storage folder ("install-id"), made on first use; when
    // it cannot be saved, traced and kept for this run only.
    std::string deviceIdentifier() override;
    // The same for a secret from the system's random source, kept beside the id
    // ("install-credential"); the trace never holds the secret.
    std::string signInCredential() override;

    // The host switches the screen saver through this.
    std::function<void(bool)> keepAwakeHook;

    static Capabilities CapabilitiesFor(DeviceProfile profile);

private:
    // The text of `bytes` random bytes kept in the storage folder under the name, made
    // and saved when none is there.
    std::string keptRandomText(const char* name, std::size_t bytes, const char* what) const;

    DeviceProfile profile_;
    Capabilities caps_;
    std::string deviceId_;
    std::string credential_;
};

}  // namespace tulvane::platform
