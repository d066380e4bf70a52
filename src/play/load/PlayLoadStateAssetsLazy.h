#pragma once

#include "play/load/PlayLoadStateAssets.h"

namespace tulvane {

// The background load of a visit: every thumbnail of the client's categories.
class PlayLoadStateAssetsLazy final : public PlayLoadStateAssets {
protected:
    void startLoad() override;
};

}  // namespace tulvane
