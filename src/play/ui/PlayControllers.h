#pragma once

namespace tulvane {

class BasePlayController;
class ProposalController;
class SpeedController;

// The mini-game controller of the running visit, as the play widgets read it; null
// when no visit runs or it plays the other game.
class PlayControllers {
public:
    static BasePlayController* Running();
    static ProposalController* Proposal();
    static SpeedController* Speed();
};

}  // namespace tulvane
