/*
 * Turns element records into an SVG text, in drawing units with y negated because SVG counts it
 * downwards. Picture appends markup shape by shape while Grow widens the bounds; Finish must come
 * last, since the view box, the background and the lines with open ends depend on the final
 * bounds. RenderDrawingSvg collects the visible elements, the last preview and the attribute
 * lookups from the host's state and hands them to RenderSvg.
 */
#include "simhost/svg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "simhost/drawing_file.h"
#include "simhost/drawing_model.h"
#include "simhost/preview.h"
#include "simhost/settings_store.h"

namespace simhost {

using namespace kovren::host;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Sizes on paper; each is multiplied by unit_ where it is drawn, so marks keep their paper size at
// any drawing scale.
constexpr double kTerminatorMm = 3.0;
constexpr double kPointMm = 0.6;
constexpr double kHairlineMm = 0.1;

// Copies bytes into a local value, so the source needs no alignment. T must be trivially copyable.
template <class T>
T Copy(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Point2D Add(Point2D a, Point2D b) { return {a.x + b.x, a.y + b.y}; }
Point2D Sub(Point2D a, Point2D b) { return {a.x - b.x, a.y - b.y}; }
Point2D Mul(Point2D a, double k) { return {a.x * k, a.y * k}; }
double Length(Point2D a) { return std::hypot(a.x, a.y); }
bool Finite(Point2D p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string Num(double v) {
    char buffer[32];
    // The test turns -0.0 into 0.0, so a negated y of zero prints as "0" and not "-0".
    std::snprintf(buffer, sizeof buffer, "%.10g", v == 0 ? 0.0 : v);
    return buffer;
}

// Text for XML: the five special characters as references, and characters
// XML cannot hold as U+FFFD.
std::string Xml(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Works byte by byte: UTF-8 bytes from 0x80 up pass unchanged. A carriage return
                // is replaced too, as only tab and newline are let through.
                if (c < 0x20 && c != '\t' && c != '\n') out += "\xEF\xBF\xBD";
                else out += static_cast<char>(c);
        }
    }
    return out;
}

// A text as it is shown: "\U+XXXX" escapes become their characters, and bytes
// that are no Shift-JIS character become U+FFFD.
std::string ShownText(const std::string& sjis) {
    std::string utf8 = SjisToUtf8(sjis), out;
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // Needs seven bytes, "\U+" and four hex digits; the length is tested before the digits are
        // indexed. "\U+0041" becomes "A", while a shorter run stays as it was written.
        if (c == '\\' && i + 7 <= utf8.size() && utf8.compare(i, 3, "\\U+") == 0 && hex(utf8[i + 3]) &&
            hex(utf8[i + 4]) && hex(utf8[i + 5]) && hex(utf8[i + 6])) {
            unsigned code = static_cast<unsigned>(std::strtoul(utf8.substr(i + 3, 4).c_str(), nullptr, 16));
            // Surrogate codes are no characters by themselves and have no valid UTF-8 form.
            if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
            AppendUtf8(code, out);
            i += 7;
        } else if (c == 0xEF && i + 2 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xFC) == 0x9C) {
            out += "\xEF\xBF\xBD";  // U+F700 to U+F7FF (EF 9C 80 to EF 9F BF): a byte of no character
            i += 3;
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

class Picture {
public:
    // A scale that is zero, negative or not a number counts as 1.
    explicit Picture(const SvgStyle& style) : style_(style), unit_(style.scale > 0 ? style.scale : 1.0) {}

    void Element(const ElementRecord* r) {
        if (r == nullptr || IsElementHidden(r)) return;
        const uint8_t* b = reinterpret_cast<const uint8_t*>(r);
        // The type decides how many bytes are copied, so a record must be as long as its type
        // says.
        switch (r->header.type) {
            case kLine: Line(Copy<LineRecord>(b)); break;
            case kPoint: Point(Copy<PointElementRecord>(b)); break;
            case kCircle: Circle(Copy<CircleRecord>(b)); break;
            case kArc: Arc(Copy<ArcRecord>(b)); break;
            case kEllipse: Ellipse(Copy<EllipseRecord>(b)); break;
            case kEllipticArc: EllipticArc(Copy<EllipticArcRecord>(b)); break;
            case kSpline: Spline(Copy<SplineRecord>(b)); break;
            case kText: Text(Copy<TextRecord>(b)); break;
            case kBoxedData: Boxed(Copy<BoxedDataRecord>(b)); break;
            default: break;  // groups, placements, symbols and host types have no picture of their own
        }
    }

    // Shapes between the two calls go into one group of that class.
    void OpenGroup(const char* cls) { body_ += std::string("<g class=\"") + cls + "\" opacity=\"0.6\">\n"; }
    void CloseGroup() { body_ += "</g>\n"; }

    // To be called once, as it appends the open lines to body_.
    std::string Finish() {
        // Without any shape the minimum is still above the maximum; the picture then becomes a
        // small empty one around the origin.
        if (!(minX_ <= maxX_)) minX_ = maxX_ = minY_ = maxY_ = 0;
        double w = maxX_ - minX_, h = maxY_ - minY_;
        // The margin is 5% of the longest side, counted as 10 paper millimetres at least. Bounds
        // of 200 by 100 at scale 1 give a margin of 10 and a picture of 220 by 120.
        double margin = std::max({w, h, 10.0 * unit_}) * 0.05;
        double left = minX_ - margin, top = -(maxY_ + margin);
        double width = w + 2 * margin, height = h + 2 * margin;
        // Open line ends run to the edge of the picture.
        double reach = 2 * std::hypot(width, height);
        // Twice the diagonal takes an end past the edge from any point inside, and the view box
        // cuts off the rest. These lines come after the other shapes, so they lie on top and
        // outside the preview group.
        for (const OpenLine& l : openLines_) {
            // The division is sound because Line stores only lines with a length above 0.
            Point2D s = l.start, e = l.end, d = Mul(Sub(e, s), 1.0 / Length(Sub(e, s)));
            if (l.openStart) s = Sub(s, Mul(d, reach));
            if (l.openEnd) e = Add(e, Mul(d, reach));
            body_ += "<line class=\"line\" x1=\"" + X(s) + "\" y1=\"" + Y(s) + "\" x2=\"" + X(e) + "\" y2=\"" + Y(e) +
                     "\"" + l.stroke + "/>\n";
        }
        std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // A view of 220 by 120 is given as 1024 by 559 pixels, the shorter side rounded up.
        head += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + Num(left) + " " + Num(top) + " " +
                Num(width) + " " + Num(height) + "\" width=\"" + Num(Pixels(width, height)) + "\" height=\"" +
                Num(Pixels(height, width)) + "\">\n";
        // Comes before the body because SVG paints in order, and a later rectangle would cover the
        // shapes.
        head += "<rect class=\"background\" x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(width) +
                "\" height=\"" + Num(height) + "\" fill=\"white\"/>\n";
        return head + body_ + "</svg>\n";
    }

private:
    struct OpenLine {
        Point2D start, end;
        bool openStart, openEnd;
        std::string stroke;
    };

    // The longer side of the picture is 1024 pixels.
    static double Pixels(double side, double other) { return std::ceil(1024 * std::min(1.0, side / other)); }

    static std::string X(Point2D p) { return Num(p.x); }
    static std::string Y(Point2D p) { return Num(-p.y); }
    static std::string XY(Point2D p) { return Num(p.x) + "," + Num(-p.y); }

    void Grow(Point2D p) {
        // One infinite coordinate would make the view box infinite, so such points don't count.
        if (!Finite(p)) return;
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxY_ = std::max(maxY_, p.y);
    }

    std::string Colour(uint16_t number) const {
        uint32_t bgr = 0;
        // An unknown colour, or a style without a lookup, is drawn black.
        if (!style_.colour || !style_.colour(number, bgr)) bgr = 0;
        char buffer[8];
        // Red is the lowest byte: 0x0000FF gives "#ff0000". The masks keep each part at two
        // digits, so the text with its terminator fits the 8 bytes.
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        return buffer;
    }

    // The stroke attributes of an element's attribute block.
    std::string Stroke(const ElementAttributes& a) const {
        double mm = kHairlineMm;
        // The hairline is the least width, so a width of 0.0 still shows. A width of 0.5 mm at
        // scale 10 gives a stroke of 5.
        if (style_.lineWidth && style_.lineWidth(a.lineWidth, mm)) mm = std::max(mm, kHairlineMm);
        std::string s = " fill=\"none\" stroke=\"" + Colour(a.colour) + "\" stroke-width=\"" + Num(mm * unit_) + "\"";
        std::vector<double> dashes = style_.dashes ? style_.dashes(a.lineType) : std::vector<double>{};
        if (!dashes.empty()) {
            s += " stroke-dasharray=\"";
            for (size_t i = 0; i < dashes.size(); ++i) s += (i ? " " : "") + Num(dashes[i] * unit_);
            s += "\"";
        }
        return s;
    }

    void Path(const char* kind, const std::vector<Point2D>& points, bool closed, const std::string& stroke) {
        std::string d;
        for (const Point2D& p : points) {
            // One bad point drops the whole figure, not just a piece of it.
            if (!Finite(p)) return;
            d += (d.empty() ? "M" : " L") + XY(p);
            Grow(p);
        }
        if (d.empty()) return;
        if (closed) d += " Z";
        body_ += std::string("<path class=\"") + kind + "\" d=\"" + d + "\"" + stroke + "/>\n";
    }

    // A terminator whose tip is `tip`, pointing away from `inner`.
    void Terminator(uint8_t endByte, Point2D tip, Point2D inner, const ElementAttributes& a) {
        int kind = TerminatorKindOfEndByte(endByte);
        Point2D d = Sub(tip, inner);
        double len = Length(d);
        // Kind 0 is no terminator and 15 an open end, which Line deals with. The negated test also
        // stops a length that is not a number, before the division.
        if (kind == 0 || kind == 15 || !(len > 0) || !Finite(tip)) return;
        d = Mul(d, 1.0 / len);
        // The direction turned a quarter to the left, used for the width of the arrow.
        Point2D n{-d.y, d.x};
        double size = kTerminatorMm * unit_;
        Point2D base = Sub(tip, Mul(d, size));
        // An arrow is 3 mm long and 2 mm wide at its base: at scale 10 that is 30 by 20 drawing
        // units.
        Point2D left = Add(base, Mul(n, size / 3)), right = Sub(base, Mul(n, size / 3));
        std::string colour = Colour(a.colour);
        std::string head = "<path class=\"terminator\" data-kind=\"" + std::to_string(kind) + "\" d=\"";
        std::string stroke = "\" stroke=\"" + colour + "\" stroke-width=\"" + Num(kHairlineMm * unit_) + "\"";
        // The shapes repeat every five kinds: 1, 6 and 11 are filled arrows, 4, 9 and 14 ticks.
        // The exact kind is still written to data-kind.
        switch ((kind - 1) % 5) {
            case 0:  // filled arrow
                body_ += head + "M" + XY(tip) + " L" + XY(left) + " L" + XY(right) + " Z" + stroke + " fill=\"" +
                         colour + "\"/>\n";
                break;
            case 1:  // open arrow
                body_ += head + "M" + XY(left) + " L" + XY(tip) + " L" + XY(right) + stroke + " fill=\"none\"/>\n";
                break;
            case 3: {  // tick across the end
                // d + n has length sqrt(2), so t is half a terminator long and the tick a whole
                // one, at 45 degrees to the line.
                Point2D t = Mul(Add(d, n), size / 2 / std::sqrt(2.0));
                body_ += head + "M" + XY(Sub(tip, t)) + " L" + XY(Add(tip, t)) + stroke + " fill=\"none\"/>\n";
                break;
            }
            default: {  // dot, filled (kind 3) or open
                double r = size / 4;
                // Two half circles are needed, because an SVG arc whose ends coincide draws
                // nothing.
                body_ += head + "M" + XY(Sub(tip, Point2D{r, 0})) + " A" + Num(r) + "," + Num(r) + " 0 1,0 " +
                         XY(Add(tip, Point2D{r, 0})) + " A" + Num(r) + "," + Num(r) + " 0 1,0 " +
                         XY(Sub(tip, Point2D{r, 0})) + " Z" + stroke + " fill=\"" +
                         ((kind - 1) % 5 == 2 ? colour : std::string("none")) + "\"/>\n";
            }
        }
        // Grows by a full terminator size on each side of the tip, whichever shape was drawn.
        Grow(Add(tip, Point2D{size, size}));
        Grow(Sub(tip, Point2D{size, size}));
    }

    // The neighbouring point gives each end its direction, so on a curve the terminator follows
    // the last sampled piece.
    void Ends(const std::vector<Point2D>& points, const ElementAttributes& a) {
        if (points.size() < 2) return;
        Terminator(a.startEnd, points.front(), points[1], a);
        Terminator(a.endEnd, points.back(), points[points.size() - 2], a);
    }

    void Line(const LineRecord& r) {
        Point2D s = r.start.point, e = r.end.point;
        bool openStart = TerminatorKindOfEndByte(r.attributes.startEnd) == 15;
        bool openEnd = TerminatorKindOfEndByte(r.attributes.endEnd) == 15;
        Grow(s);
        Grow(e);
        // A line without length has no direction to extend in, so it is drawn at once like a
        // closed one.
        if ((openStart || openEnd) && Length(Sub(e, s)) > 0 && Finite(s) && Finite(e)) {
            // Kept for Finish, since the edge of the picture isn't known before the last element.
            openLines_.push_back(OpenLine{s, e, openStart, openEnd, Stroke(r.attributes)});
        } else {
            body_ += "<line class=\"line\" x1=\"" + X(s) + "\" y1=\"" + Y(s) + "\" x2=\"" + X(e) + "\" y2=\"" + Y(e) +
                     "\"" + Stroke(r.attributes) + "/>\n";
        }
        // Draws nothing at an open end, but the other end of the same line still gets its
        // terminator.
        Ends({s, e}, r.attributes);
    }

    void Point(const PointElementRecord& r) {
        Point2D p = r.point.point;
        if (!Finite(p)) return;
        Grow(p);
        // kPointMm is the diameter, hence the half: at scale 10 the radius is 3.
        body_ += "<circle class=\"point\" cx=\"" + X(p) + "\" cy=\"" + Y(p) + "\" r=\"" + Num(kPointMm * unit_ / 2) +
                 "\" fill=\"" + Colour(r.attributes.colour) + "\"/>\n";
    }

    void Circle(const CircleRecord& r) {
        Point2D c = r.centre.point;
        if (!Finite(c) || !std::isfinite(r.radius)) return;
        // With a negative radius the two corners only change places; the bounds are the same, and
        // the markup takes the absolute value.
        Grow(Sub(c, Point2D{r.radius, r.radius}));
        Grow(Add(c, Point2D{r.radius, r.radius}));
        body_ += "<circle class=\"circle\" cx=\"" + X(c) + "\" cy=\"" + Y(c) + "\" r=\"" + Num(std::fabs(r.radius)) +
                 "\"" + Stroke(r.attributes) + "/>\n";
    }

    // Points from angle a0 through `sweep` radians (negative: clockwise).
    template <class At>
    static std::vector<Point2D> Sweep(double a0, double sweep, At at) {
        // Steps are at most pi/64, about 2.8 degrees: a full turn takes 128 steps and 129 points.
        // There is at least one step, so the result has a start and an end even for a sweep of 0.
        int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 64))), 1, 512);
        std::vector<Point2D> points;
        for (int i = 0; i <= n; ++i) points.push_back(at(a0 + sweep * i / n));
        return points;
    }

    // The sweep from a0 to a1 in the arc's direction; `whole` when they meet.
    static double SweepBetween(double a0, double a1, uint16_t direction, double whole) {
        // fmod keeps the sign of the difference, so a negative result is lifted by a turn. From
        // 350 to 10 degrees it gives -340, then 20 counterclockwise; a direction other than 0
        // makes the sweep -340.
        double ccw = std::fmod(a1 - a0, 2 * kPi);
        if (ccw < 0) ccw += 2 * kPi;
        if (direction == 0) return ccw == 0 ? whole : ccw;
        double cw = 2 * kPi - ccw;
        return -(ccw == 0 ? whole : cw);
    }

    void Arc(const ArcRecord& r) {
        Point2D c = r.centre.point;
        // Only the directions of the two vectors matter, not their lengths.
        double a0 = std::atan2(r.startVector.y, r.startVector.x), a1 = std::atan2(r.endVector.y, r.endVector.x);
        double radius = r.radius;
        if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(radius)) return;
        // Passing 2 * kPi makes an arc whose ends meet a full circle.
        std::vector<Point2D> points = Sweep(a0, SweepBetween(a0, a1, r.direction, 2 * kPi), [&](double a) {
            return Add(c, Point2D{radius * std::cos(a), radius * std::sin(a)});
        });
        Path("arc", points, false, Stroke(r.attributes));
        Ends(points, r.attributes);
    }

    struct Axes {
        Point2D centre, u, v;  // first and second semi-axis vectors
    };
    // The second axis is the first turned a quarter to the left and shortened by the ratio: (10,
    // 0) with ratio 0.5 gives (0, 5).
    static Axes AxesOf(PointRecord centre, PointRecord axisEnd, double ratio) {
        Point2D u = Sub(axisEnd.point, centre.point);
        return Axes{centre.point, u, Point2D{-u.y * ratio, u.x * ratio}};
    }
    // t is the ellipse's parameter, not the angle seen from the centre; the two agree on the axes.
    static Point2D At(const Axes& e, double t) {
        return Add(e.centre, Add(Mul(e.u, std::cos(t)), Mul(e.v, std::sin(t))));
    }

    void Ellipse(const EllipseRecord& r) {
        Axes e = AxesOf(r.centre, r.axisEnd, r.axisRatio);
        double a = Length(e.u), b = Length(e.v);
        if (!Finite(e.centre) || !std::isfinite(a) || !std::isfinite(b)) return;
        // These points serve the bounds only, as a turned ellipse's extent doesn't show in its two
        // radii; the shape itself is written as an ellipse.
        for (const Point2D& p : Sweep(0, 2 * kPi, [&](double t) { return At(e, t); })) Grow(p);
        double degrees = std::atan2(e.u.y, e.u.x) * 180 / kPi;
        // The rotation is negated because y is: a counterclockwise turn in the drawing is a
        // negative angle in SVG.
        body_ += "<ellipse class=\"ellipse\" cx=\"" + X(e.centre) + "\" cy=\"" + Y(e.centre) + "\" rx=\"" + Num(a) +
                 "\" ry=\"" + Num(b) + "\" transform=\"rotate(" + Num(-degrees) + " " + XY(e.centre) + ")\"" +
                 Stroke(r.attributes) + "/>\n";
    }

    void EllipticArc(const EllipticArcRecord& r) {
        Axes e = AxesOf(r.centre, r.axisEnd, r.axisRatio);
        double a = Length(e.u), b = Length(e.v), theta = std::atan2(e.u.y, e.u.x);
        // Also stops lengths that are not numbers; with a zero axis the arc would have no area to
        // take a ray through.
        if (!(a > 0) || !(b > 0)) return;
        // The ends lie on the rays from the centre in the two directions.
        auto parameter = [&](Point2D direction) {
            double phi = std::atan2(direction.y, direction.x) - theta;
            // Turns the angle of a ray into the parameter where it meets the ellipse; atan2 keeps
            // the quadrant. With a = 10 and b = 5 a ray at 45 degrees gives about 63.4 degrees,
            // the point (4.47, 4.47).
            return std::atan2(a * std::sin(phi), b * std::cos(phi));
        };
        double t0 = parameter(r.startVector), t1 = parameter(r.endVector);
        if (!std::isfinite(t0) || !std::isfinite(t1)) return;
        // The 0 is the sweep for ends that meet: unlike Arc, this gives no full turn.
        std::vector<Point2D> points =
            Sweep(t0, SweepBetween(t0, t1, r.direction, 0), [&](double t) { return At(e, t); });
        Path("elliptic-arc", points, false, Stroke(r.attributes));
        Ends(points, r.attributes);
    }

    // The point of a B-spline or NURBS curve at t by de Boor's algorithm.
    static bool SplineAt(const SplineRecord& s, double t, Point2D& out) {
        const int p = s.degree, m = s.knotCount;
        const double* u = s.knots;
        // Looks for the knot span that holds t. The search stops at the last span of the valid
        // range, so the upper end is computed from that span too.
        int k = p;
        while (k + 1 < m - p - 1 && u[k + 1] <= t) ++k;
        // Room for degree 31, the highest that Spline lets through.
        double x[32], y[32], w[32];
        for (int j = 0; j <= p; ++j) {
            Point2D c = Copy<Point2D>(s.controlPoints + (k - p + j));
            // Coordinates are multiplied by their weight and divided by the blended weight at the
            // end. Without the rational flag the weights are 1 and the division changes nothing.
            w[j] = (s.splineFlags & kSplineRational) ? s.weights[k - p + j] : 1.0;
            x[j] = c.x * w[j];
            y[j] = c.y * w[j];
        }
        // j runs downwards so that entry j - 1 still holds the value of the previous round when it
        // is read.
        for (int r = 1; r <= p; ++r)
            for (int j = p; j >= r; --j) {
                double span = u[k - p + j + 1 + p - r] - u[k - p + j];
                // Repeated knots make a span of 0; the factor 0 then avoids a division by zero.
                double alpha = span > 0 ? (t - u[k - p + j]) / span : 0.0;
                x[j] = (1 - alpha) * x[j - 1] + alpha * x[j];
                y[j] = (1 - alpha) * y[j - 1] + alpha * y[j];
                w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
            }
        // Weights may cancel out to 0, and such a point has no position.
        if (!(w[p] != 0)) return false;
        out = Point2D{x[p] / w[p], y[p] / w[p]};
        return Finite(out);
    }

    void Spline(const SplineRecord& s) {
        const int p = s.degree, m = s.knotCount, n = s.controlCount;
        // A spline whose counts do not agree has no picture.
        if (p < 1 || p > 31 || n < p + 1 || m != n + p + 1 || s.knots == nullptr || s.controlPoints == nullptr ||
            ((s.splineFlags & kSplineRational) && s.weights == nullptr))
            return;
        // Knots must not decrease. The negated test also refuses one that is not a number.
        for (int i = 1; i < m; ++i)
            if (!(s.knots[i] >= s.knots[i - 1])) return;
        // The curve is defined only between these two knots: cubic with 4 control points and 8
        // knots, it runs from knots[3] to knots[4].
        double lo = s.knots[p], hi = s.knots[m - p - 1];
        if (s.splineFlags & kSplineTrimmed) {
            // The trim ends may come in either order and can only narrow the range. If nothing is
            // left, the spline isn't drawn.
            lo = std::max(lo, std::min(s.trimStart, s.trimEnd));
            hi = std::min(hi, std::max(s.trimStart, s.trimEnd));
        }
        if (!(lo < hi)) return;
        // 16 samples for each knot span: 7 control points of degree 3 give 64 samples and 65
        // points.
        int samples = std::clamp(16 * (n - p), 16, 2048);
        std::vector<Point2D> points;
        for (int i = 0; i <= samples; ++i) {
            Point2D q;
            // A point that can't be computed is left out, and its neighbours are joined directly.
            if (SplineAt(s, lo + (hi - lo) * i / samples, q)) points.push_back(q);
        }
        Path("spline", points, false, Stroke(s.attributes));
        Ends(points, s.attributes);
    }

    void Text(const TextRecord& r) {
        const TextAttributeRecord& a = r.attributes;
        if (r.string == nullptr) return;
        // The search is bounded; a string without a terminator within kMaxTextBytes is treated as
        // empty.
        const void* end = std::memchr(r.string, 0, kMaxTextBytes);
        std::string sjis(r.string, end ? static_cast<const char*>(end) - r.string : 0);
        double h = a.height, f = a.widthFactor > 0 ? a.widthFactor : 1.0;
        Point2D pos = r.position.point;
        double p = a.directionCos, q = a.directionSin;
        // The offset is given along and across the text, so it is turned by the text's direction:
        // (2, 0) on a text running straight up moves the anchor up by 2.
        Point2D anchor{pos.x + a.offsetX * p - a.offsetY * q, pos.y + a.offsetX * q + a.offsetY * p};
        if (!Finite(anchor) || !(h > 0) || !std::isfinite(h)) return;
        double degrees = std::atan2(q, p) * 180 / kPi;
        if (!std::isfinite(degrees)) degrees = 0;
        int j = a.justification;
        // Codes 1 to 3 start at the anchor, 4 to 6 are centred on it, 7 to 9 and 11 end there.
        // Code 10 and unknown codes count as start.
        const char* anchorName = (j >= 1 && j <= 3) || j == 10 || j < 1 || j > 11 ? "start"
                                 : (j >= 4 && j <= 6)                             ? "middle"
                                                                                  : "end";
        // Within each group of three the first code hangs from the anchor, the second is centred
        // and the third stands on it; the rest are centred.
        const char* baseline = (j == 1 || j == 4 || j == 7) ? "hanging" : (j == 3 || j == 6 || j == 9) ? "alphabetic"
                                                                                                        : "central";
        // Codes 10 and 11 put the anchor in the middle of the first or last character.
        double dx = j == 11 ? h / 2 : (j == 10 || j < 1 || j > 11) ? -h / 2 : 0.0;
        // The length is bounded by the field, so a name that fills it without a terminator is read
        // correctly.
        std::string font = SjisToUtf8(std::string(a.fontName, strnlen(a.fontName, sizeof a.fontName)));
        // On Windows a leading @ picks the variant of a font for vertical writing; it is no part
        // of the family name.
        if (!font.empty() && font[0] == '@') font.erase(0, 1);
        // SVG applies the last transform first: the text is widened, then turned, then moved to
        // its anchor. The shift dx is widened with it.
        body_ += "<text class=\"text\" x=\"" + Num(dx) + "\" y=\"0\" transform=\"translate(" + XY(anchor) +
                 ") rotate(" + Num(-degrees) + ") scale(" + Num(f) + " 1)\" font-size=\"" + Num(h) +
                 "\" font-family=\"" + Xml(font.empty() ? "sans-serif" : font + ", sans-serif") + "\" text-anchor=\"" +
                 anchorName + "\" dominant-baseline=\"" + baseline + "\" fill=\"" + Colour(a.colour) + "\"";
        // Divided by the width factor because the scale multiplies it again: spacing 3 at factor
        // 1.5 is written as 2.
        if (a.spacing != 0 && std::isfinite(a.spacing)) body_ += " letter-spacing=\"" + Num(a.spacing / f) + "\"";
        if (a.flags & kTextBold) body_ += " font-weight=\"bold\"";
        if (a.flags & kTextItalic) body_ += " font-style=\"italic\"";
        if (a.flags & kTextVertical) body_ += " writing-mode=\"tb\"";
        // Escapes are resolved before the XML step, so a character they produce, such as "<" from
        // "\U+003C", is still written as a reference.
        body_ += ">" + Xml(ShownText(sjis)) + "</text>\n";
        Grow(anchor);
        // Without a usable text box the extent is guessed as one text height right of and above
        // the anchor.
        if (Length(Sub(r.box.opposite, r.box.corner)) > 0) {
            Grow(r.box.corner);
            Grow(r.box.opposite);
        } else {
            Grow(Add(anchor, Point2D{h, h}));
        }
    }

    void Boxed(const BoxedDataRecord& r) {
        Point2D a = r.frameCorner, b = r.frameOpposite;
        if (!Finite(a) || !Finite(b)) return;
        Grow(a);
        Grow(b);
        // The corners may come in any order: (10, 5) and (2, 20) give x 2, y -20, width 8 and
        // height 15.
        body_ += "<rect class=\"boxed-data\" x=\"" + Num(std::min(a.x, b.x)) + "\" y=\"" + Num(-std::max(a.y, b.y)) +
                 "\" width=\"" + Num(std::fabs(a.x - b.x)) + "\" height=\"" + Num(std::fabs(a.y - b.y)) + "\"" +
                 Stroke(r.attributes) + "/>\n";
    }

    // Only a reference, so the style must outlive the Picture.
    const SvgStyle& style_;
    double unit_;
    std::string body_;
    std::vector<OpenLine> openLines_;
    // Starting inside out, the first point sets both minimum and maximum, and Finish can tell that
    // none came.
    double minX_ = std::numeric_limits<double>::infinity(), maxX_ = -std::numeric_limits<double>::infinity();
    double minY_ = std::numeric_limits<double>::infinity(), maxY_ = -std::numeric_limits<double>::infinity();
};

}  // namespace

std::string RenderSvg(const std::vector<const ElementRecord*>& elements, const SvgStyle& style,
                      const std::vector<const ElementRecord*>& preview) {
    Picture picture(style);
    for (const ElementRecord* r : elements) picture.Element(r);
    // Drawn after the elements so that it lies over them; an empty preview adds no group.
    if (!preview.empty()) {
        picture.OpenGroup("preview");
        for (const ElementRecord* r : preview) picture.Element(r);
        picture.CloseGroup();
    }
    return picture.Finish();
}

std::string RenderDrawingSvg() {
    const HostDrawingState& state = HostDrawingState::Get();
    SvgStyle style;
    style.scale = state.info.drawingScale;
    style.colour = [&state](uint16_t n, uint32_t& bgr) {
        // The index is tested before the table is read. False makes Picture use black here and the
        // hairline for widths.
        if (n >= 256 || !state.colours[n].defined) return false;
        bgr = static_cast<uint32_t>(state.colours[n].value);
        return true;
    };
    style.lineWidth = [&state](uint8_t n, double& mm) {
        if (n >= 16 || !state.lineWidths[n].defined) return false;
        mm = state.lineWidths[n].width;
        return true;
    };
    // The host's line types hold their dash length in half millimetres; 0 is solid.
    style.dashes = [&state](uint8_t n) {
        if (n >= 32 || !state.lineTypes[n].defined || state.lineTypes[n].pattern[0] == 0) return std::vector<double>{};
        double dash = state.lineTypes[n].pattern[0] * 0.5;
        // The gap is half the dash but at least 0.5 mm: a stored 2 gives dash 1 and gap 0.5, a
        // stored 9 gives 4.5 and 2.25.
        return std::vector<double>{dash, std::max(0.5, dash / 2)};
    };
    // Elements on layers that are off are not shown.
    std::vector<const ElementRecord*> records;
    // The model's order is the painting order, so later elements cover earlier ones.
    for (ElementHandle h : DrawingModel::Get().Order()) {
        const ElementRecord* r = DrawingModel::Get().Record(h);
        LayerCode layer = r->header.layer;
        // Each word holds 16 layers: layer 35 is bit 3 of word 2. Layers from kFirstInvalidLayer
        // on skip the table and are drawn.
        if (layer >= kFirstInvalidLayer || (state.layers.visibility[layer / 16] >> (layer % 16) & 1) != 0)
            records.push_back(r);
    }
    // The last rubber-band preview over the drawing: only figures whose record
    // holds no addresses, since those pointed into the command's buffers.
    std::vector<const ElementRecord*> preview;
    for (const preview::Figure& f : preview::LastPreview()) {
        // The bytes must hold a whole header before the type is read, and the full record of that
        // type before it is passed on, since Picture copies that many.
        if (f.record.size() < sizeof(ElementRecord)) continue;
        const auto* r = reinterpret_cast<const ElementRecord*>(f.record.data());
        uint16_t type = r->header.type;
        bool plain = type == kLine || type == kCircle || type == kArc || type == kEllipse || type == kEllipticArc;
        if (plain && f.record.size() >= StoreRecordSize(type)) preview.push_back(r);
    }
    return RenderSvg(records, style, preview);
}

// The result and the error text are those of WriteTextFile; rendering reports no errors of its
// own.
bool WriteDrawingSvg(const std::string& path, std::string& error) {
    return WriteTextFile(path, RenderDrawingSvg(), error);
}

}  // namespace simhost
