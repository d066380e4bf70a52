/*
 * Filters assertions by severity and traces by channel, and sends what passes to the runtime's
 * diagnostics output. A failed assertion is dropped, printed, or passed to ErrorManager, depending
 * on two thresholds held by the singleton. Traces go through print, which checks the severity
 * level or a table of named switches. An optional on-screen text box mirrors messages given to
 * setDebugText.
 */
#include "framework/core/debug/Debug.h"

#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

Debug::Debug(Token token) : Singleton(token) {}

void Debug::Assert(bool condition, const std::string& message, int severity) {
    if (condition) return;
    Debug& debug = Get();
    // Tested before the halt level, so a severity under the ignore level is dropped even if the
    // halt level is lower still. With the defaults 50 and 75, a severity of 25 stops here, 50 is
    // printed and logged, and 75 is handled.
    if (severity < debug.level_) return;
    auto& diagnostics = platform::Runtime::diagnostics();
    // Leave out this frame: the stack starts below the assertion.
    const std::string report =
        "Assert Failed: " + message + diagnostics.stackText(1) + "\n<END STACK>\n";
    if (severity >= debug.haltLevel_) {
        // May throw GameError, in which case the code after the failed assertion does not run.
        // When it returns instead, the caller carries on and must cope with the failed condition.
        ErrorManager::Get().triggerError(report, true, true);
        return;
    }
    debug.print(severity, report);
    // Lower severities get this far only when the ignore level has been lowered; they are printed
    // but neither break nor reach the log callbacks.
    if (severity >= LEVEL_WARNING) {
        diagnostics.breakIntoDebugger();
        ErrorManager::Get().triggerError(report, true, false);
    }
}

void Debug::DTrace(const DebugChannel& channel, const std::string& message) {
    if (sDevMode || Config::IsLocal) Get().print(channel, message);
}

bool Debug::getEnabled(const DebugChannel& channel) const {
    switch (channel.kind()) {
        case DebugChannel::Kind::Severity:
            return channel.severity() >= level_;
        case DebugChannel::Kind::Always:
            return true;
        default: {
            // A channel that was never switched on or off counts as off.
            auto it = switches_.find(channel.name());
            return it != switches_.end() && it->second;
        }
    }
}

void Debug::setEnabled(const DebugChannel& channel, bool on) {
    if (channel.kind() == DebugChannel::Kind::Severity) {
        Assert(false,
               "Debug: Attempting to call setEnabled for a severity level, only Strings or "
               "classes are allowed",
               LEVEL_ERROR);
        // Reached when the assertion does not throw; a severity is governed by the level, not by a
        // switch.
        return;
    }
    switches_[channel.name()] = on;
}

std::string Debug::getPrefix(const DebugChannel& channel, const std::string& message) const {
    // A named channel given without a message is really a bare message: its text is printed on
    // "global". So print("hello") gives "[global] hello", while print("net", "up") gives "[net]
    // up" once "net" is on.
    if (channel.kind() == DebugChannel::Kind::Named)
        return message.empty() ? "global" : channel.name();
    return channel.name();
}

std::string Debug::getMessage(const DebugChannel& channel, const std::string& message) const {
    if (channel.kind() == DebugChannel::Kind::Named && message.empty()) return channel.name();
    return message;
}

void Debug::print(const DebugChannel& channel, const std::string& message) {
    auto& out = platform::Runtime::diagnostics();
    switch (channel.kind()) {
        case DebugChannel::Kind::Always:
            out.trace(message);
            return;
        case DebugChannel::Kind::Severity:
            if (channel.severity() >= level_) out.trace(message);
            return;
        default: {
            const std::string name = getPrefix(channel, message);
            // Looked up by prefix rather than by channel name, so a bare message depends on the
            // "global" switch, which starts on.
            auto it = switches_.find(name);
            if (it != switches_.end() && it->second) {
                out.trace("[" + name + "] " + getMessage(channel, message));
            }
        }
    }
}

void Debug::setupDebugText(platform::display::DisplayGroup& container) {
    auto box = std::make_shared<platform::display::DisplaySprite>();
    box->graphics().beginFill(0x000000, kDebugBoxAlpha);
    box->graphics().drawRect(0, 0, kDebugBoxWidth, kDebugBoxHeight);
    box->graphics().endFill();
    auto field = std::make_shared<platform::display::TextBox>();
    field->setWidth(kDebugTextWidth);
    field->setHeight(kDebugBoxHeight);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setSelectable(true);
    field->setMouseEnabled(false);
    field->setTextColor(0xFFFFFF);
    box->addChild(field);
    container.addChild(box);
    debugBox_ = std::move(box);
    debugTextField_ = std::move(field);
}

void Debug::setDebugText(const std::string& text, unsigned colour) {
    // Without setupDebugText there is no field, and the text is not traced either.
    if (!debugTextField_) return;
    print(true, text);
    // Keeps the low 24 bits, so 0xFF00FF00 becomes 0x00FF00.
    debugTextField_->setTextColor(colour & 0xFFFFFF);
    debugTextField_->setText(text);
}

}  // namespace tulvane
