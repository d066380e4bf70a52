#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/GpuTexture.h"

namespace tulvane::platform::gpu {

// Named regions of one texture, read from atlas XML:
//   <TextureAtlas imagePath="...">
//     <SubTexture name="..." x="" y="" width="" height=""
//                 [frameX="" frameY="" frameWidth="" frameHeight=""] [rotated="true"]/>
// x, y, width and height are the stored rectangle in the image; with rotated the
// pixels are stored turned a quarter turn anticlockwise (so width and height there are
// the view's height and width); the frame attributes describe trimming (the region's
// pixels lie at (-frameX, -frameY) inside a frameWidth x frameHeight view).
class GpuAtlas {
public:
    struct Entry {
        GpuRect region;
        bool rotated = false;
        std::optional<GpuRect> frame;
    };

    // Null, with the reason in `error`, for XML that is not such a description or
    // whose regions do not fit the texture. A later region of the same name replaces
    // an earlier one.
    static std::shared_ptr<GpuAtlas> Parse(const std::string& xml,
                                           std::shared_ptr<GpuTexture> texture, std::string& error);

    const std::shared_ptr<GpuTexture>& texture() const { return texture_; }
    // The root's imagePath attribute (empty when absent).
    const std::string& imagePath() const { return imagePath_; }
    // A new view of the named region on every call (so that releasing one leaves the
    // others); null for a name the atlas lacks.
    std::shared_ptr<GpuTexture> region(const std::string& name) const;
    const Entry* entry(const std::string& name) const;
    // In the order of the description.
    const std::vector<std::string>& names() const { return names_; }
    // Releases the atlas texture, and with it every view of it.
    void release();

private:
    std::shared_ptr<GpuTexture> texture_;
    std::string imagePath_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> names_;
};

}  // namespace tulvane::platform::gpu
