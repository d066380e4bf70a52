#pragma once

#include <optional>
#include <string>

#include "framework/core/utils/DisplayUtil.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/data/AssetStaticDataObject.h"
#include "framework/graphics/ui/UiComponent.h"

namespace tulvane {

// Shows the picture an asset row names, fitted into its holder clip (the component's
// clip). It waits for one url at a time: a new request or `clean` drops the one before,
// and a late arrival of a dropped url changes nothing.
class ImageContainer : public UiComponent {
public:
    explicit ImageContainer(ClipPtr clip, bool resize = false, bool center = true,
                            int overrideHeight = -1, int overrideWidth = -1,
                            bool offsetChildRect = true);

    void destroy() override;
    void setReversed(bool reversed);
    // Loads the url the row holds under `urlMember` ("iconUrl" or "roomUrl", or another
    // of its fields) and starts the asset manager's queue; the callback comes once the
    // picture is placed. No row leaves the container empty.
    void displayAsset(const AssetStaticDataObject* item, const std::string& type = "",
                      const std::optional<std::string>& prefix = std::nullopt,
                      const std::string& urlMember = "iconUrl", Callback callback = Callback());
    void clean();
    // The frame a placed clip shows, now and for clips placed later.
    void changeClipFrame(const DisplayUtil::Frame& frame);
    void hide();
    void show();

    const ClipPtr& insertedClip() const { return mInsertedClip; }
    const std::optional<std::string>& assetLoadingKey() const { return mAssetLoadingKey; }

protected:
    // The symbol a loaded movie would show: the prefix ("Asset" without one) and the type.
    std::string mcID() const;
    // Whether the key was the one awaited.
    bool onLoaded(const std::string& key);

private:
    Callback mLoadedCallback;
    std::optional<std::string> mAssetLoadingKey;
    ClipPtr mInsertedClip;
    std::string mType;
    std::optional<std::string> mPrefix;
    DisplayUtil::Frame mCurentFrame = 1;
    bool mResize;
    bool mCenter;
    bool mOffsetChildRect;
    int mOverrideHeight;
    int mOverrideWidth;
};

}  // namespace tulvane
