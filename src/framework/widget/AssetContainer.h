#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/graphics/ui/UiComponent.h"
#include "framework/widget/StreamAsset.h"

namespace tulvane {

// Puts a streamed asset into its holder clip (the component's clip): a picture by url,
// external content by url, or a symbol of a loaded package. The stream's container sits
// at the holder's centre (or its origin), and the holder keeps its size at scale 1
// unless overrides give it a height or width after each load.
class AssetContainer : public UiComponent {
public:
    using AssetCallback = StreamAsset::AssetCallback;

    explicit AssetContainer(ClipPtr clip, bool resize = false, bool center = true,
                            int overrideHeight = -1, int overrideWidth = -1);

    void destroy() override;
    void clear();
    // Through the image proxy on the web portal, or when forced.
    void setupExternalImage(const std::string& url, AssetCallback callback = nullptr,
                            bool forceKongregate = false);
    // Loaded content arrives as its own display object; it is data, never code.
    void setupExternalAsset(const std::string& url, AssetCallback callback = nullptr);
    void setup(const std::string& url, const std::optional<std::string>& libraryName = std::nullopt,
               AssetCallback callback = nullptr);

    StreamAsset& streamAsset() { return *mStreamAsset; }

protected:
    StreamAsset::Node asset() const { return mStreamAsset->asset(); }
    void assetLoadedCallback(const StreamAsset::Node& asset);

private:
    StreamAsset::AssetCallback loaded();

    AssetCallback mAssetLoadedCallback;
    std::unique_ptr<StreamAsset> mStreamAsset;
    int mOverrideHeight;
    int mOverrideWidth;
};

}  // namespace tulvane
