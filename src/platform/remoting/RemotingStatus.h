#pragma once

#include <string>

namespace tulvane::platform::remoting {

// A status event of a remoting connection. Level "error" marks a failure and `code`
// says which: kCallFailed when a call got no answer at all (nothing listening, a
// timeout, a cut connection, an HTTP status other than 200), kBadReply when an answer
// came that is not a remoting reply to that call. `details` names the gateway url,
// `description` the reason in words; neither carries anything of the call itself.
struct RemotingStatus {
    static inline const std::string kLevelError = "error";
    static inline const std::string kCallFailed = "Call.Failed";
    static inline const std::string kBadReply = "Call.BadReply";

    std::string level;
    std::string code;
    std::string description;
    std::string details;

    bool reportsFailedCall() const { return level == kLevelError && code == kCallFailed; }
};

}  // namespace tulvane::platform::remoting
