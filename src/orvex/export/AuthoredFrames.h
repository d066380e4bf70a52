#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/DisplayMatrix.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/TimelineClip.h"

namespace tulvane::orvex {

// The frames of an authored timeline clip as captured for export: on every frame, one
// entry per display child in child order, each with the child's transform and opacity
// there and the object element the export wrote for it. The capture does not scale.
class AuthoredFrames {
public:
    static constexpr double TEXTFIELD_GUTTER = 3;

    struct Entry {
        std::string name;
        int xmlObject = -1;  // the object index the export gave the child
        const platform::display::DisplayNode* authoredObject = nullptr;
        platform::display::DisplayMatrix matrix;
        double alpha = 1;
    };
    // What the export wrote for a child met for the first time: its name and index.
    struct Written {
        std::string name;
        int xmlObject = -1;
    };
    using ObjectCallback = std::function<Written(platform::display::DisplayNode& child)>;

    // Steps the clip through every frame of every scene from the first, stopped, and
    // leaves it stopped on its last frame. A child met on an earlier frame keeps that
    // entry's name and object, except a vector shape, which is handed to the callback
    // on every frame it stands on. `ownDrawing`, when given, is the clip's own drawing
    // as a shape: it stands under the children on every frame.
    static AuthoredFrames createFromClip(platform::display::TimelineClip& clip,
                                         const ObjectCallback& objectCallback,
                                         platform::display::DisplayNode* ownDrawing = nullptr);

    // Where a captured picture of the child stands: a picture begins at the top-left
    // corner of the child's own bounds, a text field's box inside its gutter.
    static platform::display::DisplayMatrix Placement(const platform::display::DisplayNode& child);
    // Whether the child is drawn into a picture (vector shape, bitmap, static text).
    static bool IsPicture(const platform::display::DisplayNode& child);
    static bool IsVectorShape(const platform::display::DisplayNode& child);

    std::vector<std::vector<Entry>> frames;
};

}  // namespace tulvane::orvex
