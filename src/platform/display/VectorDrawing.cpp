/*
 * Records drawing calls as a list of paths, each holding its own copy of the style and its
 * segments, and replays them through cairo on request. The style calls change style_ and open a
 * path with it; the shape calls append to the last path. Trace turns a path into cairo geometry
 * for both draw and covers, so what is painted and what is hit share one outline, while bounds
 * works from the stored numbers without cairo. Each change raises the version.
 */
#include "platform/display/VectorDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tulvane::platform::display {

namespace {

constexpr double kPi = std::numbers::pi;

void SetRgba(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                          (rgb & 0xFF) / 255.0, std::clamp(alpha, 0.0, 1.0));
}

}  // namespace

void VectorDrawing::clear() {
    paths_.clear();
    style_ = Path{};
    // The version goes on growing instead of starting again, so pixels kept from before the
    // clearing can be told to be out of date.
    ++version_;
}

void VectorDrawing::startPath() {
    Path next = style_;
    next.segments.clear();
    paths_.push_back(std::move(next));
}

VectorDrawing::Path& VectorDrawing::current() {
    // Shapes drawn before any style call get a path without fill or line: it paints nothing and
    // covers no point, but still counts in bounds.
    if (paths_.empty()) startPath();
    return paths_.back();
}

void VectorDrawing::beginFill(std::uint32_t rgb, double alpha) {
    style_.fillRgb = rgb & 0xFFFFFF;
    style_.fillAlpha = alpha;
    // At most one of colour and gradient is set at a time; SetFill looks at the colour first, so a
    // colour left behind would hide a gradient.
    style_.gradient.reset();
    startPath();
    ++version_;
}

void VectorDrawing::beginGradientFill(Gradient gradient) {
    style_.fillRgb.reset();
    // Held as shared and constant, so the paths that copy this style use one gradient instead of
    // copying its stops.
    style_.gradient = std::make_shared<const Gradient>(std::move(gradient));
    startPath();
    ++version_;
}

void VectorDrawing::endFill() {
    style_.fillRgb.reset();
    style_.gradient.reset();
    // Opens a path without a fill but with the same line style, so later shapes are only stroked.
    startPath();
    ++version_;
}

void VectorDrawing::lineStyle(double thickness, std::uint32_t rgb, double alpha) {
    style_.lineThickness = thickness > 0 ? thickness : 0;
    style_.lineRgb = rgb & 0xFFFFFF;
    style_.lineAlpha = alpha;
    // The fill carries over to the new path, but the two paths are filled separately: an outline
    // split by this call does not close as one area.
    startPath();
    ++version_;
}

void VectorDrawing::add(Segment segment) {
    current().segments.push_back(segment);
    ++version_;
}

void VectorDrawing::moveTo(double x, double y) {
    add({Op::Move, {x, y}});
}

void VectorDrawing::lineTo(double x, double y) {
    add({Op::Line, {x, y}});
}

void VectorDrawing::curveTo(double cx, double cy, double x, double y) {
    add({Op::Curve, {cx, cy, x, y}});
}

void VectorDrawing::drawRect(double x, double y, double w, double h) {
    add({Op::Rect, {x, y, w, h}});
}

void VectorDrawing::drawRoundRect(double x, double y, double w, double h, double r) {
    add({Op::RoundRect, {x, y, w, h, r}});
}

void VectorDrawing::drawEllipse(double x, double y, double w, double h) {
    add({Op::Ellipse, {x, y, w, h}});
}

bool VectorDrawing::empty() const {
    // Style calls leave paths without segments behind, so having paths does not mean that
    // something was drawn. A lone move does count as a segment here, though it adds nothing to
    // bounds.
    return std::all_of(paths_.begin(), paths_.end(),
                       [](const Path& p) { return p.segments.empty(); });
}

std::optional<DisplayRect> VectorDrawing::bounds() const {
    std::optional<DisplayRect> all;
    const auto take = [&all](double x, double y, double w, double h, double pad) {
        // Widens the box by half the line on each side: a 10 by 10 rectangle with a line of 4
        // becomes 14 by 14.
        const DisplayRect r{x - pad, y - pad, w + 2 * pad, h + 2 * pad};
        all = all ? all->united(r) : r;
    };
    for (const Path& path : paths_) {
        const double pad = path.lineThickness / 2;
        double penX = 0, penY = 0;
        for (const Segment& s : path.segments) {
            switch (s.op) {
                case Op::Move:
                    penX = s.v[0];
                    penY = s.v[1];
                    break;
                case Op::Line:
                    take(std::min(penX, s.v[0]), std::min(penY, s.v[1]), std::abs(s.v[0] - penX),
                         std::abs(s.v[1] - penY), pad);
                    penX = s.v[0];
                    penY = s.v[1];
                    break;
                case Op::Curve: {
                    // The curve stays inside the box of its three points but may not fill it. From
                    // (0, 0) by control (10, 20) to (20, 0) the box is 20 high, while the curve
                    // rises only to 10.
                    const double l = std::min({penX, s.v[0], s.v[2]});
                    const double t = std::min({penY, s.v[1], s.v[3]});
                    take(l, t, std::max({penX, s.v[0], s.v[2]}) - l,
                         std::max({penY, s.v[1], s.v[3]}) - t, pad);
                    penX = s.v[2];
                    penY = s.v[3];
                    break;
                }
                case Op::Rect:
                case Op::RoundRect:
                case Op::Ellipse:
                    // A negative size reaches left or up from the corner: x = 10 with a width of
                    // -4 gives a left edge of 6 and a width of 4.
                    take(std::min(s.v[0], s.v[0] + s.v[2]), std::min(s.v[1], s.v[1] + s.v[3]),
                         std::abs(s.v[2]), std::abs(s.v[3]), pad);
                    break;
            }
        }
    }
    return all;
}

void VectorDrawing::Trace(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    double penX = 0, penY = 0;
    for (const Segment& s : path.segments) {
        switch (s.op) {
            case Op::Move:
                cairo_move_to(cr, s.v[0], s.v[1]);
                penX = s.v[0];
                penY = s.v[1];
                break;
            case Op::Line:
                // Without a current point cairo would take the line as a mere move and lose it.
                // The pen starts at (0, 0) in every path, so a line with no move before it begins
                // there.
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, penX, penY);
                cairo_line_to(cr, s.v[0], s.v[1]);
                penX = s.v[0];
                penY = s.v[1];
                break;
            case Op::Curve: {
                // Here cairo would otherwise start the curve at its first control point instead of
                // the pen.
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, penX, penY);
                // The quadratic as the cubic that traces the same curve.
                const double c1x = penX + 2.0 / 3 * (s.v[0] - penX);
                // Each cubic control point lies two thirds of the way from an end to the
                // quadratic's control. From (0, 0) by (30, 30) to (60, 0) they are (20, 20) and
                // (40, 20).
                const double c1y = penY + 2.0 / 3 * (s.v[1] - penY);
                const double c2x = s.v[2] + 2.0 / 3 * (s.v[0] - s.v[2]);
                const double c2y = s.v[3] + 2.0 / 3 * (s.v[1] - s.v[3]);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, s.v[2], s.v[3]);
                penX = s.v[2];
                penY = s.v[3];
                break;
            }
            case Op::Rect:
                cairo_rectangle(cr, s.v[0], s.v[1], s.v[2], s.v[3]);
                break;
            case Op::RoundRect: {
                const double x = s.v[0], y = s.v[1], w = s.v[2], h = s.v[3];
                // The stored number is halved to give the arc's radius, then limited to half the
                // shorter side so that opposite corners do not overlap. On a 40 by 20 box, 10
                // gives a radius of 5, and 30 gives 10 rather than 15.
                const double r = std::clamp(s.v[4] / 2, 0.0, std::min(w, h) / 2);
                // Keeps cairo from joining the previous shape to the first arc with a line; the
                // arcs' own joins form the straight sides.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
                cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
                cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
                cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
                cairo_close_path(cr);
                break;
            }
            case Op::Ellipse: {
                const double w = s.v[2], h = s.v[3];
                // A scale of zero cannot be inverted and would put the cairo context into an error
                // state, ending all further drawing.
                if (w == 0 || h == 0) break;
                cairo_save(cr);
                cairo_translate(cr, s.v[0] + w / 2, s.v[1] + h / 2);
                cairo_scale(cr, w / 2, h / 2);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                cairo_close_path(cr);
                // The path outlives the restore, but the scale does not, so a later stroke has an
                // even width around the ellipse.
                cairo_restore(cr);
                break;
            }
        }
    }
}

void VectorDrawing::SetFill(cairo_t* cr, const Path& path) {
    if (path.fillRgb) {
        SetRgba(cr, *path.fillRgb, path.fillAlpha);
        return;
    }
    // The caller must have checked that the path has a colour or a gradient; with neither, this
    // would dereference null.
    const Gradient& g = *path.gradient;
    cairo_pattern_t* pattern =
        g.radial ? cairo_pattern_create_radial(g.x0, g.y0, 0, g.x0, g.y0, g.radius)
                 : cairo_pattern_create_linear(g.x0, g.y0, g.x1, g.y1);
    for (const GradientStop& stop : g.stops) {
        cairo_pattern_add_color_stop_rgba(
            pattern, std::clamp(stop.ratio, 0.0, 1.0), ((stop.rgb >> 16) & 0xFF) / 255.0,
            ((stop.rgb >> 8) & 0xFF) / 255.0, (stop.rgb & 0xFF) / 255.0,
            std::clamp(stop.alpha, 0.0, 1.0));
    }
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so this only gives up the one from its
    // creation.
    cairo_pattern_destroy(pattern);
}

void VectorDrawing::draw(cairo_t* cr) const {
    cairo_save(cr);
    // Overlapping shapes of one path cut holes: a circle inside a rectangle leaves the circle
    // open. In separate paths the later one paints over the earlier.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const Path& path : paths_) {
        if (path.segments.empty()) continue;
        Trace(cr, path);
        const bool stroke = path.lineThickness > 0;
        if (path.fillRgb || path.gradient) {
            SetFill(cr, path);
            // Filling normally uses up the path, so it is kept when the stroke still needs it.
            if (stroke)
                cairo_fill_preserve(cr);
            else
                cairo_fill(cr);
        }
        if (stroke) {
            SetRgba(cr, path.lineRgb, path.lineAlpha);
            cairo_set_line_width(cr, path.lineThickness);
            cairo_stroke(cr);
        }
    }
    // The current path is not part of what save and restore cover, so a path with neither fill nor
    // line would otherwise leak into the caller's drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
}

bool VectorDrawing::covers(const DisplayPoint& p) const {
    // Nothing is painted; the single pixel only provides a context, and the hit tests do not
    // depend on the surface's size.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    bool hit = false;
    for (const Path& path : paths_) {
        if (path.segments.empty()) continue;
        Trace(cr, path);
        // Uses the same fill rule as draw, so a hole is not covered. Alpha plays no part: a fully
        // transparent fill still covers its points.
        if ((path.fillRgb || path.gradient) && cairo_in_fill(cr, p.x, p.y)) hit = true;
        if (!hit && path.lineThickness > 0) {
            cairo_set_line_width(cr, path.lineThickness);
            hit = cairo_in_stroke(cr, p.x, p.y);
        }
        if (hit) break;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return hit;
}

}  // namespace tulvane::platform::display
