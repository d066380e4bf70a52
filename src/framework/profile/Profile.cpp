#include "framework/profile/Profile.h"

namespace tulvane {

Profile& Profile::Get() {
    static Profile instance;
    return instance;
}

void Profile::start(const std::string&) {
    if (!enabled_) return;
}

void Profile::stop(const std::string&) {
    if (!enabled_) return;
}

void Profile::remove(const std::string&) {
    if (!enabled_) return;
}

}  // namespace tulvane
