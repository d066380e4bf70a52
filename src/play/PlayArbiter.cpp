/*
 * Moves one visit through its phases, starting from the client held in PlayPipe. start refuses it
 * or begins loading, the loader reports to onLoaded, and the controller made there ends the game
 * through gameOver. exit then takes the views down and schedules showMenu, which returns to Idle.
 * Each of these steps checks phase_ first and ignores a call that comes at the wrong time. Session
 * views and player are optional and skipped when null.
 */
#include "play/PlayArbiter.h"

#include "framework/comm/load/NewLoadController.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/debug/Debug.h"
#include "play/PlayBalance.h"
#include "play/PlayCatalogue.h"
#include "play/PlayPipe.h"
#include "play/PlayPlayer.h"
#include "play/PlaySessionViews.h"
#include "play/load/PlayLoadStateAssets.h"
#include "play/load/PlayLoadStateAssetsLazy.h"
#include "play/proposal/ProposalController.h"
#include "play/speed/SpeedController.h"

namespace tulvane {

PlayArbiter::PlayArbiter(Token token)
    : Singleton(token), loader_(std::make_unique<NewLoadController>()) {}

PlayArbiter::~PlayArbiter() = default;

std::string PlayArbiter::refusal() {
    const auto& client = PlayPipe::Get().client();
    if (!client) return "no client";
    if (client->categories.empty()) return "a client without categories";
    if (client->playType != "proposal" && client->playType != "speed")
        return "the unknown play type \"" + client->playType + "\"";
    // An unknown difficulty has to stop here, because PlayBalance would answer it with 0 for its
    // times and counts.
    if (!PlayBalance::IsKnownDifficulty(client->playDifficulty))
        return "the unknown difficulty \"" + client->playDifficulty + "\"";
    return {};
}

void PlayArbiter::start() {
    if (phase_ != Phase::Idle) return;
    if (const std::string why = refusal(); !why.empty()) {
        Debug::Warning("visit refused: " + why);
        const auto& client = PlayPipe::Get().client();
        if (services_.session) services_.session->showRefused(client && client->isWalkIn);
        return;
    }
    inPlay_ = true;
    // Set before the load begins, because onLoaded ignores a finish reported in any other phase.
    phase_ = Phase::Loading;
    if (services_.session) services_.session->hideMenuHud();
    loader_->reset();
    loader_->setupStates({LoadState::Factory<PlayLoadStateAssets>()},
                         {LoadState::Factory<PlayLoadStateAssetsLazy>()});
    loader_->load(Callback::Member(this, &PlayArbiter::onLoaded));
    if (services_.session) services_.session->showLoading(*loader_);
}

// The caller must have checked the client and the catalogue, as both are dereferenced here. The
// result is null when the views for the play type are not set up.
std::unique_ptr<BasePlayController> PlayArbiter::makeController() {
    const PlayClient& client = *PlayPipe::Get().client();
    auto over = [this] { gameOver(); };
    if (client.playType == "proposal" && services_.proposal)
        return std::make_unique<ProposalController>(client, *services_.catalogue,
                                                    *services_.proposal, over);
    if (client.playType == "speed" && services_.speed)
        return std::make_unique<SpeedController>(client, *services_.catalogue, *services_.speed,
                                                 over);
    return nullptr;
}

void PlayArbiter::onLoaded() {
    if (phase_ != Phase::Loading) return;
    if (services_.session) services_.session->hideLoading();
    const auto& client = PlayPipe::Get().client();
    Debug::Assert(client.has_value(), "starting game without setting a client");
    if (!client || !services_.catalogue) return;
    if (services_.session) services_.session->showClient(client->asset);
    // The controller of the previous visit lives until this assignment, so playController() still
    // returns it after exit.
    controller_ = makeController();
    if (!controller_) {
        // No panels for the game here: the visit goes back to the menu unplayed.
        Debug::Warning("no controller for the play type " + client->playType);
        inPlay_ = false;
        phase_ = Phase::Idle;
        if (services_.session) {
            services_.session->hideClient();
            services_.session->showRefused(client->isWalkIn);
        }
        return;
    }
    // Set before the controller starts, since gameOver does nothing outside Playing.
    phase_ = Phase::Playing;
    controller_->start();
    if (services_.session) services_.session->showHud();
}

void PlayArbiter::gameOver() {
    if (phase_ != Phase::Playing || !controller_) return;
    // Leaving Playing first makes a second gameOver return at once, so rewards are not given
    // twice.
    phase_ = Phase::Result;
    const PlayClient& client = controller_->client();
    // The stored best is read before completeStoryStep below can replace it. A walk-in has no
    // story position to compare with and counts from 0.
    const std::int32_t previous =
        client.isWalkIn || !services_.player ? 0 : services_.player->storyScore(client.mapPosition);
    // This fills the optional that the next line dereferences.
    controller_->generateRewards(client.isWalkIn, previous);
    const PlayRewardData rewards = *controller_->rewardData();
    if (services_.session) services_.session->showResult(rewards);
    if (!services_.player) return;
    rewards.giveRewards(*services_.player);
    if (!client.isWalkIn) services_.player->completeStoryStep(client.mapPosition, rewards.score);
}

// Quitting from Playing pays nothing, because rewards are given in gameOver alone. A visit that is
// still loading cannot be left this way.
void PlayArbiter::exit() {
    if (phase_ != Phase::Playing && phase_ != Phase::Result) return;
    phase_ = Phase::Leaving;
    inPlay_ = false;
    // The controller is told to leave but not destroyed, since the client reference below points
    // into it.
    controller_->exit();
    const PlayClient& client = controller_->client();
    if (services_.session) {
        // The result popup leaves with the visit: a Quit while it shows must not leave
        // it over the menu, with a Close that would end the visit again.
        services_.session->hideResult();
        services_.session->hideClient();
        services_.session->hideHud();
    }
    // A walk-in is used up even when the visit was quit before its result.
    if (client.isWalkIn && services_.player) services_.player->deleteClient(client);
    if (services_.session && services_.catalogue) {
        for (const std::string& category : client.categories) {
            // A product listed under two of the client's categories is passed on twice.
            for (const std::string& product : services_.catalogue->productsOf(category))
                services_.session->disposeProductImage(product);
        }
    }
    // The phase stays Leaving until the delay has run, and start does nothing in that time.
    showMenuCall_ = AsyncManager::Get().registerDelayedFunction(
        Callback::Member(this, &PlayArbiter::showMenu), Value(), SHOW_MENU_DELAY);
}

void PlayArbiter::showMenu() {
    if (phase_ != Phase::Leaving) return;
    phase_ = Phase::Idle;
    showMenuCall_ = Callback();
    if (!services_.session) return;
    // A finished location takes precedence over the menu; -1 means that none was finished.
    if (PlayPipe::Get().justFinishedLocation() != -1) {
        services_.session->showEndCutscene();
        return;
    }
    const auto& client = PlayPipe::Get().client();
    services_.session->enterMainMenu(client && client->isWalkIn);
}

void PlayArbiter::onRestart() {
    inPlay_ = false;
    // A showMenu call that still arrives finds the phase changed and does nothing.
    phase_ = Phase::Idle;
    loader_->reset();
    showMenuCall_ = Callback();
}

}  // namespace tulvane
