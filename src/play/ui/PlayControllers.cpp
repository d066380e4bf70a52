/*
 * Finds the arbiter's current controller; the typed getters need no null check, because
 * dynamic_cast turns both null and another game's controller into null.
 */
#include "play/ui/PlayControllers.h"

#include "play/PlayArbiter.h"
#include "play/proposal/ProposalController.h"
#include "play/speed/SpeedController.h"

namespace tulvane {

BasePlayController* PlayControllers::Running() {
    return PlayArbiter::Get().playController();
}

ProposalController* PlayControllers::Proposal() {
    return dynamic_cast<ProposalController*>(Running());
}

SpeedController* PlayControllers::Speed() {
    return dynamic_cast<SpeedController*>(Running());
}

}  // namespace tulvane
