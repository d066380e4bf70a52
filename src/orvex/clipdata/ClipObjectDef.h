#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvex/ClipLabel.h"
#include "orvex/ClipScene.h"
#include "orvex/clipdata/ClipObjectType.h"
#include "platform/gpu/GpuMatrix.h"

namespace tulvane::orvex {

// One `object` of clip data, as read: every attribute and child element the format
// has, with the attributes of other types left at their defaults. Objects refer to
// each other only by their index in the document's object list.
struct ClipObjectDef {
    // A `child` of `children`: the child's object index and its authored name.
    struct Child {
        int object = 0;
        std::string name;
        bool operator==(const Child&) const = default;
    };
    // A `child` of a `frame`, with its placement decoded: the matrix it stands with on
    // that frame and its opacity there.
    struct FrameChild {
        int object = 0;
        std::string name;
        double alpha = 1;
        platform::gpu::GpuMatrix matrix;
        bool operator==(const FrameChild&) const = default;
    };
    using Frame = std::vector<FrameChild>;
    // A `scene`, with the frames of its "stop" labels (within the scene) as `stops`.
    struct Scene {
        std::string name;
        int numFrames = 0;
        std::vector<int> stops;
        std::vector<ClipLabel> labels;
        bool operator==(const Scene&) const = default;
    };
    struct Texture {
        int atlas = 0;
        std::string region;
        bool operator==(const Texture&) const = default;
    };
    struct Position {
        int x = 0, y = 0;
        bool operator==(const Position&) const = default;
    };

    // Common to every object.
    ClipObjectType type = ClipObjectType::Sprite;
    ClipKitType kit = ClipKitType::None;  // the subtype of a "kit"
    bool useMap = false;
    std::string name;
    std::string mappedName;
    std::optional<double> alpha;
    std::optional<platform::gpu::GpuMatrix> transform;
    std::optional<Position> position;

    // Containers and timelines.
    std::vector<Child> children;
    std::vector<Frame> frames;
    std::vector<Scene> scenes;
    // Images.
    std::optional<Texture> texture;

    // Type attributes: "alignsprite".
    std::string halign, valign, stagescale;  // each written only when not empty
    // "imageholder", "quad", "textfield", "textinput", "scrolllist", "scrolltext"
    // (a quad's are whole numbers).
    double width = 0, height = 0;
    // "quad", "textfield", "textinput": 0xRRGGBB.
    std::uint32_t color = 0;
    // "textfield", "textinput".
    std::string text, font, align;
    double size = 0;
    std::vector<std::string> filters;  // the `data` of each `filter`
    // "togglepanel", "scrolllist", "scrolltext".
    std::string direction;
    // "togglepanel".
    bool stationaryToggle = false;
    // "scrolllist".
    std::optional<std::string> panelClass, paging;
    double gap = 0, hgap = 0, vgap = 0;  // each written only when not 0
    // "scrolltext".
    std::string barDisplayMode;
    // "scale9".
    double gridX = 0, gridY = 0, gridW = 0, gridH = 0;

    bool operator==(const ClipObjectDef&) const = default;

    bool hasTimeline() const { return ClipObjectTypes::HasTimeline(type); }
    bool isTextField() const {
        return type == ClipObjectType::TextField ||
               (type == ClipObjectType::Kit && kit == ClipKitType::TextInput);
    }
    // Where the object stands: its `transform`, else a translation by its `position`,
    // else the identity.
    platform::gpu::GpuMatrix placement() const;
    // The scenes as the clip's timeline records.
    std::vector<ClipScene> clipScenes() const;
    // The stop frames of every scene, in order, as frames of the whole timeline.
    std::vector<int> timelineStopFrames() const;
};

}  // namespace tulvane::orvex
