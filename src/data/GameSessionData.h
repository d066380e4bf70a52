#pragma once

#include <string>

#include "framework/core/SessionData.h"

namespace tulvane {

// The game's session data: its web pages, image hosts and two switches.
class GameSessionData : public SessionData {
    TULVANE_SINGLETON(GameSessionData, SessionData)

public:
    explicit GameSessionData(Token token) : SessionData(token) {}
    static GameSessionData& Get() { return Singleton::GetIfExists<GameSessionData>(); }

    void setLazyInfo(const Value& info) override { SessionData::setLazyInfo(info); }

    // Image urls go through the image proxy only in a browser that talks to a server.
    bool shouldUseEchoImage() const;
    std::string supportTicketWebPage() const { return text("supportTicketWebPage"); }
    std::string supportWebPage() const { return text("supportWebPage"); }
    std::string termsWebPage() const { return text("termsWebPage"); }
    std::string conductWebPage() const { return text("conductWebPage"); }
    std::string privacyWebPage() const { return text("privacyWebPage"); }
    std::string imageOriginalUrl() const { return text("imageOriginalUrl"); }
    std::string imageCdnUrl() const { return text("imageCdnUrl"); }
    // On when absent.
    bool useLiveData() const;
};

}  // namespace tulvane
