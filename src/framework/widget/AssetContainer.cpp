/*
 * Shows streamed content inside a holder clip by handing each request to one StreamAsset whose
 * container is a child of that clip. The setup methods differ in the source and loader they
 * choose, but each stores the caller's callback before starting the stream, so even an immediate
 * answer finds it. Loads come back through assetLoadedCallback.
 */
#include "framework/widget/AssetContainer.h"

#include "framework/comm/AssetManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/DisplayUtil.h"

namespace tulvane {

AssetContainer::AssetContainer(ClipPtr clip, bool resize, bool center, int overrideHeight,
                               int overrideWidth)
    : UiComponent(std::move(clip)),
      mStreamAsset(std::make_unique<StreamAsset>(true, resize)),
      mOverrideHeight(overrideHeight),
      mOverrideWidth(overrideWidth) {
    if (mClip) {
        if (center)
            DisplayUtil::CenterAndAdd(*mClip, mStreamAsset->container());
        else
            mClip->addChild(mStreamAsset->container());
        mClip->setScaleX(1);
        mClip->setScaleY(1);
    }
}

void AssetContainer::destroy() {
    mStreamAsset->destroy();
    UiComponent::destroy();
}

// Empties the stream but, unlike destroy(), leaves the component itself in place.
void AssetContainer::clear() {
    mStreamAsset->destroy();
}

// The stream lives inside this container, so its calls never outlive it.
StreamAsset::AssetCallback AssetContainer::loaded() {
    return [this](const StreamAsset::Node& asset) { assetLoadedCallback(asset); };
}

void AssetContainer::assetLoadedCallback(const StreamAsset::Node& asset) {
    // An override of -1 leaves that dimension alone: height 50 with width -1 sets only the height.
    // Sizes are applied before the caller's callback, so it sees the final ones. A container
    // without a clip still reports the load.
    if (mClip && mOverrideHeight != -1) mClip->setHeight(mOverrideHeight);
    if (mClip && mOverrideWidth != -1) mClip->setWidth(mOverrideWidth);
    if (mAssetLoadedCallback) mAssetLoadedCallback(asset);
}

void AssetContainer::setupExternalImage(const std::string& url, AssetCallback callback,
                                        bool forceKongregate) {
    // The condition groups as (portal or forced), so either one selects the echo address.
    const std::string source =
        SessionData::IsKongregate() || forceKongregate ? CommUtil::GetEchoImage(url) : url;
    mAssetLoadedCallback = std::move(callback);
    mStreamAsset->setup(source, std::nullopt, false, AssetManager::LOADER_IMAGE, loaded());
}

void AssetContainer::setupExternalAsset(const std::string& url, AssetCallback callback) {
    mAssetLoadedCallback = std::move(callback);
    mStreamAsset->setup(url, std::nullopt, false, "", loaded(), false, "external");
}

void AssetContainer::setup(const std::string& url, const std::optional<std::string>& libraryName,
                           AssetCallback callback) {
    mAssetLoadedCallback = std::move(callback);
    mStreamAsset->setup(url, libraryName, true, "", loaded());
}

}  // namespace tulvane
