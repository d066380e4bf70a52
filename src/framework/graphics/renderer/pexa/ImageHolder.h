#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPicture.h"

namespace tulvane {

// A box that shows one image loaded by url, fitted into it (scaled to fit whole,
// centred); without a box size the image shows at its own size. The image's texture
// lives in the texture registry under the url (in the bucket given, if any).
//
// Loads may overlap (list cells are reused): only the latest `load` or `setImage`
// counts, so an earlier load that arrives later is not shown; its image is left for
// another holder waiting for the same url, else dropped (no bucket is touched for it).
// A url whose texture exists shows at once, without loading.
// While a load is under way its loading clip shows; once it has arrived (or there is
// nothing to load) the clip hides. The holder is also a plain container: other
// children may be added to it.
class ImageHolder : public platform::gpu::GpuGroup {
public:
    ImageHolder();
    ~ImageHolder() override;

    // `flag` and `useEchoImage` do not change how the image is loaded: a proxied url
    // is already the url to load. An empty url shows nothing. A download starts the
    // asset manager's queue at once.
    void load(const std::string& url, bool flag = false,
              const std::shared_ptr<platform::gpu::GpuNode>& loadingClip = nullptr,
              bool useEchoImage = false, const std::string& bucketId = "");
    // Shows the image at once (none: nothing); a load under way no longer counts.
    void setImage(std::shared_ptr<platform::gpu::GpuPicture> image);
    const std::shared_ptr<platform::gpu::GpuPicture>& image() const { return image_; }
    // The url of the latest load, and whether it is still awaited.
    const std::string& url() const { return url_; }
    bool isLoading() const { return loading_; }

    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    // Width and height set the box (divided by the scale), not the scale.
    void setWidth(double w) override;
    void setHeight(double h) override;

    // The box and whatever the children cover (touches only reach the children).
    platform::gpu::GpuRect boundsIn(const platform::gpu::GpuMatrix& toSpace) const override;

private:
    void arrived(std::uint64_t request, const std::string& url, const std::string& bucketId);
    // Makes (or finds) the texture of an arrived image, in its bucket, and takes the
    // image out of the asset manager.
    static void Settle(const std::string& url, const std::string& bucketId);
    // An arrived image that its holder no longer wants.
    static void Discard(const std::string& url);
    void stopWaiting();
    void showTexture(const std::string& url, const std::string& bucketId);
    void show(std::shared_ptr<platform::gpu::GpuPicture> image);
    void fit();
    void setLoadingClipVisible(bool on);

    double boxWidth_ = 0, boxHeight_ = 0;
    std::shared_ptr<platform::gpu::GpuPicture> image_;
    std::weak_ptr<platform::gpu::GpuNode> loadingClip_;
    std::string url_;
    std::uint64_t request_ = 0;
    bool loading_ = false;
    bool waiting_ = false;  // url_ is listed among the awaited urls
    // Arrivals hold this weakly, so that one for a holder that has gone only settles.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tulvane
