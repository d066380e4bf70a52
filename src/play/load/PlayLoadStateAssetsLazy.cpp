/*
 * Queues the thumbnails through the inherited counting, then starts the loader; without a loader
 * nothing stays pending.
 */
#include "play/load/PlayLoadStateAssetsLazy.h"

#include "play/PlayArbiter.h"
#include "play/load/PlayAssetLoader.h"

namespace tulvane {

void PlayLoadStateAssetsLazy::startLoad() {
    PlayAssetLoader* loader = PlayArbiter::Get().assetLoader();
    if (!loader) return;
    loadThumbnails();
    loader->start();
}

}  // namespace tulvane
