#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Value.h"
#include "framework/core/state/State.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// A state machine keyed by label, each state with optional enter, update and exit
// functions. Labels are compared as texts, so the number 2 and the text "2" name the
// same state. A transition requested from an enter or exit function waits until the
// running transition is done; only the last such request is kept.
class SimpleStateManager {
public:
    explicit SimpleStateManager(bool alwaysTransition = false);
    virtual ~SimpleStateManager() = default;
    SimpleStateManager(const SimpleStateManager&) = delete;
    SimpleStateManager& operator=(const SimpleStateManager&) = delete;

    // Forgets every state, the current and the waiting label.
    void reset();

    // Adds the state, or replaces the one of the same label (the current one too: its
    // new functions are used from then on). The update function receives dt.
    void addState(const Value& label, Callback enterFunction = nullptr,
                  Callback updateFunction = nullptr, Callback exitFunction = nullptr);

    // The current label as text; unset before the first transition.
    Value state() const;
    // Requests a transition to the label.
    void setState(const Value& label);

    // Runs the current state's update function; a transition it requests runs at once.
    void update(double dt);

protected:
    struct Entry {
        Callback enter;
        Callback update;
        Callback exit;
        std::shared_ptr<State> object;
    };

    void putEntry(const Value& label, Entry entry);
    // The entry of the current state, or null.
    const Entry* currentEntry() const;

private:
    static std::string LabelText(const Value& label);
    const Entry* find(const std::string& label) const;
    void transition(const std::string& label);

    bool alwaysTransition_;
    bool inTransition_ = false;
    std::map<std::string, Entry, std::less<>> states_;
    std::optional<std::string> current_;
    std::optional<std::string> next_;
};

}  // namespace tulvane
