#pragma once

#include <string>

namespace tulvane {

// The developer overlay's measuring hooks. The frame loop brackets every callback
// with start and stop; nothing switches the overlay on, so the hooks return at once.
class Profile {
public:
    static Profile& Get();

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    std::string getID() const { return "No ID, use stopID"; }
    void start(const std::string& id = std::string());
    void stop(const std::string& id);
    void remove(const std::string& id);

private:
    Profile() = default;
    bool enabled_ = false;
};

}  // namespace tulvane
