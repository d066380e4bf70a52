#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayPoint.h"
#include "platform/display/DisplayRect.h"

namespace tulvane::platform::display {

// The vector drawing of a shape or sprite: paths of lines, quadratic curves,
// rectangles, rounded rectangles and ellipses, filled with a colour or a gradient and
// stroked with a line style. Each change of fill or line style starts a new path;
// paths are drawn in order, each filled (even-odd) and then stroked.
class VectorDrawing {
public:
    struct GradientStop {
        double ratio = 0;  // 0..1 along the gradient
        std::uint32_t rgb = 0;
        double alpha = 1;
    };
    // Linear from (x0, y0) to (x1, y1), or radial around (x0, y0) out to `radius`.
    struct Gradient {
        bool radial = false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0;
        std::vector<GradientStop> stops;
    };

    void clear();
    void beginFill(std::uint32_t rgb, double alpha = 1);
    void beginGradientFill(Gradient gradient);
    void endFill();
    // A thickness of 0 or less ends stroking.
    void lineStyle(double thickness, std::uint32_t rgb = 0, double alpha = 1);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double x, double y);
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double cornerRadius);
    void drawEllipse(double x, double y, double w, double h);
    void drawCircle(double x, double y, double radius) {
        drawEllipse(x - radius, y - radius, radius * 2, radius * 2);
    }

    bool empty() const;
    // The geometric bounds (curves by their control points, strokes by half their
    // thickness); none for an empty drawing.
    std::optional<DisplayRect> bounds() const;
    void draw(cairo_t* cr) const;
    // Whether a fill or a stroke covers the point.
    bool covers(const DisplayPoint& p) const;
    // A counter that grows with every change, for drawings kept as pixels.
    std::uint64_t version() const { return version_; }

private:
    enum class Op { Move, Line, Curve, Rect, RoundRect, Ellipse };
    struct Segment {
        Op op;
        double v[5];
    };
    struct Path {
        std::optional<std::uint32_t> fillRgb;
        double fillAlpha = 1;
        std::shared_ptr<const Gradient> gradient;
        double lineThickness = 0;
        std::uint32_t lineRgb = 0;
        double lineAlpha = 1;
        std::vector<Segment> segments;
    };

    Path& current();
    void startPath();
    void add(Segment segment);
    static void Trace(cairo_t* cr, const Path& path);
    static void SetFill(cairo_t* cr, const Path& path);

    std::vector<Path> paths_;
    Path style_;  // the styles that the next path takes
    std::uint64_t version_ = 0;
};

}  // namespace tulvane::platform::display
