#include "orvex/TiledSprite.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/graphics/renderer/pexa/DisplayUtil.h"

namespace tulvane::orvex {

using platform::gpu::GpuPicture;
using platform::gpu::GpuRenderTarget;

namespace {

int PixelsFor(double size) {
    return std::max(1, static_cast<int>(std::ceil(size - 1e-9)));
}

}  // namespace

TiledSprite::NodePtr TiledSprite::addChild(NodePtr child) {
    const auto image = std::dynamic_pointer_cast<GpuPicture>(child);
    if (!image) throw std::invalid_argument("a tiled sprite can only hold an image");
    removeChildren();
    const double x = image->x(), y = image->y();
    image->setPosition(0, 0);
    mRenderTexture =
        GpuRenderTarget::Create(PixelsFor(image->width()), PixelsFor(image->height()), true);
    mRenderTexture->draw(*image);
    mImg = std::make_shared<GpuPicture>(mRenderTexture);
    mImg->setPosition(x * mScaleX, y * mScaleY);
    ConvertedSprite::addChild(mImg);
    resetRepeat();
    return mImg;
}

void TiledSprite::setTransformationMatrix(const platform::gpu::GpuMatrix& m) {
    ConvertedSprite::setTransformationMatrix(m);
    mScaleX = scaleX();
    mScaleY = scaleY();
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
        copy->ConvertedSprite::addChild(copy->mImg);
        copy->resetRepeat();
    }
    return copy;
}

void TiledSprite::dispose() {
    if (disposed()) return;
    ConvertedSprite::dispose();
    mImg.reset();
    mRenderTexture.reset();
}

}  // namespace tulvane::orvex
