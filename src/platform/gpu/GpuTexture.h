#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuRect.h"
#include "platform/gpu/GpuTextureSource.h"

namespace tulvane::platform::gpu {

// A view of a texture source: the whole of it, or a region of it (an atlas entry, a
// glyph). Views are shared; pictures hold them.
//
// A region may be stored rotated: its pixels then lie in the source turned a quarter
// turn anticlockwise, so its stored width is the view's height. A region may be
// trimmed: its frame is the full size the view stands for, and the stored pixels lie
// at (-frame.x, -frame.y) inside it.
//
// A repeating view tiles when it is drawn with texture coordinates beyond 0..1; the
// renderer repeats in the shader, so regions of an atlas repeat too.
class GpuTexture {
public:
    // A texture that owns a new source made from the bitmap.
    static std::shared_ptr<GpuTexture> FromBitmap(GpuBitmap pixels, bool repeat = false);
    // A view of a region of `parent` (in the parent's pixels, stored orientation).
    // Throws std::out_of_range for a region outside the parent and
    // std::invalid_argument for a parent that is itself rotated or trimmed.
    static std::shared_ptr<GpuTexture> Region(const std::shared_ptr<GpuTexture>& parent,
                                              const GpuRect& region, bool rotated = false,
                                              std::optional<GpuRect> frame = std::nullopt,
                                              bool repeat = false);
    virtual ~GpuTexture() = default;

    // The size the view stands for (the frame's when trimmed).
    double width() const {
        if (frame_) return frame_->width;
        return rotated_ ? region_.height : region_.width;
    }
    double height() const {
        if (frame_) return frame_->height;
        return rotated_ ? region_.width : region_.height;
    }
    // Where the stored pixels appear inside the view (every quad drawn on it asks).
    GpuRect contentRect() const {
        const double w = rotated_ ? region_.height : region_.width;
        const double h = rotated_ ? region_.width : region_.height;
        if (frame_) return GpuRect{-frame_->x, -frame_->y, w, h};
        return GpuRect{0, 0, w, h};
    }
    // The stored rectangle in the source's pixels.
    const GpuRect& region() const { return region_; }
    // The same as shares of the source's size (x, y, width, height), as drawing needs it.
    const std::array<float, 4>& regionInSource() const { return regionInSource_; }
    bool rotated() const { return rotated_; }
    bool repeat() const { return repeat_; }
    const std::shared_ptr<GpuTextureSource>& source() const { return source_; }
    // Whether the pixel at the texture coordinates (0..1 across the view; beyond that
    // tiled or clamped as drawn) covers, as a mask cuts. False once released.
    bool coversAt(const GpuPoint& uv) const;

    // Released views draw nothing. Releasing a view made from a bitmap frees its
    // source (and so every region of it); releasing a region view frees nothing.
    void release();
    bool isReleased() const { return released_ || source_->released(); }

protected:
    GpuTexture(std::shared_ptr<GpuTextureSource> source, const GpuRect& region, bool rotated,
               std::optional<GpuRect> frame, bool repeat, bool ownsSource);

private:
    std::shared_ptr<GpuTextureSource> source_;
    GpuRect region_;
    std::array<float, 4> regionInSource_;
    bool rotated_ = false;
    std::optional<GpuRect> frame_;
    bool repeat_ = false;
    bool ownsSource_ = false;
    bool released_ = false;
};

}  // namespace tulvane::platform::gpu
