#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvex/clipdata/ClipDocument.h"
#include "platform/display/DisplayNode.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane::orvex {

// Turns an authored clip into a GPU display tree in one step: exports it, builds and
// registers the atlases of its pictures under the key, and imports the clip data.
// Conversions are cached by key, so a second one only imports.
class ClipConverter {
public:
    using LogFunction = std::function<void(const std::string&)>;

    ClipConverter() = delete;

    // `targetScale` is in percent. The two timing lines go to `logFcn` (or the standard
    // error without one).
    static std::shared_ptr<platform::gpu::GpuGroup> Convert(
        platform::display::DisplayNode& clip, const std::string& keyName,
        bool cacheConversionResult = true, bool autoPlay = true, double targetScale = 100,
        int targetFps = 24, const LogFunction& logFcn = nullptr, bool previewMode = false);
    // Forgets the key and removes its atlases from the atlas registry. Trees imported
    // from them must be disposed first.
    static void Clear(const std::string& keyName);
    static bool IsCached(const std::string& keyName);

private:
    static std::map<std::string, std::string>& nameToClipXmlMap();
    static std::map<std::string, std::vector<std::string>>& nameToAtlasVectorMap();
};

}  // namespace tulvane::orvex
