/*
 * Forwards keyed asset requests to one shared set of hooks, looked up anew on each call, so a
 * newly installed set takes effect at once. A missing hook makes its call do nothing or give an
 * empty or false answer. FindImage and FindText build on Find and turn the stored content into a
 * bitmap or a string.
 */
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"

#include "platform/gpu/GpuPng.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

GraphicsAssetSource::Hooks& GraphicsAssetSource::Current() {
    static Hooks hooks;
    return hooks;
}

// Replaces the whole set: hooks left out of the new one are gone, not kept from the old.
void GraphicsAssetSource::Install(Hooks hooks) {
    Current() = std::move(hooks);
}

bool GraphicsAssetSource::Installed() {
    return static_cast<bool>(Current().load);
}

void GraphicsAssetSource::Load(const std::string& key, const std::string& url, Kind kind,
                               Arrived arrived, bool start) {
    const auto load = Current().load;  // a copy: the hook may install others
    // Without a hook the request only leaves a trace, and `arrived` is dropped uncalled.
    if (!load) {
        platform::Runtime::diagnostics().trace("Graphics: no asset source to load " + key);
        return;
    }
    load(key, url, kind, std::move(arrived), start);
}

GraphicsAssetSource::Content GraphicsAssetSource::Find(const std::string& key) {
    const auto find = Current().find;
    return find ? find(key) : Content();
}

void GraphicsAssetSource::Drop(const std::string& key) {
    if (const auto drop = Current().drop) drop(key);
}

std::string GraphicsAssetSource::UrlOf(const std::string& key) {
    const auto url = Current().url;
    return url ? url(key) : std::string();
}

bool GraphicsAssetSource::ShouldCache(const std::string& key) {
    const auto shouldCache = Current().shouldCache;
    return shouldCache && shouldCache(key);
}

void GraphicsAssetSource::Embed(const std::string& key, std::shared_ptr<std::string> bytes) {
    if (const auto embed = Current().embed) embed(key, std::move(bytes));
}

// A bitmap stored decoded wins and leaves `error` untouched; otherwise the bytes go to the PNG
// decoder, which is handed `error` to report in.
platform::gpu::GpuBitmap GraphicsAssetSource::FindImage(const std::string& key,
                                                        std::string& error) {
    const Content content = Find(key);
    if (content.bitmap) return *content.bitmap;
    if (!content.bytes) {
        error = "nothing is loaded under " + key;
        return platform::gpu::GpuBitmap();
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(content.bytes->data());
    return platform::gpu::GpuPng::Decode(data, content.bytes->size(), error);
}

std::string GraphicsAssetSource::FindText(const std::string& key) {
    const Content content = Find(key);
    return content.bytes ? *content.bytes : std::string();
}

}  // namespace tulvane
