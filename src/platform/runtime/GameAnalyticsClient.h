#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace tulvane::platform {

// The client of the game-analytics service: started with the service's keys, the
// build, the user and the session; events of the categories "user", "business",
// "error" and "design". Events that come before the start are kept (up to a bound,
// the oldest dropped first) and leave once it has started. Each event leaves as one
// JSON text: {"category", "build", "session_id", "user_id", "fields"}.
//
// Where events go is the sink's business; without one they are only counted in the
// trace. The keys never leave the client and never appear in a trace.
class GameAnalyticsClient {
public:
    using Sink = std::function<void(const std::string& eventJson)>;

    static constexpr std::size_t MAX_WAITING = 500;

    // Refuses (false) an empty key, build or user; a null session lets the client make
    // one. A second start is refused too.
    bool start(const std::string& gameKey, const std::string& secretKey, const std::string& build,
               const std::string& userId, const std::optional<std::string>& sessionId);
    bool started() const { return started_; }
    // The session id; empty before the start.
    const std::string& sessionId() const { return sessionId_; }
    void setDebug(bool on) { debug_ = on; }
    // Nothing leaves while set (events are dropped, not kept).
    void setNoSend(bool on) { noSend_ = on; }
    bool noSend() const { return noSend_; }
    // `fieldsJson` is a JSON object text.
    void newEvent(const std::string& category, const std::string& fieldsJson);

    void setSink(Sink sink) { sink_ = std::move(sink); }
    std::size_t waiting() const { return waiting_.size(); }

    // The client in use: a plain one unless one was installed.
    static GameAnalyticsClient& Current();
    static void Install(GameAnalyticsClient* client);

    static std::string QuoteJson(const std::string& text);

private:
    struct Event {
        std::string category;
        std::string fieldsJson;
    };
    void send(const Event& event);

    bool started_ = false;
    bool debug_ = false;
    bool noSend_ = false;
    std::string gameKey_;
    std::string secretKey_;
    std::string build_;
    std::string userId_;
    std::string sessionId_;
    std::deque<Event> waiting_;
    Sink sink_;
};

}  // namespace tulvane::platform
