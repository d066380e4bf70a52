#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/debug/DebugChannel.h"
#include "platform/display/DisplayGroup.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/TextBox.h"

namespace tulvane {

// Assertions with a severity and traces on channels. Below the ignore level an
// assertion does nothing; from it the report is printed and logged; from the halt
// level it is logged and handled instead (see ErrorManager).
class Debug : public Singleton {
    TULVANE_SINGLETON(Debug, Singleton)

public:
    static constexpr int LEVEL_MESSAGE = 25;
    static constexpr int LEVEL_WARNING = 50;
    static constexpr int LEVEL_ERROR = 75;
    static constexpr int THRESHOLD_ALL = 0;
    static constexpr int THRESHOLD_SILENT = 100;

    explicit Debug(Token token);
    static Debug& Get() { return Singleton::Get<Debug>(); }

    static void Assert(bool condition, const std::string& message, int severity = LEVEL_ERROR);
    static void Error(const std::string& message, int severity = LEVEL_ERROR) {
        Assert(false, message, severity);
    }
    static void Warning(const std::string& message) { Assert(false, message, LEVEL_WARNING); }
    // Prints only in developer mode or in a local run.
    static void DTrace(const DebugChannel& channel, const std::string& message = std::string());

    static void SetDevMode(bool on) { sDevMode = on; }
    static bool DevMode() { return sDevMode; }

    bool getEnabled(const DebugChannel& channel) const;
    void setEnabled(const DebugChannel& channel, bool on = true);
    int level() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int haltLevel() const { return haltLevel_; }
    void setHaltLevel(int level) { haltLevel_ = level; }

    void print(const DebugChannel& channel, const std::string& message = std::string());
    std::string getMessage(const DebugChannel& channel,
                           const std::string& message = std::string()) const;
    std::string getPrefix(const DebugChannel& channel,
                          const std::string& message = std::string()) const;

    // The debug text overlay, added to a container of the runtime's own display list:
    // a half-transparent 760 x 100 black box with a selectable text 750 wide that
    // ignores the mouse. Nothing shows it by default.
    static constexpr double kDebugBoxWidth = 760;
    static constexpr double kDebugBoxHeight = 100;
    static constexpr double kDebugBoxAlpha = 0.5;
    static constexpr double kDebugTextWidth = 750;
    void setupDebugText(platform::display::DisplayGroup& container);
    // Printed on channel true and shown in the colour (0xRRGGBB), once set up.
    void setDebugText(const std::string& text, unsigned colour = 0xFFFFFF);
    const std::shared_ptr<platform::display::DisplaySprite>& debugBox() const { return debugBox_; }
    const std::shared_ptr<platform::display::TextBox>& debugTextField() const {
        return debugTextField_;
    }

    // Test isolation for the static developer flag.
    static void ResetForTests() { sDevMode = false; }

private:
    static inline bool sDevMode = false;

    int level_ = LEVEL_WARNING;
    int haltLevel_ = LEVEL_ERROR;
    std::map<std::string, bool, std::less<>> switches_{{"global", true}};
    std::shared_ptr<platform::display::DisplaySprite> debugBox_;
    std::shared_ptr<platform::display::TextBox> debugTextField_;
};

}  // namespace tulvane
