/*
 * Turns analytics events into JSON texts and hands them to the sink. Before a successful start
 * events collect in a bounded queue; start stores the identity fields first and then empties that
 * queue through the same send that later events use directly. Queued events therefore carry the
 * build, user and session given at the start, not anything known when they were made.
 */
#include "platform/runtime/GameAnalyticsClient.h"

#include <cstdio>

#include "platform/runtime/HexText.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

GameAnalyticsClient*& Installed() {
    static GameAnalyticsClient* installed = nullptr;
    return installed;
}

std::string NewSessionId() {
    unsigned char bytes[16];
    SecureRandom::Fill(bytes, sizeof bytes);
    return HexText::Of(bytes, sizeof bytes);
}

}  // namespace

GameAnalyticsClient& GameAnalyticsClient::Current() {
    static GameAnalyticsClient plain;
    return Installed() ? *Installed() : plain;
}

void GameAnalyticsClient::Install(GameAnalyticsClient* client) {
    // Only the pointer is kept, so the client must outlive its use here; null brings the plain one
    // back.
    Installed() = client;
}

bool GameAnalyticsClient::start(const std::string& gameKey, const std::string& secretKey,
                                const std::string& build, const std::string& userId,
                                const std::optional<std::string>& sessionId) {
    if (started_ || gameKey.empty() || secretKey.empty() || build.empty() || userId.empty()) {
        Runtime::diagnostics().trace(
            "Game analytics not started: a key, the build or the user "
            "is missing, or it runs already");
        return false;
    }
    gameKey_ = gameKey;
    secretKey_ = secretKey;
    build_ = build;
    userId_ = userId;
    // An empty session id is treated like a missing one.
    sessionId_ = sessionId && !sessionId->empty() ? *sessionId : NewSessionId();
    started_ = true;
    if (debug_) Runtime::diagnostics().trace("Game analytics started for build " + build_);
    // Oldest first. With started_ already true, an event made by the sink meanwhile is sent at
    // once and does not join this queue.
    while (!waiting_.empty()) {
        const Event event = std::move(waiting_.front());
        waiting_.pop_front();
        send(event);
    }
    return true;
}

void GameAnalyticsClient::newEvent(const std::string& category, const std::string& fieldsJson) {
    Event event{category, fieldsJson.empty() ? "{}" : fieldsJson};
    if (started_) {
        send(event);
        return;
    }
    // With 500 waiting, the next event pushes out the first.
    if (waiting_.size() >= MAX_WAITING) waiting_.pop_front();
    waiting_.push_back(std::move(event));
}

void GameAnalyticsClient::send(const Event& event) {
    // This also drops the queued events if the switch is still on at the start.
    if (noSend_) return;
    const std::string json =
        "{\"category\":" + QuoteJson(event.category) + ",\"build\":" + QuoteJson(build_) +
        ",\"session_id\":" + QuoteJson(sessionId_) + ",\"user_id\":" + QuoteJson(userId_) +
        ",\"fields\":" + event.fieldsJson + "}";
    if (debug_) Runtime::diagnostics().trace("Game analytics event: " + event.category);
    if (sink_) sink_(json);
}

std::string GameAnalyticsClient::QuoteJson(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace tulvane::platform
