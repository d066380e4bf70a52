#pragma once

#include <memory>

#include "orvex/ConvertedSprite.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuRenderTarget.h"

namespace tulvane::orvex {

// A converted sprite that shows one image repeated over an area. Its scale is not
// applied to itself: it becomes the repeat factors, so that a larger scale covers a
// larger area with more repeats at the image's own size. The tiles go with the last
// sprite or picture that shows them.
class TiledSprite : public ConvertedSprite {
public:
    // The child must be a picture (else std::invalid_argument). Every child is taken
    // off; the picture, as it shows itself (its own scale included), is drawn at the
    // origin into a repeating render texture, and a new picture on that texture takes
    // its place at its position times the repeat factors. Returns the new picture. The
    // drawing needs the GPU renderer; without one the texture stays empty. A picture
    // that shows its texture's pixels one for one is repeated from its texture itself,
    // which holds the same pixels.
    NodePtr addChild(NodePtr child) override;

    // Applies the matrix, then takes its scales as the repeat factors and sets the
    // sprite's own scale back to 1 (position, rotation and skew stay).
    void setTransformationMatrix(const platform::gpu::GpuMatrix& m) override;
    // Only set the repeat factors.
    void setScaleX(double v) override;
    void setScaleY(double v) override;
    double repeatX() const { return mScaleX; }
    double repeatY() const { return mScaleY; }

    // A tiled sprite with this one's name, transform, alpha and repeat factors, showing
    // the same tiles (it shares the render texture). Copies of clips and sprites copy a
    // tiled sprite this way: a plain sprite in its place would stretch the tiles by the
    // scale that frames give it instead of repeating them.
    std::shared_ptr<TiledSprite> tiledCopy() const;
    NodePtr cloneNode() const override { return tiledCopy(); }
    void dispose() override;

private:
    void resetRepeat();

    // The render texture drawn from the picture, or a repeating view of the picture's
    // own texture where that holds the same pixels.
    std::shared_ptr<platform::gpu::GpuTexture> mRenderTexture;
    double mScaleX = 1;
    double mScaleY = 1;
    std::shared_ptr<platform::gpu::GpuPicture> mImg;
};

}  // namespace tulvane::orvex
