#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gameserver/ActionBatch.h"
#include "gameserver/CallContext.h"
#include "gameserver/ClientLogBounds.h"
#include "gameserver/GatewayAnswer.h"
#include "gameserver/GatewayCall.h"

namespace tulvane::gameserver {

class ActionFaults;
class ServerStore;

// The four remote methods and the checks that every call passes first, in this order:
// the signature of argument 1 (202), the members a session block must carry (203), the
// maintenance switch (201), the version floor (209), and, for every method but
// "Comm.createMobileSession", the session: known and of the block's user (204), not
// superseded (206). "Comm.createMobileSession" asks instead for the user's sign-in
// credential (204 without it or with another than the one its first session bound).
// "Comm.processActions" also refuses a block whose `currentTimeStamp` is more than 300
// seconds from the server's clock (205), and a batch whose action ids do not all come
// after those of the batches applied in its session (200): a batch is applied once.
// "Comm.clientLog" is not refused for its session: its record is kept under the block's user,
// marked as sent without a live session, within the bounds for such records (the oldest beyond them
// are dropped). A refusal is the answer {error: {errorCode, errorText}}. The call's parameters are
// the signed block's `params`; a client-claimed `adminMode` grants nothing. Each call runs as one
// transaction of the store.
class GatewayService {
public:
    static constexpr const char* kCreateMobileSession = "Comm.createMobileSession";
    static constexpr const char* kProcessActions = "Comm.processActions";
    static constexpr const char* kCheckServerStatus = "Comm.checkServerStatus";
    static constexpr const char* kClientLog = "Comm.clientLog";

    using Clock = std::function<std::int64_t()>;

    GatewayService(ServerStore& store, ActionFaults& faults, std::string signingKey, Clock clock,
                   ClientLogBounds logsWithoutSession = {});

    // Whether the name is one of the four methods above.
    static bool IsMethod(std::string_view name);

    GatewayAnswer answer(const GatewayCall& call);
    ActionBatch& actions() { return mActions; }

private:
    using Method = Value (GatewayService::*)(const CallContext&);

    std::optional<Value> refusalOfBlock(const GatewayCall& call) const;
    std::optional<Value> refusalOfServer(const Value& block);
    std::optional<Value> refusalOfSession(const Value& block, const std::string& userId);

    Value createMobileSession(const CallContext& call);
    Value checkServerStatus(const CallContext& call);
    Value clientLog(const CallContext& call);
    Value processActions(const CallContext& call);

    static std::optional<std::string> UserIdOf(const Value& block);

    ServerStore& mStore;
    std::string mSigningKey;
    Clock mClock;
    ClientLogBounds mLogsWithoutSession;
    ActionBatch mActions;
    std::map<std::string, Method> mMethods;
};

}  // namespace tulvane::gameserver
