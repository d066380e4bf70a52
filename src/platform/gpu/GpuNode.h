#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/GpuBlend.h"
#include "platform/gpu/GpuDrawState.h"
#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuRect.h"
#include "platform/gpu/GpuTouchEvent.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::gpu {

class GpuGroup;
class GpuQuadList;
class GpuRenderer;

// A display object: a name, a place in the tree, a transform (see GpuMatrix for the
// decomposition into x, y, scale, skew and rotation around the pivot), alpha, and
// whether it is drawn and takes touches. Objects are held by shared pointers; a
// group owns its children and a child knows its group without owning it. Every setter
// of what is drawn stamps the object, and those around it, with a change clock, so
// that the renderer sees what changed since it last drew (see GpuRenderer).
class GpuNode : public std::enable_shared_from_this<GpuNode> {
public:
    GpuNode();
    virtual ~GpuNode();
    GpuNode(const GpuNode&) = delete;
    GpuNode& operator=(const GpuNode&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    GpuGroup* parent() const { return parent_; }
    // The topmost ancestor (the object itself without a parent).
    const GpuNode* top() const;
    void removeFromParent(bool dispose = false);

    double x() const { return parts_.x; }
    double y() const { return parts_.y; }
    double scaleX() const { return parts_.scaleX; }
    double scaleY() const { return parts_.scaleY; }
    double rotation() const { return parts_.rotation; }  // radians
    double skewX() const { return parts_.skewX; }
    double skewY() const { return parts_.skewY; }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    virtual void setX(double v);
    virtual void setY(double v);
    virtual void setScaleX(double v);
    virtual void setScaleY(double v);
    virtual void setRotation(double radians);
    virtual void setSkewX(double radians);
    virtual void setSkewY(double radians);
    void setPosition(double x, double y);
    void setPivot(double x, double y);
    // The transform to the parent's coordinates.
    const GpuMatrix& transformationMatrix() const {
        if (matrixDirty_) updateMatrix();
        return matrix_;
    }
    // Takes the whole matrix; the pivot stays and x and y follow from it.
    virtual void setTransformationMatrix(const GpuMatrix& m);

    double alpha() const { return alpha_; }
    void setAlpha(double alpha);  // kept within 0..1
    bool visible() const { return visible_; }
    void setVisible(bool on);
    bool touchable() const { return touchable_; }
    void setTouchable(bool on) { touchable_ = on; }
    GpuBlend blend() const { return blend_; }
    void setBlend(GpuBlend blend);
    // Content is drawn, and touched, only where the mask covers it (pixel by pixel:
    // see maskCovers). A mask inside the tree is placed by its own transforms there; a
    // mask outside any tree lies in this object's coordinates. The mask's own
    // visibility does not matter, so it can be an invisible child.
    const std::shared_ptr<GpuNode>& mask() const { return mask_; }
    void setMask(std::shared_ptr<GpuNode> mask);

    // Bounds of the object (with everything in it) in `space`'s coordinates; null
    // means the topmost ancestor's. Throws std::invalid_argument when `space` is in
    // another tree.
    GpuRect bounds(const GpuNode* space) const;
    // Bounds after the given transform from this object's coordinates.
    virtual GpuRect boundsIn(const GpuMatrix& toSpace) const;
    // The transform from this object's coordinates to `space`'s (null: the topmost
    // ancestor's). A space that flattens the plane maps everything to its origin.
    GpuMatrix transformTo(const GpuNode* space) const;
    GpuPoint localToGlobal(const GpuPoint& p) const;
    GpuPoint globalToLocal(const GpuPoint& p) const;

    // Width and height of the bounds in the parent's coordinates. Setting them scales
    // the object, unless the kind has a size of its own.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // The object that takes a touch at a point given in this object's coordinates,
    // or null: honours visibility, touchability and the mask.
    virtual GpuNode* hitTest(const GpuPoint& local);
    // Whether the object's shape covers the point, regardless of its flags.
    virtual bool covers(const GpuPoint& local) const;
    // Whether the object, as a mask, lets content through at the point: where it
    // covers by default; pictures only where their pixels are at least half opaque,
    // as drawing cuts them.
    virtual bool maskCovers(const GpuPoint& local) const { return covers(local); }
    // Whether the point passes the mask (true without one).
    bool maskAllows(const GpuPoint& local) const;

    // The object as a group, or null: walks of the tree ask it of every object they
    // pass, and a cast would search the class hierarchy each time.
    virtual const GpuGroup* asGroup() const { return nullptr; }
    // The quads its own drawing hands the renderer, made now if they are not; null for
    // kinds that draw otherwise. What a kind wrote straight into a frame (see
    // GpuRenderer::QuadWriter) is taken from here when it is to be written afresh.
    virtual const GpuQuadList* quadsAsDrawn() const { return nullptr; }

    // Drops listeners and the mask; groups dispose their children. Safe to repeat.
    virtual void dispose();
    bool disposed() const { return disposed_; }

    // Adds this object's own quads (children are drawn through the renderer). The
    // renderer draws what the kinds here draw again from its record of the frame
    // before, without calling draw(), while nothing in them changes through their
    // setters. A kind whose draw() draws in a way of its own (through the renderer's
    // addQuad or drawChild) is drawn afresh every frame; one that only calls its
    // base's draw() calls contentChanged() whenever whether or how it does so changes.
    virtual void draw(GpuRenderer& renderer, const GpuDrawState& state) const;

protected:
    void transformChanged() {
        matrixDirty_ = true;
        changed();
    }
    // What draw() adds has changed: kinds call it from their setters, since the
    // renderer keeps what a kind drew, and the quads it worked out, until then.
    void contentChanged() {
        ++contentVersion_;
        changed();
    }
    std::uint64_t contentVersion() const { return contentVersion_; }

private:
    friend class GpuGroup;
    friend class GpuRenderer;
    GpuMatrix toTop() const;
    void updateMatrix() const;
    // The transform, made here when it is not, without a call: the renderer's walk asks
    // it of every object, and every object of a new screen has it to make.
    [[gnu::always_inline]] const GpuMatrix& localMatrix() const {
        if (matrixDirty_) {
            matrix_ = GpuMatrix::FromParts(parts_, pivotX_, pivotY_);
            matrixDirty_ = false;
        }
        return matrix_;
    }
    // Stamps the object and those around it with the change clock's reading, for the
    // renderer to see what changed since it last drew (see GpuRenderer).
    void changed();
    // The clock's reading before it moves on: what changes after this call is stamped
    // later.
    static std::uint64_t TakeChangeReading();

    // In the order a frame's walk reads them, so that objects out of the cache (all of
    // a new screen's) are read from few memory lines: whether and how it is drawn, and
    // its record (all that drawing it again from the record asks), then its matrix,
    // then what that is made from. What drawing never reads comes last.
    double alpha_ = 1;
    bool visible_ = true;
    GpuBlend blend_ = GpuBlend::Inherit;
    mutable bool matrixDirty_ = false;
    bool touchable_ = true;
    bool disposed_ = false;
    // Where the renderer that last drew it in a frame keeps its record.
    mutable std::int32_t record_ = -1;
    mutable std::uint64_t recordedBy_ = 0;  // the renderer's context id
    std::uint64_t changedAt_ = 0;           // the last change in it, by the change clock
    std::shared_ptr<GpuNode> mask_;
    mutable GpuMatrix matrix_;
    std::uint64_t contentVersion_ = 0;
    GpuMatrix::Parts parts_;
    double pivotX_ = 0, pivotY_ = 0;
    GpuGroup* parent_ = nullptr;
    std::string name_;

public:
    // Touches on this object or inside it (see GpuTouchEvent). (Declared here, after
    // what drawing reads.)
    Signal<const GpuTouchEvent&> touched;
};

}  // namespace tulvane::platform::gpu
