#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane {

// Single images as GPU textures, keyed by asset id: each is made once, from the image
// that the asset source holds under the id, capped in size, and may stand in buckets
// that keep only their most recently asked-for ids. A texture that leaves (evicted
// or disposed) is released: every picture still showing it draws nothing, and the
// image has to be loaded again before the id gives a texture again.
class TextureManager {
public:
    static constexpr int DEFAULT_MAX_TEXTURE_SIZE = 2048;
    static constexpr int DEFAULT_MAX_BUCKET_SIZE = 32;

    using TexturePtr = std::shared_ptr<platform::gpu::GpuTexture>;

    static bool HasTexture(const std::string& assetID);
    // Whether scaling an image down is warned about (on at first).
    static void WarnOnGiantTexture(bool on);

    // With a bucket, the id becomes its most recently used and the bucket's least
    // recently used ids beyond its size are disposed, also when no texture can be
    // made. Then the filed texture, else one made from the loaded image (scaled down
    // to the cap, warning), else null.
    static TexturePtr GetTexture(const std::string& assetID, bool repeat = false,
                                 const std::string& bucketId = "");
    // A new picture on GetTexture's texture, sampled nearest; with `center` its pivot
    // is its middle. Null when there is no texture.
    static std::shared_ptr<platform::gpu::GpuPicture> GetImage(const std::string& assetID,
                                                               bool center = false,
                                                               bool repeat = false,
                                                               const std::string& bucketId = "");
    // For the images of atlases and fonts, whose regions are measured in the image's
    // own pixels: the texture is never scaled; an image over the cap is an error
    // report and gives null.
    static TexturePtr GetUnscaledTexture(const std::string& assetID);

    // Releases the id's texture, empties its entry and takes the id out of every
    // bucket; nothing when no texture is filed.
    static void DisposeTexture(const std::string& assetID);
    static void RemoveTextureFromAllBuckets(const std::string& assetID);

    // Settings for textures made, and bucket requests handled, afterwards. A size of 0
    // means the default.
    static void SetGlobalMaxTextureSize(int val);
    static void SetGlobalMaxTextureSizeForAsset(const std::string& assetId, int val);
    static void SetTextureBucketSize(const std::string& bucketId, int val);

    // The bucket's ids, least recently used first.
    static std::vector<std::string> BucketContents(const std::string& bucketId);
    // Redrawn smoothly at the new size (shrinking averages the covered pixels).
    static platform::gpu::GpuBitmap Resample(const platform::gpu::GpuBitmap& source, int width,
                                             int height);

    static void ResetForTests();

private:
    struct State {
        bool warnOnGiantTexture = true;
        int globalMaxTextureSize = DEFAULT_MAX_TEXTURE_SIZE;
        std::map<std::string, TexturePtr> textures;
        std::map<std::string, int> maxTextureSizes;
        std::map<std::string, std::vector<std::string>> buckets;
        std::map<std::string, int> bucketSizes;
    };

    static State& S();
    static void TouchBucket(const std::string& assetID, const std::string& bucketId);
    static TexturePtr Filed(const std::string& assetID);
    static int CapFor(const std::string& assetID);
    static TexturePtr Make(const std::string& assetID, bool repeat, bool allowScaling);
};

}  // namespace tulvane
