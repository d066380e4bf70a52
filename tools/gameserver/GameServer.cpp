/*
 * Puts the server's parts together and forwards to them. The constructor builds the store, the
 * fault objects, the service with its action handlers and the HTTP front, and nothing listens
 * until start(). From then on calls go from the HTTP front to the service, while the hooks here
 * work directly on the same store and fault objects. Hooks that may create a user do all their
 * writes in one transaction, stamped by the server's clock.
 */
#include "gameserver/GameServer.h"

#include <stdexcept>

#include "gameserver/ActionFaults.h"
#include "gameserver/Catalogue.h"
#include "gameserver/CatalogueActions.h"
#include "gameserver/GatewayHttp.h"
#include "gameserver/GatewayService.h"
#include "gameserver/ReplyFaults.h"
#include "gameserver/RewardActions.h"
#include "gameserver/ServerStore.h"
#include "gameserver/SessionCode.h"
#include "gameserver/SocialActions.h"
#include "gameserver/SocialSignInActions.h"

namespace tulvane::gameserver {

namespace {

std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

GatewayHttp::Settings GatewaySettings(const GameServer::Options& options) {
    GatewayHttp::Settings settings;
    settings.gatewayPath = options.gatewayPath;
    settings.maxRequestBytes = options.maxRequestBytes;
    settings.contentFolder = options.content;
    return settings;
}

}  // namespace

GameServer::GameServer(Options options) : mOptions(std::move(options)) {
    // Checked first, so an empty key throws before the store or any other part is made.
    if (mOptions.signingKey.empty()) throw std::invalid_argument("game server: no signing key");
    // Has to precede the making of the service, which is handed this clock; the storing hooks
    // below also call it without a check.
    if (!mOptions.clock) mOptions.clock = SystemSeconds;
    mStore = std::make_unique<ServerStore>(mOptions.database);
    mFaults = std::make_unique<ReplyFaults>();
    mActionFaults = std::make_unique<ActionFaults>();
    // The service, and later the HTTP front, are handed parts made above. Members are destroyed in
    // reverse order of declaration, so keeping mStore first and mHttp last in the header lets
    // those parts outlive their users.
    mService = std::make_unique<GatewayService>(*mStore, *mActionFaults, mOptions.signingKey,
                                                mOptions.clock, mOptions.logsWithoutSession);
    auto catalogue = std::make_shared<const Catalogue>(
        mOptions.catalogue.empty() ? Catalogue()
                                   : Catalogue::FromFolder(mOptions.catalogue, mOptions.log));
    // Both action sets share one catalogue: the pointer is copied here and moved away in the next
    // statement, so it must not be used after that.
    CatalogueActions::AddTo(mService->actions(), catalogue);
    RewardActions::AddTo(mService->actions(), std::move(catalogue));
    SocialActions::AddTo(mService->actions(), mOptions.signingKey);
    SocialSignInActions::AddTo(mService->actions(), mOptions.signingKey);
    mHttp =
        std::make_unique<GatewayHttp>(*mService, *mFaults, GatewaySettings(mOptions), mOptions.log);
}

GameServer::~GameServer() {
    stop();
}

int GameServer::start(int port) {
    return mHttp->start(port);
}

void GameServer::stop() {
    // GatewayHttp ends the held replies before it joins its thread, so a long delay does not block
    // this. Without a running server it returns at once, which lets the destructor call it after
    // an explicit stop().
    mHttp->stop();
}

int GameServer::port() const {
    return mHttp->port();
}

std::string GameServer::gatewayUrl() const {
    // The port is asked for at each call; after start(0) it is the one the system picked, so fetch
    // the url once start() has returned.
    return "http://127.0.0.1:" + std::to_string(port()) + mOptions.gatewayPath;
}

std::string GameServer::contentUrl() const {
    if (mOptions.content.empty()) return "";
    return "http://127.0.0.1:" + std::to_string(port()) + GatewayHttp::CONTENT_PATH;
}

std::string GameServer::storeImageUrl() const {
    if (mOptions.content.empty()) return "";
    return "http://127.0.0.1:" + std::to_string(port()) + GatewayHttp::STORE_IMAGE_PATH;
}

void GameServer::setMaintenance(bool on) {
    mStore->setMaintenance(on);
}

void GameServer::setVersionFloor(const VersionFloor& floor) {
    mStore->setVersionFloor(floor);
}

bool GameServer::kickSession(const std::string& sessionCode) {
    // The store looks sessions up by the digest of their code, so the code is hashed first.
    return mStore->supersedeSession(SessionCode::Digest(sessionCode));
}

void GameServer::addReplyFault(const std::string& method, ReplyFault fault) {
    mFaults->add(method, fault);
}

void GameServer::clearReplyFaults() {
    mFaults->clear();
}

bool GameServer::waitForHeldReplies(std::size_t count, std::chrono::milliseconds timeout) {
    return mFaults->waitForHeld(count, timeout);
}

void GameServer::releaseHeldReplies() {
    mFaults->release();
}

void GameServer::addActionFault(const std::string& type, ActionFault fault) {
    mActionFaults->add(type, std::move(fault));
}

void GameServer::failNextBatch(int errorCode, std::string errorText) {
    mActionFaults->failNextBatch({errorCode, std::move(errorText)});
}

void GameServer::clearActionFaults() {
    mActionFaults->clear();
}

Value GameServer::storedRecord(const std::string& userId, const std::string& key) const {
    return mStore->record(userId, key);
}

Value GameServer::storedFields(const std::string& userId, const std::string& key) const {
    return mStore->fields(userId, key);
}

void GameServer::storeRecord(const std::string& userId, const std::string& key, const Value& data) {
    mStore->transaction([&] {
        // One reading of the clock gives a new user and the record the same time.
        const std::int64_t now = mOptions.clock();
        if (!mStore->hasUser(userId)) mStore->addUser(userId, now);
        mStore->putRecord(userId, key, data, now);
    });
}

void GameServer::storeField(const std::string& userId, const std::string& key,
                            const std::string& fieldKey, const Value& data) {
    mStore->transaction([&] {
        const std::int64_t now = mOptions.clock();
        if (!mStore->hasUser(userId)) mStore->addUser(userId, now);
        mStore->putField(userId, key, fieldKey, data, now);
    });
}

void GameServer::addFriends(const std::string& a, const std::string& b) {
    mStore->transaction([&] {
        const std::int64_t now = mOptions.clock();
        // If both ids are the same unknown one, the first round adds the user and the second finds
        // it, so it is added once.
        for (const std::string& id : {a, b})
            if (!mStore->hasUser(id)) mStore->addUser(id, now);
        SocialActions::AddFriends(*mStore, a, b, now);
    });
}

std::string GameServer::addPendingBuy(const std::string& userId, const Value& pendingBuy) {
    // Declared outside the lambda, which sets it, so that it can be returned after the
    // transaction.
    std::string id;
    mStore->transaction([&] {
        const std::int64_t now = mOptions.clock();
        if (!mStore->hasUser(userId)) mStore->addUser(userId, now);
        id = SocialActions::AddPendingBuy(*mStore, userId, pendingBuy, now);
    });
    return id;
}

std::vector<StoredUser> GameServer::users() const {
    return mStore->users();
}

std::vector<StoredSession> GameServer::sessions() const {
    return mStore->sessions();
}

std::vector<StoredClientLog> GameServer::clientLogs() const {
    return mStore->clientLogs();
}

}  // namespace tulvane::gameserver
