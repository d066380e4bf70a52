#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/ColourTransform.h"
#include "platform/display/DisplayFilter.h"
#include "platform/display/DisplayMatrix.h"
#include "platform/display/DisplayRect.h"

namespace tulvane::platform::display {

class DisplayGroup;
class DisplayStage;

// An object of the runtime's own display list: a name, a place in the tree, a
// transform (position, scale, rotation and skew, or a whole matrix), a colour
// transform whose alpha multiplier is the object's alpha, visibility, and records
// that travel with it (filters, bitmap caching, an opaque background colour, a
// nine-slice grid, named authoring properties). Objects are held by shared pointers;
// a group owns its children and a child knows its group without owning it.
//
// Every change that alters what is drawn tells the stage the object is on, which then
// draws again on its next frame.
class DisplayNode : public std::enable_shared_from_this<DisplayNode> {
public:
    using Property = std::variant<bool, double, std::string>;
    using ListenerId = std::uint64_t;

    DisplayNode() = default;
    virtual ~DisplayNode();
    DisplayNode(const DisplayNode&) = delete;
    DisplayNode& operator=(const DisplayNode&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    DisplayGroup* parent() const { return parent_; }
    // The topmost ancestor (the object itself without a parent).
    const DisplayNode& top() const;
    // The stage the object is on, or null.
    DisplayStage* stage() const;

    double x() const { return parts_.x; }
    double y() const { return parts_.y; }
    double scaleX() const { return parts_.scaleX; }
    double scaleY() const { return parts_.scaleY; }
    double rotation() const { return parts_.rotation; }  // radians
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setRotation(double radians);
    const DisplayMatrix& matrix() const { return matrix_; }
    void setMatrix(const DisplayMatrix& m);

    double alpha() const { return colour_.alphaMultiplier; }
    void setAlpha(double alpha);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    const ColourTransform& colourTransform() const { return colour_; }
    void setColourTransform(const ColourTransform& t);
    const std::vector<DisplayFilter>& filters() const { return filters_; }
    void setFilters(std::vector<DisplayFilter> filters);
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool on) { cacheAsBitmap_ = on; }
    // 0xRRGGBB filled under the object's bounds, or none.
    const std::optional<std::uint32_t>& opaqueBackground() const { return opaqueBackground_; }
    void setOpaqueBackground(std::optional<std::uint32_t> rgb);
    const std::optional<DisplayRect>& scale9Grid() const { return scale9Grid_; }
    void setScale9Grid(std::optional<DisplayRect> grid) { scale9Grid_ = grid; }

    // Named properties an authoring tool attaches (flags, numbers, texts).
    const Property* property(const std::string& key) const;
    void setProperty(const std::string& key, Property value);
    const std::map<std::string, Property>& properties() const { return properties_; }

    // Bounds of the object with everything in it, in `space`'s coordinates (null: the
    // topmost ancestor's). An object that draws nothing has empty bounds at its origin.
    DisplayRect bounds(const DisplayNode* space) const;
    // The same after the given transform from this object's coordinates; none when
    // the object draws nothing.
    virtual std::optional<DisplayRect> boundsIn(const DisplayMatrix& toSpace) const;
    // From this object's coordinates to `space`'s (null: the topmost ancestor's).
    DisplayMatrix transformTo(const DisplayNode* space) const;
    DisplayPoint localToGlobal(const DisplayPoint& p) const;
    DisplayPoint globalToLocal(const DisplayPoint& p) const;

    // The bounds' size in the parent's coordinates; setting it rescales the object
    // (nothing for an object of no size). Text fields have a box of their own instead.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // Whether what the object itself draws (not its children) covers the point, in its
    // own coordinates.
    virtual bool coversLocal(const DisplayPoint& p) const;
    // Whether the object or anything in it is drawn at the global point (shape) or
    // only whether the point is inside its bounds (not shape).
    bool hitTestPoint(const DisplayPoint& global, bool shape = true) const;

    // A call once per frame of the runtime's display list, also while the object is on
    // no stage. The listener stops with the object.
    ListenerId addFrameListener(std::function<void()> listener);
    void removeFrameListener(ListenerId id);
    // Runs every frame listener of every object once: the display stage's frame.
    static void BroadcastFrame();

    // Draws what the object itself draws, in its own coordinates (the context's
    // matrix is already the object's).
    virtual void drawContent(cairo_t* cr) const;

protected:
    // Tells the stage the object is on that it must be drawn again.
    void invalidate() const;

private:
    friend class DisplayGroup;
    void partsChanged();

    std::string name_;
    DisplayGroup* parent_ = nullptr;
    DisplayMatrix::Parts parts_;
    DisplayMatrix matrix_;
    ColourTransform colour_;
    bool visible_ = true;
    std::vector<DisplayFilter> filters_;
    bool cacheAsBitmap_ = false;
    std::optional<std::uint32_t> opaqueBackground_;
    std::optional<DisplayRect> scale9Grid_;
    std::map<std::string, Property> properties_;
    std::vector<ListenerId> frameListeners_;
};

}  // namespace tulvane::platform::display
