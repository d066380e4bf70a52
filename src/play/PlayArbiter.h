#pragma once

#include <memory>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

class BasePlayController;
class NewLoadController;
class PlayAssetLoader;
class PlayCatalogue;
class PlayPlayer;
class PlaySessionViews;
class ProposalViews;
class SpeedViews;

// Owns one visit from its load to the return to the menu. A visit goes idle, loading,
// playing, result, leaving and back to idle; each step is taken only from the phase it
// belongs to, so a visit is paid and ends once however often its buttons are pressed.
class PlayArbiter : public Singleton {
    TULVANE_SINGLETON(PlayArbiter, Singleton)

public:
    enum class Phase { Idle, Loading, Playing, Result, Leaving };

    static constexpr double SHOW_MENU_DELAY = 0.6;

    explicit PlayArbiter(Token token);
    ~PlayArbiter() override;
    static PlayArbiter& Get() { return Singleton::Get<PlayArbiter>(); }

    struct Services {
        PlaySessionViews* session = nullptr;
        ProposalViews* proposal = nullptr;
        SpeedViews* speed = nullptr;
        PlayPlayer* player = nullptr;
        PlayCatalogue* catalogue = nullptr;
        PlayAssetLoader* loader = nullptr;
    };
    // What a visit shows and touches; they outlive every visit.
    void setup(const Services& services) { services_ = services; }

    void start();
    void onLoaded();
    void gameOver();
    void exit();
    // The in-app restart: the visit that ran is dropped and play is no longer running.
    void onRestart();

    bool isInPlay() const { return inPlay_; }
    Phase phase() const { return phase_; }
    BasePlayController* playController() const { return controller_.get(); }
    PlayAssetLoader* assetLoader() const { return services_.loader; }
    PlayCatalogue* catalogue() const { return services_.catalogue; }

private:
    // Why the client of PlayPipe cannot be played; empty when it can.
    static std::string refusal();
    std::unique_ptr<BasePlayController> makeController();
    void showMenu();

    Services services_;
    std::unique_ptr<NewLoadController> loader_;
    std::unique_ptr<BasePlayController> controller_;
    Callback showMenuCall_;
    Phase phase_ = Phase::Idle;
    bool inPlay_ = false;
};

}  // namespace tulvane
