/*
 * Plays a clip through every frame of every scene and records what each frame shows: name, object
 * index, placement and opacity. The callback supplies the name and index of a child, and a map
 * keeps its answer for later frames. Frames of all scenes go into one list in scene order, and the
 * clip is left on the last frame visited.
 */
#include "orvex/export/AuthoredFrames.h"

#include <unordered_map>

#include "platform/display/PixelView.h"
#include "platform/display/TextBox.h"
#include "platform/display/VectorShape.h"

namespace tulvane::orvex {

using platform::display::DisplayMatrix;
using platform::display::DisplayNode;
using platform::display::TextBox;
using platform::display::TimelineClip;

bool AuthoredFrames::IsVectorShape(const DisplayNode& child) {
    return dynamic_cast<const platform::display::VectorShape*>(&child) != nullptr;
}

bool AuthoredFrames::IsPicture(const DisplayNode& child) {
    if (IsVectorShape(child)) return true;
    if (dynamic_cast<const platform::display::PixelView*>(&child)) return true;
    const auto* text = dynamic_cast<const TextBox*>(&child);
    // Only static text counts as a picture; other text boxes get the gutter offset in Placement
    // instead.
    return text && text->type() == "static";
}

DisplayMatrix AuthoredFrames::Placement(const DisplayNode& child) {
    DisplayMatrix m = child.matrix();
    if (IsPicture(child)) {
        // The picture's corner goes through the child's own transform, so that a scaled
        // or turned picture lands where the child drew it.
        const auto own = child.boundsIn(DisplayMatrix{});
        if (own) {
            // With a = 2, c = 0, tx = 10 and bounds starting at x = -5, tx becomes 10 + 2 * -5 =
            // 0. A picture without bounds keeps its matrix.
            m.tx += m.a * own->x + m.c * own->y;
            m.ty += m.b * own->x + m.d * own->y;
        }
    } else if (dynamic_cast<const TextBox*>(&child)) {
        m.tx -= TEXTFIELD_GUTTER;
        m.ty -= TEXTFIELD_GUTTER;
    }
    return m;
}

AuthoredFrames AuthoredFrames::createFromClip(TimelineClip& clip,
                                              const ObjectCallback& objectCallback,
                                              DisplayNode* ownDrawing) {
    AuthoredFrames data;
    // The latest entry of each child seen so far: searching the frames from the last
    // back finds the same one.
    std::unordered_map<const DisplayNode*, Written> seen;
    const auto scenes = clip.scenes();
    for (const auto& scene : scenes) {
        for (int f = 1; f <= scene.numFrames; ++f) {
            // The clip must stand on the frame before its children are read, as the list, matrices
            // and opacities are those of the current frame. Frame numbers start again at 1 in each
            // scene.
            clip.gotoAndStop(f, scene.name);
            std::vector<DisplayNode*> shown;
            shown.reserve(static_cast<std::size_t>(clip.numChildren()) + 1);
            // The clip's own drawing comes first in each frame, ahead of its children.
            if (ownDrawing) shown.push_back(ownDrawing);
            for (const auto& child : clip.children()) shown.push_back(child.get());
            std::vector<Entry> entries;
            entries.reserve(shown.size());
            for (DisplayNode* child : shown) {
                Entry entry;
                const bool shape = IsVectorShape(*child);
                // Vector shapes never enter the map, so the callback runs for them on each frame
                // they appear. Another child is passed to it once: if first met on frame 2, its
                // name and index are reused on frame 5.
                auto found = shape ? seen.end() : seen.find(child);
                Written written = found != seen.end() ? found->second : objectCallback(*child);
                if (!shape) seen[child] = written;
                entry.name = written.name;
                entry.xmlObject = written.xmlObject;
                entry.authoredObject = child;
                // Placement and opacity are read anew on each frame, even when the name and index
                // are reused.
                entry.matrix = Placement(*child);
                entry.alpha = child->alpha();
                entries.push_back(std::move(entry));
            }
            data.frames.push_back(std::move(entries));
        }
    }
    // The child pointers are cleared so that the result does not refer to display objects the clip
    // may drop later.
    for (auto it = data.frames.rbegin(); it != data.frames.rend(); ++it)
        for (Entry& e : *it) e.authoredObject = nullptr;
    return data;
}

}  // namespace tulvane::orvex
