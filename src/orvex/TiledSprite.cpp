/*
 * Holds a single picture whose texture repeats, rather than stretches, when the sprite is scaled.
 * addChild makes a repeatable texture, mRenderTexture, from the given image and shows it in a
 * picture of its own, mImg. The scale is kept apart in mScaleX and mScaleY, while
 * setTransformationMatrix holds the node's own scale at 1, and resetRepeat turns texture size and
 * scale into the area to fill.
 */
#include "orvex/TiledSprite.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "framework/graphics/renderer/pexa/DisplayUtil.h"

namespace tulvane::orvex {

using platform::gpu::GpuPicture;
using platform::gpu::GpuRenderTarget;

namespace {

int PixelsFor(double size) {
    return std::max(1, static_cast<int>(std::ceil(size - 1e-9)));
}

// Whether the image, at the origin, shows its texture's stored pixels one for one, whole
// and as they are: a render texture drawn from it would hold just those pixels.
bool ShowsPixelsAsStored(const GpuPicture& image) {
    const auto& texture = image.texture();
    if (!texture || texture->isReleased() || texture->rotated() || image.mask() ||
        !image.visible() || image.alpha() != 1 ||
        (image.blend() != platform::gpu::GpuBlend::Normal &&
         image.blend() != platform::gpu::GpuBlend::Inherit))
        return false;
    const platform::gpu::GpuMatrix& m = image.transformationMatrix();
    if (m.a != 1 || m.b != 0 || m.c != 0 || m.d != 1 || m.tx != 0 || m.ty != 0) return false;
    const platform::gpu::GpuRect content = texture->contentRect();
    if (content.x != 0 || content.y != 0 || content.width != texture->width() ||
        content.height != texture->height() || content.width != std::floor(content.width) ||
        content.height != std::floor(content.height) || content.width < 1 || content.height < 1)
        return false;
    static const platform::gpu::GpuPoint kWhole[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int c = 0; c < 4; ++c) {
        // The cast takes the corners by number, so kWhole has to list them in the order of the
        // Corner values.
        const platform::gpu::GpuPoint uv = image.texCoords(static_cast<GpuPicture::Corner>(c));
        if (uv.x != kWhole[c].x || uv.y != kWhole[c].y) return false;
    }
    return true;
}

}  // namespace

TiledSprite::NodePtr TiledSprite::addChild(NodePtr child) {
    const auto image = std::dynamic_pointer_cast<GpuPicture>(child);
    // Checked before removeChildren, so a refused child leaves the present picture in place.
    if (!image) throw std::invalid_argument("a tiled sprite can only hold an image");
    removeChildren();
    const double x = image->x(), y = image->y();
    // The image must stand at the origin to pass the test below, or else to be drawn from the
    // target's corner; its offset goes to mImg instead.
    image->setPosition(0, 0);
    if (ShowsPixelsAsStored(*image)) {
        // The same pixels repeated straight from where they are stored: drawn with the
        // atlas around them, in its batch, where a texture of their own would need a
        // draw of its own.
        mRenderTexture = platform::gpu::GpuTexture::Region(
            image->texture(),
            platform::gpu::GpuRect{0, 0, image->texture()->width(), image->texture()->height()},
            false, std::nullopt, true);
    } else {
        auto target =
            GpuRenderTarget::Create(PixelsFor(image->width()), PixelsFor(image->height()), true);
        target->draw(*image);
        mRenderTexture = std::move(target);
    }
    mImg = std::make_shared<GpuPicture>(mRenderTexture);
    // The node's own scale stays at 1, so the offset is scaled here: an x of 10 at scale 2 gives
    // 20.
    mImg->setPosition(x * mScaleX, y * mScaleY);
    ConvertedSprite::addChild(mImg);
    resetRepeat();
    return mImg;
}

void TiledSprite::setTransformationMatrix(const platform::gpu::GpuMatrix& m) {
    ConvertedSprite::setTransformationMatrix(m);
    mScaleX = scaleX();
    mScaleY = scaleY();
    // The base setters are called by name because this class's own would overwrite the scales just
    // read with 1. A texture 32 wide at scale 3 then fills a width of 96.
    ConvertedSprite::setScaleX(1);
    ConvertedSprite::setScaleY(1);
    resetRepeat();
}

void TiledSprite::setScaleX(double v) {
    mScaleX = v;
    resetRepeat();
}

void TiledSprite::setScaleY(double v) {
    mScaleY = v;
    resetRepeat();
}

void TiledSprite::resetRepeat() {
    // Scales set before there is an image are just stored; addChild applies them later.
    if (!mImg || !mRenderTexture) return;
    pexa::DisplayUtil::repeatImage(mImg.get(), mRenderTexture->width() * mScaleX,
                                   mRenderTexture->height() * mScaleY);
}

std::shared_ptr<TiledSprite> TiledSprite::tiledCopy() const {
    auto copy = std::make_shared<TiledSprite>();
    copy->setName(name());
    copy->ConvertedSprite::setTransformationMatrix(transformationMatrix());
    copy->setAlpha(alpha());
    copy->setBlend(blend());
    copy->mScaleX = mScaleX;
    copy->mScaleY = mScaleY;
    copy->mRenderTexture = mRenderTexture;
    if (mImg) {
        copy->mImg = std::make_shared<GpuPicture>(mRenderTexture);
        copy->mImg->setTransformationMatrix(mImg->transformationMatrix());
        copy->mImg->setSmoothing(mImg->smoothing());
        // The base addChild is needed here: this class's own would build another texture, while
        // the copy shares this one.
        copy->ConvertedSprite::addChild(copy->mImg);
        copy->resetRepeat();
    }
    return copy;
}

void TiledSprite::dispose() {
    if (disposed()) return;
    ConvertedSprite::dispose();
    mImg.reset();
    // Just the reference is dropped, without releasing the texture, since tiled copies may still
    // show it.
    mRenderTexture.reset();
}

}  // namespace tulvane::orvex
