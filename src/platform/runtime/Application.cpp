/*
 * Supplies the desktop application's facts: capability texts built once in the constructor, and
 * two random texts, an identifier and a secret, that persist between runs. Both random texts take
 * the same path: the cached member, then a file in the storage folder, then fresh random bytes
 * saved for the next run. A failed save is traced and the fresh text returned all the same. The
 * storage directory has to be set before either is first asked for, because a cached text is not
 * looked up again.
 */
#include "platform/runtime/Application.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/runtime/HexText.h"
#include "platform/runtime/RandomSource.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

constexpr std::size_t kInstallIdBytes = 16;
constexpr std::size_t kCredentialBytes = 32;

// Returns false in every case, so that a failing step can fill in the error and leave in one
// statement.
bool Failed(const std::string& path, int code, std::string& error) {
    error = path + ": " + std::error_code(code, std::generic_category()).message();
    return false;
}

// The saved random text of `bytes` random bytes, or empty when there is none (or it is
// not one of ours).
std::string ReadRandomText(const std::filesystem::path& file, std::size_t bytes) {
    std::ifstream in(file);
    std::string text;
    // Two characters stand for each byte: 16 bytes need exactly 32 characters, 32 bytes need 64. A
    // text of another length counts as absent, and the caller then replaces the file.
    if (!(in >> text) || text.size() != 2 * bytes) return {};
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    }
    return text;
}

bool SaveOwnerOnly(const std::filesystem::path& file, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = file.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Written aside and renamed, so a cut write never leaves half a text behind; only
    // the owner may read it, as the guest account hangs on it.
    const std::string temp = file.string() + ".tmp";
    ::unlink(temp.c_str());
    // O_EXCL refuses an existing file, hence the unlink of a leftover just before. Creating the
    // file anew also matters for the mode, which open applies only to a file it creates.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Failed(temp, errno, error);
    // A short write sets no errno. Cleared here, it stays 0 in that case and the code below
    // becomes EIO instead of some older, unrelated error.
    errno = 0;
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        ::fsync(fd) == 0;
    int code = written ? 0 : (errno != 0 ? errno : EIO);
    // A failed close counts as a failed save too, but an earlier error is kept as the first cause.
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        return Failed(temp, code, error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        // Taken before the unlink, which may overwrite errno.
        const int renameError = errno;
        ::unlink(temp.c_str());
        return Failed(file.string(), renameError, error);
    }
    return true;
}

}  // namespace

DesktopApplication::DesktopApplication(DeviceProfile profile)
    : profile_(profile), caps_(CapabilitiesFor(profile)) {}

std::string DesktopApplication::version() const {
    return TULVANE_VERSION;
}

void DesktopApplication::setKeepAwake(bool on) {
    Application::setKeepAwake(on);
    if (keepAwakeHook) keepAwakeHook(on);
}

std::string DesktopApplication::deviceIdentifier() {
    // Unsaved, the next run makes another id, and with it another guest account.
    if (deviceId_.empty()) deviceId_ = keptRandomText("install-id", kInstallIdBytes, "Install id");
    return deviceId_;
}

std::string DesktopApplication::signInCredential() {
    // Unsaved, the next run cannot sign in to the account of a saved id.
    if (credential_.empty())
        credential_ = keptRandomText("install-credential", kCredentialBytes, "Install credential");
    return credential_;
}

std::string DesktopApplication::keptRandomText(const char* name, std::size_t bytes,
                                               const char* what) const {
    // With no storage directory set, the file lies in the current working directory.
    const std::filesystem::path file =
        std::filesystem::path(storageDirectory().empty() ? "." : storageDirectory()) / name;
    std::string text = ReadRandomText(file, bytes);
    if (!text.empty()) return text;
    std::vector<unsigned char> random(bytes);
    SecureRandom::Fill(random.data(), random.size());
    text = HexText::Of(random.data(), random.size());
    std::string error;
    if (!SaveOwnerOnly(file, text, error))
        Runtime::diagnostics().trace(std::string(what) +
                                     " not saved, kept for this run only: " + error);
    return text;
}

Capabilities DesktopApplication::CapabilitiesFor(DeviceProfile profile) {
    utsname info{};
    // These stand when uname fails; the os text is then "Linux unknown", without a double space
    // for the empty release.
    std::string system = "Linux", release, machine = "unknown";
    if (uname(&info) == 0) {
        system = info.sysname;
        release = info.release;
        machine = info.machine;
    }
    Capabilities caps;
    caps.os = system + (release.empty() ? "" : " " + release) + " " + machine;
    // The simulator's text has to hold kRuntimeVendor, as that is what marks a simulator; on Linux
    // it reads "Tulvane Runtime Linux".
    caps.manufacturer = profile == DeviceProfile::Simulator
                            ? std::string(kRuntimeVendor) + " " + system
                            : system + " " + machine;
    caps.playerType = "Desktop";
    return caps;
}

}  // namespace tulvane::platform
