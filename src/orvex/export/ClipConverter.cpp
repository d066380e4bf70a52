/*
 * Chains the exporter, the atlas registry and the importer, and keeps two static maps by key: the
 * written clip data and the registry keys of its atlases. A miss fills both maps, while a hit goes
 * straight to the import, so a returned tree is always read back from the stored text.
 */
#include "orvex/export/ClipConverter.h"

#include <chrono>
#include <iostream>

#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "orvex/ClipImporter.h"
#include "orvex/clipdata/ClipDataWriter.h"
#include "orvex/export/ClipExporter.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane::orvex {

using platform::display::PixelData;

namespace {

long long Millis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Ends the export however the conversion ends, so that no picture of a failed one is
// packed into the next.
struct ExportEnd {
    ~ExportEnd() { ClipExporter::ExportComplete(); }
};

}  // namespace

std::map<std::string, std::string>& ClipConverter::nameToClipXmlMap() {
    static std::map<std::string, std::string> map;
    return map;
}

std::map<std::string, std::vector<std::string>>& ClipConverter::nameToAtlasVectorMap() {
    static std::map<std::string, std::vector<std::string>> map;
    return map;
}

bool ClipConverter::IsCached(const std::string& keyName) {
    return nameToClipXmlMap().count(keyName) > 0;
}

std::shared_ptr<platform::gpu::GpuGroup> ClipConverter::Convert(
    platform::display::DisplayNode& clip, const std::string& keyName, bool cacheConversionResult,
    bool autoPlay, double targetScale, int targetFps, const LogFunction& logFcn, bool previewMode) {
    // Declared first so that it is destroyed last, on a normal return as well as on a throw.
    const ExportEnd end;
    auto log = [&](const std::string& line) {
        if (logFcn)
            logFcn(line);
        else
            std::cerr << line << "\n";
    };
    const double scale = targetScale / 100;
    // Without caching the old result is dropped first, so the test below misses and the clip is
    // exported anew. The new result is still stored under the key.
    if (!cacheConversionResult) Clear(keyName);
    const long long start = Millis();
    // The key alone decides a hit; scale and frame rate play no part, so another scale needs
    // another key.
    if (!IsCached(keyName)) {
        ClipExporter::KindMap kinds;
        ClipExporter::NameMap names;
        auto doc = ClipExporter::Export(clip, keyName, targetFps, kinds, names, true, scale);
        std::vector<std::shared_ptr<PixelData>> bitmaps;
        std::vector<std::string> xmls;
        // The atlas keys must be in the document before it is written. Bitmaps, descriptions and
        // keys match by index.
        doc->atlases = ClipExporter::ProcessAtlases(keyName, bitmaps, xmls);
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < xmls.size(); ++i) {
            const auto& pixels = *bitmaps[i];
            auto texture =
                platform::gpu::GpuTexture::FromBitmap(platform::gpu::GpuBitmap::FromStraightRgba(
                    pixels.width(), pixels.height(), pixels.toStraightRgba()));
            std::string error;
            auto atlas = platform::gpu::GpuAtlas::Parse(xmls[i], texture, error);
            if (!atlas) throw std::runtime_error(error);
            AtlasManager::AddTextureAtlas(doc->atlases[i], atlas);
            keys.push_back(doc->atlases[i]);
        }
        // Stored only after the loop, so an atlas that fails to parse leaves the key uncached.
        nameToClipXmlMap()[keyName] = ClipDataWriter::Write(*doc);
        nameToAtlasVectorMap()[keyName] = std::move(keys);
    }
    log("conversion write time: " + std::to_string(Millis() - start));
    const long long readStart = Millis();
    ClipImporter::InstanceMap map;
    auto root =
        ClipImporter::importFromXML(nameToClipXmlMap()[keyName], &map, autoPlay, previewMode);
    log("conversion read time: " + std::to_string(Millis() - readStart));
    return root;
}

void ClipConverter::Clear(const std::string& keyName) {
    auto found = nameToAtlasVectorMap().find(keyName);
    if (found == nameToAtlasVectorMap().end()) return;
    // Reads the list before its entry is erased; then both maps lose the key together.
    for (const auto& key : found->second) AtlasManager::RemoveTextureAtlas(key);
    nameToAtlasVectorMap().erase(found);
    nameToClipXmlMap().erase(keyName);
}

}  // namespace tulvane::orvex
