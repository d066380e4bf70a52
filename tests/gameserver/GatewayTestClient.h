#pragma once

#include <string>

#include "framework/core/datatypes/Value.h"

namespace tulvane::testing {

// Speaks the gateway's wire profile to a server on 127.0.0.1, written from the codec,
// the value conversion and the client's signing helpers alone: a session block in the
// client's member order with `params` last, the parameters again, the signature.
class GatewayTestClient {
public:
    struct Reply {
        bool answered = false;  // false: the connection ended without an answer
        int status = 0;
        std::string body;
    };
    struct Answer {
        std::string target;  // "/<n>/onResult" or "/<n>/onStatus"
        std::string responseUri;
        Value body;
    };

    GatewayTestClient(int port, std::string path) : mPort(port), mPath(std::move(path)) {}

    // A block as the client builds it, with the user's own sign-in credential; the
    // session code is the placeholder "empty" until a session exists.
    static Value Block(const std::string& userId, const std::string& sessionCode = "empty",
                       Value params = Value::Null());
    // The credential that the blocks of the user carry.
    static std::string Credential(const std::string& userId);
    // The request bytes of a call; the signature of argument 1 unless one is given.
    std::string request(const std::string& method, const Value& block, const Value& second,
                        const Value& signature);
    std::string request(const std::string& method, const Value& block);

    Reply post(const std::string& body, const std::string& contentType = "application/x-amf");
    // Posts the call and decodes its answer (the test fails when there is none).
    Answer call(const std::string& method, const Value& block);
    static Answer Decode(const std::string& bytes);

    // A new session of the user: its session code.
    std::string openSession(const std::string& userId);

private:
    int mPort;
    std::string mPath;
    int mNextCall = 0;
};

}  // namespace tulvane::testing
