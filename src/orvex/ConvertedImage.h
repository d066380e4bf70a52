#pragma once

#include <memory>

#include "orvex/ClipCloneable.h"
#include "platform/gpu/GpuPicture.h"

namespace tulvane::orvex {

// An image of clip data on one texture region of an atlas. The region is a view of
// the atlas texture: disposing the image never disposes the atlas or its texture,
// which stay with the atlas registry.
class ConvertedImage : public platform::gpu::GpuPicture, public ClipCloneable {
public:
    explicit ConvertedImage(std::shared_ptr<platform::gpu::GpuTexture> region);

    // A new image on the same region, with the same transform.
    std::shared_ptr<ConvertedImage> clone() const;
    std::shared_ptr<platform::gpu::GpuNode> cloneNode() const override { return clone(); }
    // Lets go of the region, and releases it once no other image shows it (copies
    // share it), then disposes the image.
    void dispose() override;
};

}  // namespace tulvane::orvex
