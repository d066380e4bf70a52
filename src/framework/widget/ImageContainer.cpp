/*
 * Requests a picture by url and places it in the holder clip when it arrives. displayAsset records
 * the url as the awaited key and queues the load; onLoaded compares each arriving key with it,
 * wraps the pixels in a fresh clip and fits that into the holder. clean resets the key, the
 * callback and the placed clip together, and both steps begin from it.
 */
#include "framework/widget/ImageContainer.h"

#include <stdexcept>

#include "framework/comm/AssetManager.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/widget/AssetPixels.h"

namespace tulvane {

ImageContainer::ImageContainer(ClipPtr clip, bool resize, bool center, int overrideHeight,
                               int overrideWidth, bool offsetChildRect)
    : UiComponent(std::move(clip)),
      mResize(resize),
      mCenter(center),
      mOffsetChildRect(offsetChildRect),
      mOverrideHeight(overrideHeight),
      mOverrideWidth(overrideWidth) {}

void ImageContainer::destroy() {
    clean();
    mInsertedClip.reset();
    UiComponent::destroy();
}

void ImageContainer::setReversed(bool reversed) {
    // Sets the horizontal scale to exactly 1 or -1, replacing whatever scale the holder had.
    if (mClip) mClip->setScaleX(reversed ? -1 : 1);
}

std::string ImageContainer::mcID() const {
    // With type "Icon" and no prefix this gives "AssetIcon"; a prefix that is present but empty
    // gives "Icon".
    return mPrefix.value_or("Asset") + mType;
}

void ImageContainer::displayAsset(const AssetStaticDataObject* item, const std::string& type,
                                  const std::optional<std::string>& prefix,
                                  const std::string& urlMember, Callback callback) {
    clean();
    if (!item) return;
    const std::string url = urlMember == "iconUrl" ? item->iconUrl()
                            : urlMember == "roomUrl"
                                ? item->roomUrl()
                                : Lang::ToText(item->getAttribute(urlMember, Value("")));
    // The key and callback are in place before loadAsset, so onLoaded would find them even if it
    // were called from within that call.
    mAssetLoadingKey = url;
    mType = type;
    mPrefix = prefix;
    mLoadedCallback = std::move(callback);
    AssetManager& assets = AssetManager::Get();
    assets.loadAsset(url, url, Callback::Member(this, &ImageContainer::onLoaded), -1, true);
    assets.start();
}

// Does not cancel the load in the asset manager; it only makes the container ignore the arrival.
void ImageContainer::clean() {
    if (mInsertedClip) DisplayUtil::RemoveFromParent(mInsertedClip.get());
    mInsertedClip.reset();
    mAssetLoadingKey.reset();
    mLoadedCallback = Callback();
}

bool ImageContainer::onLoaded(const std::string& key) {
    // If "a" is requested and then "b", the arrival of "a" fails this test and "b" stays awaited.
    if (!mAssetLoadingKey || key != *mAssetLoadingKey) return false;
    // Copied first because clean clears the member. With the key cleared too, a second arrival of
    // the same url is ignored.
    const Callback callback = mLoadedCallback;
    clean();
    const AssetContent content = AssetManager::Get().getAsset(key);
    const auto pixels = content.kind() == AssetContent::Kind::Image && content.bitmap()
                            ? AssetPixels::PixelsOf(*content.bitmap())
                            : nullptr;
    // The asset manager keeps no movies, so pictures are all there is to place.
    if (!pixels || !mClip) {
        Debug::DTrace(Debug::LEVEL_ERROR, "ImageContainer cannot show " +
                                              AssetPixels::KindName(content) + " from " + key);
        // The key was the awaited one, hence true, but the callback does not run as nothing was
        // placed.
        return true;
    }
    mInsertedClip = std::make_shared<platform::display::TimelineClip>();
    mInsertedClip->addChild(AssetPixels::ViewOf(pixels));
    // The override width is passed before the height, the reverse of the constructor's order.
    DisplayUtil::PutInParent(*mClip, mInsertedClip, mResize, mCenter, mOffsetChildRect,
                             mOverrideWidth, mOverrideHeight);
    // Comes last, with no member used afterwards, so the callback may already request the next
    // picture.
    FunctionUtil::CallWithOptionalArgs(callback);
    return true;
}

void ImageContainer::changeClipFrame(const DisplayUtil::Frame& frame) {
    mCurentFrame = frame;
    if (!mInsertedClip) return;
    try {
        DisplayUtil::SeekAndDeepStop(*mInsertedClip, frame);
    } catch (const std::invalid_argument&) {
        // A picture's clip has one frame and no labels: it stays as it is.
        mInsertedClip->stop();
    }
}

void ImageContainer::hide() {
    // Hides the holder only: a pending load goes on and its picture can be placed meanwhile.
    if (mClip) mClip->setVisible(false);
}

void ImageContainer::show() {
    if (mClip) mClip->setVisible(true);
}

}  // namespace tulvane
