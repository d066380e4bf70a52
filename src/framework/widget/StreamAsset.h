#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "framework/comm/AssetContent.h"
#include "framework/core/datatypes/Instance.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelData.h"
#include "platform/display/TimelineClip.h"

namespace tulvane {

// One asset loaded by url (the url is also its key) into a container sprite of its
// own, which its owner places: nothing while none is asked for, a loading animation
// while it waits (when a factory for one is registered), then the asset. Images are
// centred on the container's origin; a timeline clip plays from its first frame.
// Content arrives as data only: pictures, or display objects built by the program.
class StreamAsset : public Instance {
public:
    static constexpr int STATE_NONE = 0;
    static constexpr int STATE_LOADING = 1;
    static constexpr int STATE_DONE = 2;

    using Node = std::shared_ptr<platform::display::DisplayNode>;
    using LoadingAnimFactory = std::function<std::shared_ptr<platform::display::TimelineClip>()>;
    using AssetCallback = std::function<void(const Node& asset)>;
    // What can be shown: loaded content, pixels, or a display object.
    using AssetData =
        std::variant<AssetContent, std::shared_ptr<platform::display::PixelData>, Node>;

    explicit StreamAsset(bool bCreateAsset = true, bool resize = false);
    ~StreamAsset() override;
    StreamAsset(const StreamAsset&) = delete;
    StreamAsset& operator=(const StreamAsset&) = delete;

    // Every stream's factory, unless it has its own; null for none.
    static void registerGlobalLoadingAnimCallback(LoadingAnimFactory func);
    void registerLoadingAnimCallback(LoadingAnimFactory func) {
        mLoadingAnimFunction = std::move(func);
    }

    const std::shared_ptr<platform::display::DisplaySprite>& container() const {
        return mContainer;
    }
    int state() const { return mState; }
    const std::string& assetUrl() const { return mAssetUrl; }

    // Asks for the url (an empty one asks for nothing), unless it is the one held with
    // the same library name and no update is forced: then only the callback changes,
    // and is called at once when the asset is already shown. The asset manager's queue
    // is left for its owner to start.
    void setup(const std::string& assetUrl,
               const std::optional<std::string>& libraryName = std::nullopt,
               bool appendVersion = true, const std::string& loaderType = "",
               AssetCallback assetLoadedCallback = nullptr, bool bForceUpdate = false,
               const std::string& assetType = "");
    void destroy();

    // The loading animation while loading, else the asset.
    Node asset() const;
    Node removeAsset();
    void overrideAsset(Node asset);
    void setAsset(const AssetData& assetData);
    void setLoading(bool clearAsset = false);

private:
    void onLoaded(const std::string& key);
    // The display object to show for the data, or null (with the reason traced).
    Node build(const AssetData& assetData) const;
    void place(const Node& object);
    void takeDown();
    void trace(const std::string& message) const;

    static LoadingAnimFactory& GlobalFactory();

    LoadingAnimFactory mLoadingAnimFunction;
    std::string mAssetUrl;
    std::optional<std::string> mLibraryName;
    std::shared_ptr<platform::display::DisplaySprite> mContainer;
    Node mAsset;
    std::shared_ptr<platform::display::TimelineClip> mLoadingAnim;
    bool mResize;
    bool mbCreateAsset;
    int mState = STATE_NONE;
    AssetCallback mAssetLoadedCallback;
};

}  // namespace tulvane
