/*
 * Passes a visit's story, xp and cash changes on to the session player's record, which Player()
 * looks up afresh for each call. With no record a warning is logged, the story score reads 0 and
 * changes are dropped. Deleting a client bypasses that record and goes to GameDataManager.
 */
#include "play/UserPlayPlayer.h"

#include "data/manager/GameDataManager.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/debug/Debug.h"

namespace tulvane {

namespace {

// The record is loaded before any menu can start a visit; without it nothing is paid.
std::shared_ptr<UserDataObject> Player() {
    auto me = UserDataObject::Me();
    if (!me) Debug::Warning("play without the player's record");
    return me;
}

}  // namespace

std::int32_t UserPlayPlayer::storyScore(std::int32_t position) {
    const auto me = Player();
    return me ? me->getStoryScore(position) : 0;
}

void UserPlayPlayer::completeStoryStep(std::int32_t position, std::int32_t score) {
    if (const auto me = Player()) me->completeStoryStep(position, score);
}

void UserPlayPlayer::adjustXp(std::int32_t amount) {
    if (const auto me = Player()) me->adjustXp(amount);
}

void UserPlayPlayer::addCash(std::int32_t amount, bool earned, const std::string& name) {
    if (const auto me = Player()) me->addCash(amount, earned, name);
}

void UserPlayPlayer::deleteClient(const PlayClient& client) {
    // A client that carries no record has nothing to delete, so the call does nothing.
    if (client.record) GameDataManager::Get().deleteObject(client.record);
}

}  // namespace tulvane
