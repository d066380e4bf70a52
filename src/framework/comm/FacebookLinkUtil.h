#pragma once

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Linking the player's account with the social network and the stored sign-in
// choice. Here every operation does nothing; the device variant does the work.
class FacebookLinkUtil : public Singleton {
    TULVANE_SINGLETON(FacebookLinkUtil, Singleton)

public:
    explicit FacebookLinkUtil(Token token) : Singleton(token) {}
    static FacebookLinkUtil& Get() { return Singleton::Get<FacebookLinkUtil>(); }

    virtual void setPlatform(const std::string& platform) { (void)platform; }
    virtual void unsetPlatform() {}
    virtual void replaceFacebookData(const Callback& callback) { (void)callback; }
    virtual void checkFacebookData(const Value& userFields, const Callback& successCallback,
                                   const Callback& errorCallback) {
        (void)userFields;
        (void)successCallback;
        (void)errorCallback;
    }
};

}  // namespace tulvane
