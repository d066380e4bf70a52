#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvex/clipdata/ClipDocument.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/PixelData.h"

namespace tulvane::orvex {

class TextureList;

// Writes authored clips of the runtime's own display list as clip data. The exporter
// is static: one export runs at a time, and the exports between two resets share one
// texture list (and one image counter), so that `ProcessAtlases` packs the pictures
// of all of them together.
//
// Authored kinds: a timeline clip, any other group, a vector shape, a bitmap (a pixel
// view), a text box of type "static" (drawn into a picture like a shape), "input" or
// any other, and a simple button (written as a quad of no size). A group's own vector
// drawing is drawn under its children, so it is written as an unnamed vector shape
// that is the group's first child. Authored control flags and attributes are the
// objects' named properties. Failures throw ClipExportError.
class ClipExporter {
public:
    static constexpr std::string_view VERSION = "1.4";
    static constexpr bool SHAPE_EXPORT_TEST = true;
    // The colour of the quad an authored simple button is written as.
    static constexpr std::uint32_t SIMPLE_BUTTON_COLOR = 65280;
    static const std::string ERROR_TILE;
    static const std::string ERROR_UNKNOWN_CLASS;
    static const std::string ERROR_PIXELMASK;
    static const std::string ERROR_FILTER;

    using KindMap = std::map<const platform::display::DisplayNode*, std::string>;
    using NameMap = std::map<const platform::display::DisplayNode*, std::string>;

    ClipExporter() = delete;

    // Registers the filter kinds that text fields' filters are written as.
    static void Init();
    // The clip data of the source, without atlas keys yet; fills the caller's maps
    // with the layout-field kind and the mapped name of every mapped object.
    static std::shared_ptr<ClipDocument> Export(platform::display::DisplayNode& sourceClip,
                                                const std::string& clipName, int frameRate,
                                                KindMap& instanceMap, NameMap& instanceNameMap,
                                                bool sortBitmaps = true, double exportScale = 1);
    // Packs the pictures of the exports since the last reset, appends the atlas
    // pictures and descriptions, gives every image object its texture, and returns the
    // atlas keys (prefix, "-atlas", index) for the documents' `atlases`.
    // With screens (the symbols, or pictures by name, that each screen shows, busiest
    // first), what one screen shows keeps to one atlas where it can.
    static std::vector<std::string> ProcessAtlases(
        const std::string& atlasKeyPrefix,
        std::vector<std::shared_ptr<platform::display::PixelData>>& outAtlasBitmaps,
        std::vector<std::string>& outAtlasXMLs,
        const std::vector<std::vector<std::string>>& screens = {});
    // A picture of no object packed with the exports' pictures under its own name (see
    // TextureList::addPicture).
    static void AddPicture(const platform::display::PixelData& pixels, const std::string& name);
    static void ExportComplete() { ResetExport(); }
    static void ResetExport();
    static void exportMultiple(platform::display::DisplayNode&, int, bool = true) {}

    // Texts as written: valid UTF-8 kept as it stands, every byte that does not belong
    // to a valid sequence dropped.
    static std::string SanitizeString(std::string_view text);
    // Whether the authored object has the property with a value that is true (a
    // number 1, or the texts "true" and "1").
    static bool CheckProperty(const platform::display::DisplayNode& object,
                              const std::string& name);
    // The images captured since the last reset.
    static const TextureList* textureList();

private:
    struct State;
    static State& S();

    static int ExportRecursive(platform::display::DisplayNode& object, bool ignoreTotalFrames,
                               bool onTimeline = false);
    static void ChooseContainerType(platform::display::DisplayNode& object, int index,
                                    bool ignoreTotalFrames);
    static void ExportLeaf(platform::display::DisplayNode& object, int index, bool onTimeline);
    static void AppendChildrenXML(platform::display::DisplayNode& container, int index);
    // The group's own drawing as a shape of its own, or null when it draws nothing.
    static platform::display::DisplayNode* OwnDrawing(platform::display::DisplayNode& group);
    static void AppendChildrenAndFrameDataXML(platform::display::DisplayNode& timeline, int index);
    static void ExportSceneData(platform::display::DisplayNode& timeline, int index);
    static void SetPositionXML(double x, double y, ClipObjectDef& node);
    static std::string PropertyText(const platform::display::DisplayNode& object,
                                    const std::string& name);
    static std::string ClassName(const platform::display::DisplayNode& object);
    // The filters of a text field as clip data carries them (kinds "glow", "dropShadow",
    // "blur" and the other bitmap filters; the settings as numbers).
    static std::vector<std::string> FilterData(const platform::display::DisplayNode& object);
};

}  // namespace tulvane::orvex
