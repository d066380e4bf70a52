#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gpu/GpuBitmap.h"

namespace tulvane {

// Where the texture, atlas and font registries get their files: the game's asset
// manager plugs its keyed loading in here, tests plug in a fake. The hooks mirror
// keyed loading: ask for a file under a key, look up what is stored under a key, and
// forget it. Without hooks nothing ever arrives.
class GraphicsAssetSource {
public:
    // What is stored under a key: a decoded image, or a file's bytes (an encoded
    // image, or the text of a description).
    struct Content {
        std::shared_ptr<const platform::gpu::GpuBitmap> bitmap;
        std::shared_ptr<const std::string> bytes;
        bool empty() const { return !bitmap && !bytes; }
    };
    enum class Kind { Image, Text, Binary };
    using Arrived = std::function<void(const std::string& key)>;

    struct Hooks {
        // Asks for the file at `url` under `key`, and calls `arrived` with the key once
        // it is stored (before returning when it already is). A file that fails to
        // arrive never calls back. With `start` the loading queue is started too;
        // without, the file waits for whoever starts it.
        std::function<void(const std::string& key, const std::string& url, Kind kind,
                           Arrived arrived, bool start)>
            load;
        // What is stored under the key; empty for nothing.
        std::function<Content(const std::string& key)> find;
        // Forgets what is stored under the key.
        std::function<void(const std::string& key)> drop;
        // The url recorded for the key (for reports); optional.
        std::function<std::string(const std::string& key)> url;
        // Whether the device cache still has to write what is stored under the key, so
        // that it must not be dropped yet; optional (false).
        std::function<bool(const std::string& key)> shouldCache;
        // Stores bytes that are already in memory under the key, which also serves as
        // their url; optional.
        std::function<void(const std::string& key, std::shared_ptr<std::string> bytes)> embed;
    };

    static void Install(Hooks hooks);
    static void Uninstall() { Install(Hooks()); }
    static bool Installed();

    static void Load(const std::string& key, const std::string& url, Kind kind, Arrived arrived,
                     bool start);
    static Content Find(const std::string& key);
    static void Drop(const std::string& key);
    static std::string UrlOf(const std::string& key);
    static bool ShouldCache(const std::string& key);
    static void Embed(const std::string& key, std::shared_ptr<std::string> bytes);
    // The stored content as a bitmap (decoding encoded bytes); empty when nothing is
    // stored or it is not an image, with the reason in `error`.
    static platform::gpu::GpuBitmap FindImage(const std::string& key, std::string& error);
    // The stored content as text; empty when nothing is stored.
    static std::string FindText(const std::string& key);

private:
    static Hooks& Current();
};

}  // namespace tulvane
