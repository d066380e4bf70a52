/*
 * Moves one stream through the states none, loading and done. setup drops the old asset and asks
 * the asset manager, whose answer reaches onLoaded; content goes on to setAsset, build and place,
 * then to the owner's callback, while an answer without content puts up the loading animation.
 * Once the state is done, later content is ignored until destroy or setLoading changes it.
 */
#include "framework/widget/StreamAsset.h"

#include "framework/comm/AssetManager.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/DisplayUtil.h"
#include "framework/widget/AssetPixels.h"

namespace tulvane {

using platform::display::DisplaySprite;
using platform::display::PixelData;
using platform::display::TimelineClip;

// Made on first use, so a factory can be registered even from another static object's constructor.
StreamAsset::LoadingAnimFactory& StreamAsset::GlobalFactory() {
    static LoadingAnimFactory factory;
    return factory;
}

void StreamAsset::registerGlobalLoadingAnimCallback(LoadingAnimFactory func) {
    GlobalFactory() = std::move(func);
}

StreamAsset::StreamAsset(bool bCreateAsset, bool resize)
    : mContainer(std::make_shared<DisplaySprite>()), mResize(resize), mbCreateAsset(bCreateAsset) {}

StreamAsset::~StreamAsset() = default;

void StreamAsset::trace(const std::string& message) const {
    Debug::DTrace(DebugChannel(this), message);
}

void StreamAsset::setup(const std::string& assetUrl, const std::optional<std::string>& libraryName,
                        bool appendVersion, const std::string& loaderType,
                        AssetCallback assetLoadedCallback, bool bForceUpdate,
                        const std::string& assetType) {
    trace("setting up StreamAsset with id: " + assetUrl);
    if (assetUrl != mAssetUrl || libraryName != mLibraryName || bForceUpdate) {
        // destroy also clears the url and the callback, so the new ones are stored after it.
        destroy();
        mAssetLoadedCallback = std::move(assetLoadedCallback);
        mAssetUrl = assetUrl;
        mLibraryName = libraryName;
        // Stored first: a key already loaded calls back before the request returns.
        if (!mAssetUrl.empty())
            AssetManager::Get().loadAsset(mAssetUrl, mAssetUrl,
                                          Callback::Member(this, &StreamAsset::onLoaded), -1,
                                          appendVersion, 10, loaderType, assetType);
        return;
    }
    if (mAssetUrl.empty()) return;
    mAssetLoadedCallback = std::move(assetLoadedCallback);
    if (mState == STATE_DONE && mAssetLoadedCallback) mAssetLoadedCallback(mAsset);
}

void StreamAsset::onLoaded(const std::string& key) {
    trace("updating Stream Asset");
    // After a change from url "a" to "b", a late answer for "a" is dropped here, as is one that
    // comes after destroy cleared the url.
    if (key != mAssetUrl) return;
    trace("creating asset for assetId: " + mAssetUrl);
    AssetManager& assets = AssetManager::Get();
    AssetContent content;
    // A symbol comes from a loaded movie; the asset manager keeps none, so asking for
    // one raises its error.
    if (mLibraryName)
        assets.getClip(*mLibraryName, key);
    else
        content = assets.getAsset(key);
    if (mState == STATE_DONE) return;
    if (!mAssetUrl.empty() && !content.isNone()) {
        trace("setting asset");
        setAsset(content);
    } else if (mState == STATE_NONE) {
        trace("put up loading");
        setLoading();
    }
}

// Only detaches: the members still own both objects, so callers that drop them reset them
// afterwards.
void StreamAsset::takeDown() {
    DisplayUtil::RemoveIfAdded(mContainer.get(), mLoadingAnim.get());
    DisplayUtil::RemoveIfAdded(mContainer.get(), mAsset.get());
}

void StreamAsset::destroy() {
    trace("shutting down StreamAsset with id: " + mAssetUrl);
    mState = STATE_NONE;
    takeDown();
    mAsset.reset();
    mLoadingAnim.reset();
    mAssetUrl.clear();
    mAssetLoadedCallback = nullptr;
}

StreamAsset::Node StreamAsset::asset() const {
    if (mState == STATE_LOADING) return mLoadingAnim;
    return mAsset;
}

// The result is taken before the members are reset, which keeps the object alive for the caller.
// The state stays, so a done stream goes on ignoring setAsset.
StreamAsset::Node StreamAsset::removeAsset() {
    Node shown = asset();
    takeDown();
    mLoadingAnim.reset();
    mAsset.reset();
    return shown;
}

void StreamAsset::overrideAsset(Node asset) {
    // Done from here on, so a load still under way cannot replace the given object. The owner's
    // callback is not called.
    mState = STATE_DONE;
    takeDown();
    mAsset = std::move(asset);
    if (mAsset) place(mAsset);
}

StreamAsset::Node StreamAsset::build(const AssetData& assetData) const {
    std::shared_ptr<PixelData> pixels;
    std::string kind;
    if (const auto* content = std::get_if<AssetContent>(&assetData)) {
        if (content->kind() == AssetContent::Kind::Image && content->bitmap())
            pixels = AssetPixels::PixelsOf(*content->bitmap());
        if (!pixels) kind = AssetPixels::KindName(*content);
    } else if (const auto* data = std::get_if<std::shared_ptr<PixelData>>(&assetData)) {
        pixels = *data;
        if (!pixels) kind = "null";
    } else if (const Node& node = std::get<Node>(assetData)) {
        // Clips are tested before plain sprites so that they restart at frame 1.
        if (auto clip = std::dynamic_pointer_cast<TimelineClip>(node)) {
            clip->gotoAndPlay(1);
            return clip;
        }
        if (std::dynamic_pointer_cast<DisplaySprite>(node)) return node;
        kind = Instance::ClassNameOf(typeid(*node));
    } else {
        kind = "null";
    }
    if (!pixels) {
        Debug::DTrace(Debug::LEVEL_ERROR,
                      "assetdata of invalid type (" + kind + ") for StreamAsset.");
        return nullptr;
    }
    auto view = AssetPixels::ViewOf(pixels);
    // Shifts the picture by half its size: one of 100 by 60 goes to -50, -30, which puts its
    // middle on the origin.
    view->setPosition(-pixels->width() / 2.0, -pixels->height() / 2.0);
    return view;
}

void StreamAsset::setAsset(const AssetData& assetData) {
    if (mState == STATE_DONE) return;
    mState = STATE_DONE;
    takeDown();
    mLoadingAnim.reset();
    // Without mbCreateAsset nothing is built or placed, and the callback gets null as a mere
    // notice that the content has arrived.
    if (mbCreateAsset) {
        trace("creating new asset");
        Node built = build(assetData);
        if (!built) return;
        mAsset = std::move(built);
        place(mAsset);
    }
    if (mAssetLoadedCallback) mAssetLoadedCallback(mAsset);
}

void StreamAsset::setLoading(bool clearAsset) {
    mState = STATE_LOADING;
    DisplayUtil::RemoveIfAdded(mContainer.get(), mAsset.get());
    mAsset.reset();
    // With the url forgotten, an answer to the earlier request no longer matches in onLoaded.
    if (clearAsset) mAssetUrl.clear();
    if (mLoadingAnim) return;
    // The stream's own factory comes before the shared one; with neither, no animation is placed
    // while loading.
    const LoadingAnimFactory& factory =
        mLoadingAnimFunction ? mLoadingAnimFunction : GlobalFactory();
    if (!factory) return;
    mLoadingAnim = factory();
    if (mLoadingAnim) place(mLoadingAnim);
}

void StreamAsset::place(const Node& object) {
    if (mResize) {
        // Fitting needs the size of the container's parent, so with resize the owner must add the
        // container before content arrives.
        if (const auto* parent = mContainer->parent()) {
            DisplayUtil::ResizeAndCenter(parent->width(), parent->height(), *object);
        } else {
            trace("placing unresized: the container has no parent to fit into");
        }
    }
    mContainer->addChild(object);
}

}  // namespace tulvane
