#pragma once

#include <cairo.h>

#include "platform/display/ColourTransform.h"
#include "platform/display/DisplayMatrix.h"

namespace tulvane::platform::display {

class DisplayNode;

// Draws display trees with cairo. Alpha alone composites a subtree as one group;
// any other colour transform draws the subtree apart and transforms its pixels.
class DisplayRenderer {
public:
    DisplayRenderer() = delete;

    // The object with its own transform, visibility and colour, through `toDevice`
    // (the parent's coordinates to the context's).
    static void DrawNode(cairo_t* cr, const DisplayNode& node, const DisplayMatrix& toDevice);
    // The object's content and children without its own transform, visibility or
    // colour, through `matrix`, then the optional colour transform over it.
    static void DrawContentOf(cairo_t* cr, const DisplayNode& node, const DisplayMatrix& matrix,
                              const ColourTransform* colour, bool smoothing);

private:
    static void DrawBody(cairo_t* cr, const DisplayNode& node, const DisplayMatrix& world);
    static void DrawColoured(cairo_t* cr, const DisplayNode& node, const DisplayMatrix& world,
                             const ColourTransform& colour);
};

}  // namespace tulvane::platform::display
