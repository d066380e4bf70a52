#include "gameserver/GatewayService.h"

#include <cmath>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CommUtil.h"
#include "gameserver/CallSignature.h"
#include "gameserver/ErrorAnswer.h"
#include "gameserver/ServerStore.h"
#include "gameserver/SessionCode.h"
#include "gameserver/SignInCredential.h"
#include "gameserver/StorageActions.h"

namespace tulvane::gameserver {

namespace {

constexpr std::size_t kArgumentCount = 3;
// How far a batch's session clock may be from the server's. The client's clock is the
// server's last time stamp carried on by its run timer, so it is behind by no more than
// a second and the time on the way; a block far outside was made long ago, or not by a
// client.
constexpr double kClockWindowSeconds = 300;
constexpr std::size_t kMaxUserIdBytes = 128;

bool IsNonEmptyText(const Value& v) {
    return v.isText() && !v.asText().empty();
}

// A version text or number; anything that is not a number counts as 0.
double VersionOf(const Value& v) {
    const double n = Lang::ToNumber(v);
    return std::isnan(n) ? 0 : n;
}

std::string TextOf(const Value& v) {
    return v.isNone() ? std::string() : Lang::ToText(v);
}

// At most `bytes` of the text, cut where a character begins (the text is UTF-8).
std::string Cut(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// The short members of a log record: a version, a platform name or code.
constexpr std::size_t kMaxLogLabelBytes = 64;

}  // namespace

GatewayService::GatewayService(ServerStore& store, ActionFaults& faults, std::string signingKey,
                               Clock clock, ClientLogBounds logsWithoutSession)
    : mStore(store),
      mSigningKey(std::move(signingKey)),
      mClock(std::move(clock)),
      mLogsWithoutSession(logsWithoutSession),
      mActions(faults) {
    StorageActions::AddTo(mActions);
    mMethods = {{kCreateMobileSession, &GatewayService::createMobileSession},
                {kCheckServerStatus, &GatewayService::checkServerStatus},
                {kClientLog, &GatewayService::clientLog},
                {kProcessActions, &GatewayService::processActions}};
}

bool GatewayService::IsMethod(std::string_view name) {
    for (const char* method :
         {kCreateMobileSession, kProcessActions, kCheckServerStatus, kClientLog}) {
        if (name == method) return true;
    }
    return false;
}

GatewayAnswer GatewayService::answer(const GatewayCall& call) {
    const auto method = mMethods.find(call.method);
    if (method == mMethods.end()) {
        return GatewayAnswer::Fault("Gateway.UnknownMethod", "no such method");
    }
    if (call.arguments.size() != kArgumentCount) {
        return GatewayAnswer::Fault("Gateway.BadCall", "a call carries three arguments");
    }
    if (auto refused = refusalOfBlock(call)) return GatewayAnswer::Result(std::move(*refused));

    const Value& block = call.arguments[0];
    const std::string userId = *UserIdOf(block);
    Value result;
    mStore.transaction([&] {
        if (auto refused = refusalOfServer(block)) {
            result = std::move(*refused);
            return;
        }
        bool liveSession = true;
        if (call.method != kCreateMobileSession) {
            if (auto refused = refusalOfSession(block, userId)) {
                // The reports most worth keeping come without a live session: those of
                // a boot that failed before it had one, and those sent after a 206.
                if (call.method != kClientLog) {
                    result = std::move(*refused);
                    return;
                }
                liveSession = false;
            }
        }
        const CallContext context{mStore, block, block["params"], userId, mClock(), liveSession};
        result = (this->*(method->second))(context);
    });
    return GatewayAnswer::Result(std::move(result));
}

std::optional<Value> GatewayService::refusalOfBlock(const GatewayCall& call) const {
    const Value& block = call.arguments[0];
    const Value& signature = call.arguments[2];
    if (!signature.isText() || !CallSignature::Matches(mSigningKey, block, signature.asText())) {
        return ErrorAnswer::Of(CommUtil::ERROR_INVALID_COMM_HASH, "invalid signature");
    }
    const bool complete = block.isBag() && UserIdOf(block) && IsNonEmptyText(block["platform"]) &&
                          IsNonEmptyText(block["sessionCode"]) &&
                          block["currentTimeStamp"].isNumber() && block["device"].isBag() &&
                          block.has("params");
    if (!complete) {
        return ErrorAnswer::Of(CommUtil::ERROR_INCOMPLETE_SESSION_DATA, "incomplete session data");
    }
    return std::nullopt;
}

std::optional<Value> GatewayService::refusalOfServer(const Value& block) {
    if (mStore.maintenance()) {
        return ErrorAnswer::Of(CommUtil::ERROR_GAME_DOWN, "the game is down for maintenance");
    }
    const VersionFloor floor = mStore.versionFloor();
    const bool tooOld = VersionOf(block["forceVersion"]) < floor.forceVersion ||
                        (block.has("forceMobileVersion") &&
                         VersionOf(block["forceMobileVersion"]) < floor.forceMobileVersion);
    if (tooOld) {
        return ErrorAnswer::Of(CommUtil::ERROR_INCORRECT_FORCE_VERSION, "this version is too old");
    }
    return std::nullopt;
}

std::optional<Value> GatewayService::refusalOfSession(const Value& block,
                                                      const std::string& userId) {
    const auto session = mStore.session(SessionCode::Digest(block["sessionCode"].asText()));
    // A session code only ever speaks for the user it was made for.
    if (!session || session->userId != userId) {
        return ErrorAnswer::Of(CommUtil::ERROR_INVALID_SESSION_HASH, "unknown session");
    }
    if (session->superseded) {
        return ErrorAnswer::Of(CommUtil::ERROR_SESSION_OUT_OF_DATE,
                               "a newer session of this user exists");
    }
    return std::nullopt;
}

Value GatewayService::createMobileSession(const CallContext& call) {
    const Value& credential = call.block["sessionHMAC"];
    if (!SignInCredential::IsWellFormed(credential)) {
        return ErrorAnswer::Of(CommUtil::ERROR_INVALID_SESSION_HASH, "no sign-in credential");
    }
    if (!mStore.hasUser(call.userId)) mStore.addUser(call.userId, call.now);
    // The first session binds the credential (so does the first one of a user kept from
    // before credentials); every later one must bring it.
    const auto bound = mStore.credentialDigest(call.userId);
    if (!bound) {
        mStore.bindCredential(call.userId, SignInCredential::Digest(credential.asText()));
    } else if (!SignInCredential::Matches(*bound, credential.asText())) {
        return ErrorAnswer::Of(CommUtil::ERROR_INVALID_SESSION_HASH,
                               "the sign-in credential does not match");
    }
    const bool newUser = !mStore.hasRecord(call.userId, "user");
    mStore.supersedeSessionsOf(call.userId);
    const std::string code = SessionCode::New();
    mStore.addSession(SessionCode::Digest(code), call.userId, call.now);
    // A null `sessionHMAC` takes the credential out of the client's later blocks.
    return Value::BagOf({{"session", Value::BagOf({{"sessionCode", code},
                                                   {"timestamp", call.now},
                                                   {"new_user", newUser ? "1" : "0"},
                                                   {"sessionHMAC", Value::Null()}})}});
}

Value GatewayService::checkServerStatus(const CallContext&) {
    return Value::Null();
}

Value GatewayService::clientLog(const CallContext& call) {
    const Value& record = call.params;
    if (!record.isBag()) {
        return ErrorAnswer::Of(CommUtil::ERROR_INCOMPLETE_SESSION_DATA, "no log record");
    }
    StoredClientLog log{call.userId,
                        call.now,
                        TextOf(record["logString"]),
                        Lang::ToBoolean(record["isError"]),
                        TextOf(record["appVersion"]),
                        TextOf(record["platform"]),
                        TextOf(record["userPlatform"]),
                        !call.liveSession};
    if (call.liveSession) {
        mStore.addClientLog(log);
        return Value::Null();
    }
    // Anyone can send these under any name, so they may not fill the database.
    log.logString = Cut(std::move(log.logString), mLogsWithoutSession.textBytes);
    for (std::string* label : {&log.appVersion, &log.platform, &log.userPlatform})
        *label = Cut(std::move(*label), kMaxLogLabelBytes);
    mStore.addClientLog(log);
    mStore.trimClientLogsWithoutSession(mLogsWithoutSession.rows, mLogsWithoutSession.bytes);
    return Value::Null();
}

Value GatewayService::processActions(const CallContext& call) {
    if (!call.params.isBag()) {
        return ErrorAnswer::Of(CommUtil::ERROR_INCOMPLETE_SESSION_DATA, "the batch is not a map");
    }
    const double clock = call.block["currentTimeStamp"].asNumber();
    if (!(std::fabs(clock - static_cast<double>(call.now)) <= kClockWindowSeconds)) {
        return ErrorAnswer::Of(CommUtil::ERROR_TIME_STAMP_OUT_OF_SYNC,
                               "the session clock is out of step with the server's");
    }
    // The client numbers its actions on across the batches of a session and sends one
    // batch at a time, so a batch whose ids do not all come after those applied is a
    // copy of one the server has seen, or older than one it applied.
    const std::string session = SessionCode::Digest(call.block["sessionCode"].asText());
    const auto ids = ActionBatch::IdsOf(call.params);
    if (ids && ids->lowest <= mStore.session(session)->lastActionId) {
        return ErrorAnswer::Of(CommUtil::ERROR_USER_NOT_ALLOWED,
                               "this batch, or a later one, was applied already");
    }
    Value answer = mActions.answer(call, call.params);
    // What came before a failed action is kept, so the batch counts as applied.
    if (ids && ErrorAnswer::CodeOf(answer) == 0) mStore.setLastActionId(session, ids->highest);
    return answer;
}

std::optional<std::string> GatewayService::UserIdOf(const Value& block) {
    const Value& id = block["userId"];
    if (id.isNumber() && std::isfinite(id.asNumber())) return Lang::NumberToText(id.asNumber());
    if (IsNonEmptyText(id) && id.asText().size() <= kMaxUserIdBytes) return id.asText();
    return std::nullopt;
}

}  // namespace tulvane::gameserver
