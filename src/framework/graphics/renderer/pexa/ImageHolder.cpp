#include "framework/graphics/renderer/pexa/ImageHolder.h"

#include <algorithm>
#include <unordered_set>

#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"

namespace tulvane {

using platform::gpu::GpuMatrix;
using platform::gpu::GpuPicture;
using platform::gpu::GpuRect;

namespace {
// The urls that holders are waiting for, once per waiting holder: an arrival that
// its own holder no longer wants may still be awaited by another one.
std::unordered_multiset<std::string>& Awaited() {
    static std::unordered_multiset<std::string> awaited;
    return awaited;
}
}  // namespace

ImageHolder::ImageHolder() = default;

ImageHolder::~ImageHolder() {
    stopWaiting();
}

void ImageHolder::stopWaiting() {
    if (!waiting_) return;
    waiting_ = false;
    auto& awaited = Awaited();
    if (auto it = awaited.find(url_); it != awaited.end()) awaited.erase(it);
}

void ImageHolder::load(const std::string& url, bool, const std::shared_ptr<GpuNode>& loadingClip,
                       bool, const std::string& bucketId) {
    stopWaiting();
    const std::uint64_t request = ++request_;
    url_ = url;
    loadingClip_ = loadingClip;
    if (url.empty()) {
        loading_ = false;
        show(nullptr);
        setLoadingClipVisible(false);
        return;
    }
    // A texture already made needs no second download (list cells show the same
    // pictures again and again); an image stored under the url again is not needed.
    if (TextureManager::HasTexture(url)) {
        showTexture(url, bucketId);
        if (!GraphicsAssetSource::Find(url).empty()) GraphicsAssetSource::Drop(url);
        return;
    }
    loading_ = true;
    waiting_ = true;
    Awaited().insert(url);
    setLoadingClipVisible(true);
    std::weak_ptr<int> alive = alive_;
    GraphicsAssetSource::Load(
        url, url, GraphicsAssetSource::Kind::Image,
        [this, alive, request, url, bucketId](const std::string&) {
            if (alive.lock())
                arrived(request, url, bucketId);
            else
                Discard(url);
        },
        true);
}

void ImageHolder::Settle(const std::string& url, const std::string& bucketId) {
    // The texture may have been made while this image was on its way (the same url
    // loaded elsewhere): then the copy that came is not needed.
    const bool filed = TextureManager::HasTexture(url);
    TextureManager::GetTexture(url, false, bucketId);
    if (filed) GraphicsAssetSource::Drop(url);
}

void ImageHolder::Discard(const std::string& url) {
    // Left for a holder that still waits for it (its arrival files it in its own
    // bucket); otherwise dropped without touching any bucket, where a texture nobody
    // shows would push out one that is on screen.
    if (Awaited().count(url) != 0) return;
    GraphicsAssetSource::Drop(url);
}

void ImageHolder::arrived(std::uint64_t request, const std::string& url,
                          const std::string& bucketId) {
    if (request != request_) {  // a later load or image has taken over
        Discard(url);
        return;
    }
    stopWaiting();
    Settle(url, bucketId);
    showTexture(url, bucketId);
}

void ImageHolder::showTexture(const std::string& url, const std::string& bucketId) {
    loading_ = false;
    auto image = TextureManager::GetImage(url, false, false, bucketId);
    // Fitted pictures are scaled: sample them smoothly.
    if (image) image->setSmoothing(true);
    show(std::move(image));
    setLoadingClipVisible(false);
}

void ImageHolder::setImage(std::shared_ptr<GpuPicture> image) {
    stopWaiting();
    ++request_;
    loading_ = false;
    setLoadingClipVisible(false);
    show(std::move(image));
}

void ImageHolder::show(std::shared_ptr<GpuPicture> image) {
    if (image_ == image) return;
    if (image_) removeChild(image_.get());
    image_ = std::move(image);
    if (!image_) return;
    addChildAt(image_, 0);
    fit();
}

void ImageHolder::fit() {
    if (!image_) return;
    image_->setScaleX(1);
    image_->setScaleY(1);
    const GpuRect own = image_->bounds(image_.get());
    if (boxWidth_ <= 0 || boxHeight_ <= 0 || own.width <= 0 || own.height <= 0) {
        image_->setPosition(0, 0);
        return;
    }
    const double scale = std::min(boxWidth_ / own.width, boxHeight_ / own.height);
    image_->setScaleX(scale);
    image_->setScaleY(scale);
    image_->setPivot(0, 0);
    image_->setPosition((boxWidth_ - own.width * scale) / 2 - own.x * scale,
                        (boxHeight_ - own.height * scale) / 2 - own.y * scale);
}

void ImageHolder::setLoadingClipVisible(bool on) {
    if (auto clip = loadingClip_.lock()) clip->setVisible(on);
}

void ImageHolder::setWidth(double w) {
    boxWidth_ = scaleX() == 0 ? 0 : w / scaleX();
    fit();
}

void ImageHolder::setHeight(double h) {
    boxHeight_ = scaleY() == 0 ? 0 : h / scaleY();
    fit();
}

GpuRect ImageHolder::boundsIn(const GpuMatrix& toSpace) const {
    const GpuRect box = toSpace.applyToRect(GpuRect{0, 0, boxWidth_, boxHeight_});
    if (numChildren() == 0) return box;
    return box.united(GpuGroup::boundsIn(toSpace));
}

}  // namespace tulvane
