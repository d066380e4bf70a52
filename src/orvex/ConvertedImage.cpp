#include "orvex/ConvertedImage.h"

namespace tulvane::orvex {

ConvertedImage::ConvertedImage(std::shared_ptr<platform::gpu::GpuTexture> region)
    : GpuPicture(std::move(region)) {}

std::shared_ptr<ConvertedImage> ConvertedImage::clone() const {
    auto copy = std::make_shared<ConvertedImage>(texture());
    copy->setTransformationMatrix(transformationMatrix());
    return copy;
}

void ConvertedImage::dispose() {
    if (disposed()) return;
    auto region = texture();
    setTexture(nullptr);
    // A released view draws nothing: releasing one that a copy still shows would blank
    // the copy.
    if (region && region.use_count() == 1) region->release();
    GpuPicture::dispose();
}

}  // namespace tulvane::orvex
