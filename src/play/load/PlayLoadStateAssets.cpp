/*
 * Counts the files a visit still waits for: expect() adds one per request, and the callback it
 * hands to the loader takes it off again. The load is complete at zero, so with no loader or no
 * client, where nothing is requested, it counts as complete at once.
 */
#include "play/load/PlayLoadStateAssets.h"

#include "play/PlayArbiter.h"
#include "play/PlayCatalogue.h"
#include "play/PlayPipe.h"
#include "play/load/PlayAssetLoader.h"

namespace tulvane {

double PlayLoadStateAssets::progress() {
    PlayAssetLoader* loader = PlayArbiter::Get().assetLoader();
    return loader ? loader->progress() : 1;
}

std::function<void()> PlayLoadStateAssets::expect() {
    ++*pending_;
    // The flag lives behind a shared pointer because std::function can be copied: all copies see
    // the same flag, so a callback run twice takes off one and the count can't fall below zero.
    return [pending = pending_, counted = std::make_shared<bool>(false)] {
        if (*counted) return;
        *counted = true;
        --*pending;
    };
}

void PlayLoadStateAssets::loadThumbnails() {
    PlayAssetLoader* loader = PlayArbiter::Get().assetLoader();
    PlayCatalogue* catalogue = PlayArbiter::Get().catalogue();
    const auto& client = PlayPipe::Get().client();
    if (!loader || !catalogue || !client) return;
    for (const std::string& category : client->categories) {
        for (const std::string& product : catalogue->productsOf(category))
            loader->loadThumbnail(product, expect());
    }
}

void PlayLoadStateAssets::startLoad() {
    PlayAssetLoader* loader = PlayArbiter::Get().assetLoader();
    const auto& client = PlayPipe::Get().client();
    if (!loader || !client) return;
    loader->loadPackage(client->asset, client->assetUrl, expect());
    if (client->playType == "speed") {
        loadThumbnails();
        loader->start();
    }
}

}  // namespace tulvane
