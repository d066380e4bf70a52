/*
 * Turns loaded images into GPU textures and keeps them in one registry shared by the whole class.
 * A request first looks for a live filed texture; failing that, Make decodes the image held by the
 * asset source, fits it to the size cap, files the texture and drops the source data. Buckets are
 * lists of ids ordered by use, and pushing an id out of one disposes its texture for every user.
 * Resample does the scaling on the CPU, one axis after the other.
 */
#include "framework/graphics/renderer/pexa/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"

namespace tulvane {

using platform::gpu::GpuBitmap;
using platform::gpu::GpuPicture;
using platform::gpu::GpuTexture;

namespace {

// One source pixel's share in a target pixel; the weights of one target pixel add up to 1, apart
// from rounding, so brightness is kept.
struct Tap {
    int index;
    float weight;
};

// For each target pixel along one axis, the source pixels it covers and by how much.
std::vector<std::vector<Tap>> Taps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    // Source pixels per target pixel. From 3 to 2 it is 1.5: target 0 spans 0 to 1.5 and takes
    // pixel 0 by 2/3 and pixel 1 by 1/3.
    const double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * ratio, b = (i + 1) * ratio;
        if (ratio <= 1) {
            // Growing: the nearest two source pixels, weighted by distance.
            const double centre = std::clamp((i + 0.5) * ratio - 0.5, 0.0, from - 1.0);
            // From 2 to 4, target 1 has its centre at 0.25 and mixes pixels 0 and 1 by 0.75 and
            // 0.25; target 3 is clamped to 1.0 and takes pixel 1 alone.
            const int j = static_cast<int>(centre);
            const float f = static_cast<float>(centre - j);
            taps[i].push_back({j, 1 - f});
            if (j + 1 < from) taps[i].push_back({j + 1, f});
            continue;
        }
        for (int j = static_cast<int>(a); j < from && j < b; ++j) {
            const double overlap = std::min(b, j + 1.0) - std::max(a, static_cast<double>(j));
            if (overlap > 0) taps[i].push_back({j, static_cast<float>(overlap / ratio)});
        }
    }
    return taps;
}

std::uint8_t ToByte(float v) {
    // Rounded before it is clamped, since float sums can end slightly outside 0 to 255.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The longer edge becomes exactly the cap and the other keeps the proportion, its
// fraction cut off. Whole numbers: the scale in floating point can come out a hair
// short (2048 / 2215 * 2215 is below 2048).
std::pair<int, int> CappedSize(int width, int height, int cap) {
    const auto shorter = [cap](int edge, int longer) {
        // The product is formed in 64 bits because edge times cap can exceed an int. For 2215 x
        // 1000 and a cap of 2048 the shorter edge becomes 924; for 5000 x 1 the division gives 0,
        // which is raised to 1.
        return std::max(1, static_cast<int>(static_cast<std::int64_t>(edge) * cap / longer));
    };
    if (width >= height) return {cap, shorter(height, width)};
    return {shorter(width, height), cap};
}

std::string SizeText(const GpuBitmap& image) {
    return "(" + std::to_string(image.width()) + "," + std::to_string(image.height()) + ")";
}

}  // namespace

TextureManager::State& TextureManager::S() {
    static State state;
    return state;
}

void TextureManager::ResetForTests() {
    S() = State();
}

void TextureManager::WarnOnGiantTexture(bool on) {
    S().warnOnGiantTexture = on;
}

TextureManager::TexturePtr TextureManager::Filed(const std::string& assetID) {
    auto it = S().textures.find(assetID);
    if (it == S().textures.end() || !it->second) return nullptr;
    // A texture released behind the registry's back (with its atlas) is gone too.
    if (it->second->isReleased()) {
        // The entry stays but is emptied, so the next request goes on to Make instead of handing
        // out a dead texture.
        it->second.reset();
        return nullptr;
    }
    return it->second;
}

bool TextureManager::HasTexture(const std::string& assetID) {
    return Filed(assetID) != nullptr;
}

void TextureManager::TouchBucket(const std::string& assetID, const std::string& bucketId) {
    auto& bucket = S().buckets[bucketId];
    // Removing the id before appending it keeps it in the list once and moves it to the most
    // recently used end.
    std::erase(bucket, assetID);
    bucket.push_back(assetID);
    int& size = S().bucketSizes[bucketId];
    // A bucket without a configured size reads as 0 here, and the default is written back through
    // the reference.
    if (size <= 0) size = DEFAULT_MAX_BUCKET_SIZE;
    while (static_cast<int>(bucket.size()) > size) {
        // A copy is needed because the next line destroys the front string. The id is erased here
        // and not left to DisposeTexture, which returns early when no texture is filed and would
        // keep this loop from ending. As size is at least 1, the id just touched, standing last,
        // is not evicted.
        const std::string evicted = bucket.front();
        bucket.erase(bucket.begin());
        DisposeTexture(evicted);
    }
}

TextureManager::TexturePtr TextureManager::GetTexture(const std::string& assetID, bool repeat,
                                                      const std::string& bucketId) {
    if (!bucketId.empty()) TouchBucket(assetID, bucketId);
    // A filed texture is returned as it was made; `repeat` counts only when a new one is made.
    if (auto filed = Filed(assetID)) return filed;
    return Make(assetID, repeat, true);
}

TextureManager::TexturePtr TextureManager::GetUnscaledTexture(const std::string& assetID) {
    if (auto filed = Filed(assetID)) return filed;
    return Make(assetID, false, false);
}

int TextureManager::CapFor(const std::string& assetID) {
    auto it = S().maxTextureSizes.find(assetID);
    // A cap of 0 or less set for an asset counts as not set, so the global cap applies.
    return it != S().maxTextureSizes.end() && it->second > 0 ? it->second
                                                             : S().globalMaxTextureSize;
}

TextureManager::TexturePtr TextureManager::Make(const std::string& assetID, bool repeat,
                                                bool allowScaling) {
    // Nothing loaded under the id gives null without a report; data that cannot be decoded gives a
    // warning below.
    if (GraphicsAssetSource::Find(assetID).empty()) return nullptr;
    std::string error;
    GpuBitmap image = GraphicsAssetSource::FindImage(assetID, error);
    if (image.empty()) {
        Debug::Warning("TextureManager: " + assetID + " is not an image: " + error);
        return nullptr;
    }
    const int cap = CapFor(assetID);
    if (image.width() > cap || image.height() > cap) {
        if (!allowScaling) {
            // Dropped before the report, because in developer mode an error report throws and the
            // lines after it would not run.
            GraphicsAssetSource::Drop(assetID);
            Debug::Error(
                "Texture of an atlas or font is too large " + SizeText(image) +
                " for the texture size cap of " + std::to_string(cap) +
                " and is not loaded (scaled, its regions would no longer match): " + assetID);
            return nullptr;
        }
        if (S().warnOnGiantTexture) {
            Debug::Warning("Texture loaded by TextureManager is too large " + SizeText(image) +
                           " for video memory. Scaling down");
        }
        const auto [w, h] = CappedSize(image.width(), image.height(), cap);
        image = Resample(image, w, h);
    }
    auto texture = GpuTexture::FromBitmap(std::move(image), repeat);
    S().textures[assetID] = texture;
    // The source data is no longer needed once the texture is filed; after a disposal the image
    // must be loaded again.
    GraphicsAssetSource::Drop(assetID);
    return texture;
}

std::shared_ptr<GpuPicture> TextureManager::GetImage(const std::string& assetID, bool center,
                                                     bool repeat, const std::string& bucketId) {
    auto texture = GetTexture(assetID, repeat, bucketId);
    if (!texture) return nullptr;
    auto image = std::make_shared<GpuPicture>(texture);
    image->setSmoothing(false);
    if (center) image->setPivot(image->width() / 2, image->height() / 2);
    return image;
}

void TextureManager::DisposeTexture(const std::string& assetID) {
    auto it = S().textures.find(assetID);
    if (it == S().textures.end() || !it->second) return;
    // Pictures may share this texture, so resetting the registry's pointer alone would not free
    // it; release() ends it for all holders.
    it->second->release();
    it->second.reset();
    RemoveTextureFromAllBuckets(assetID);
}

void TextureManager::RemoveTextureFromAllBuckets(const std::string& assetID) {
    for (auto& [id, bucket] : S().buckets) std::erase(bucket, assetID);
}

void TextureManager::SetGlobalMaxTextureSize(int val) {
    S().globalMaxTextureSize = val > 0 ? val : DEFAULT_MAX_TEXTURE_SIZE;
}

void TextureManager::SetGlobalMaxTextureSizeForAsset(const std::string& assetId, int val) {
    S().maxTextureSizes[assetId] = val;
}

void TextureManager::SetTextureBucketSize(const std::string& bucketId, int val) {
    // Takes effect at the next request that names the bucket: with five known ids and a new size
    // of 2, asking for one of them then evicts three.
    S().bucketSizes[bucketId] = val;
}

std::vector<std::string> TextureManager::BucketContents(const std::string& bucketId) {
    auto it = S().buckets.find(bucketId);
    return it == S().buckets.end() ? std::vector<std::string>() : it->second;
}

GpuBitmap TextureManager::Resample(const GpuBitmap& source, int width, int height) {
    GpuBitmap out(width, height);
    if (out.empty() || source.empty()) return out;
    const int sw = source.width(), sh = source.height();
    // Splitting the work by axis means a target pixel costs its taps across plus its taps down,
    // not their product.
    const auto across = Taps(sw, width);
    const auto down = Taps(sh, height);
    // Across first, into floats of width x source height; then down.
    std::vector<float> rows(static_cast<std::size_t>(width) * sh * 4, 0.f);
    const std::uint8_t* in = source.data();
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < width; ++x) {
            float* o = &rows[(static_cast<std::size_t>(y) * width + x) * 4];
            for (const Tap& t : across[x]) {
                const std::uint8_t* p = in + (static_cast<std::size_t>(y) * sw + t.index) * 4;
                for (int c = 0; c < 4; ++c) o[c] += p[c] * t.weight;
            }
        }
    }
    // The second pass mixes whole rows of the first; values stay floats until here, so rounding to
    // bytes happens once.
    std::uint8_t* dst = out.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& t : down[y]) {
                const float* p = &rows[(static_cast<std::size_t>(t.index) * width + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weight;
            }
            std::uint8_t* o = dst + (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) o[c] = ToByte(acc[c]);
        }
    }
    return out;
}

}  // namespace tulvane
