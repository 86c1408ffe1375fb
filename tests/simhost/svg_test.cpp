// Pictures: well-formed SVG with the shapes of the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/input_assist.h"
#include "host_fixture.h"
#include "simhost/drawing_file.h"
#include "simhost/drawing_model.h"
#include "simhost/preview.h"
#include "simhost/settings_store.h"
#include "simhost/svg.h"

namespace {

using namespace kovren::host;

// Attribute values are stored with their references resolved. A name occurs once, because CheckXml
// fails on a repeat before the tag is kept.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // of a text element, references resolved
};

// A small XML checker: matching tags, quoted and unique attributes, known
// references, one root. The tags come back in document order.
struct Checked {
    // Set at the very end of CheckXml. After a failure the tags read so far may still be present,
    // so tests check this first.
    bool ok = false;
    std::string error;
    std::vector<Tag> tags;
    std::map<std::string, int> byClass;  // first word of the class attribute
    // Gives 0 for an absent class without adding an entry, which matters because tests compare
    // byClass as a whole map.
    int Count(const std::string& c) const {
        auto it = byClass.find(c);
        return it == byClass.end() ? 0 : it->second;
    }
};

// Decodes character data and attribute values alike. Just the five named references are known, so
// "&nbsp;" fails, and so does a numeric one such as "&#233;". On failure out holds a partial
// result.
bool Resolve(const std::string& raw, std::string& out) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '<') return false;
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        size_t end = raw.find(';', i);
        if (end == std::string::npos) return false;
        std::string name = raw.substr(i + 1, end - i - 1);
        static const std::map<std::string, char> kNamed = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        if (kNamed.count(name) == 0) return false;
        out += kNamed.at(name);
        // Leaves i on the semicolon, and the loop's own step moves past it. For "&lt;" at 0, end
        // is 3, the name is "lt" and reading goes on at 4.
        i = end;
    }
    return true;
}

// Works in one pass: each turn of the loop takes the character data up to the next '<' and then
// the tag that starts there. A stack of open names checks the nesting, and the first fault ends
// the check.
Checked CheckXml(const std::string& svg) {
    Checked c;
    size_t i = 0;
    // Returns a copy of c with ok still false. The byte given is where i stands, which can be the
    // start of the faulty piece and not the fault itself.
    auto fail = [&](const std::string& why) {
        c.error = why + " at byte " + std::to_string(i);
        return c;
    };
    if (svg.compare(0, 5, "<?xml") == 0) i = svg.find("?>") + 2;
    std::vector<std::string> open;
    // Kept in step with open. Indexes are used because pointers into c.tags would dangle when the
    // vector grows.
    std::vector<size_t> openIndex;  // of the open tags in c.tags
    int roots = 0;
    while (i < svg.size()) {
        size_t lt = svg.find('<', i);
        std::string between = svg.substr(i, lt == std::string::npos ? std::string::npos : lt - i);
        std::string text;
        if (!Resolve(between, text)) return fail("bad character data");
        // Tested before the loop ends at the last '<', so stray text after the root is caught too;
        // white space there is allowed.
        if (open.empty() && text.find_first_not_of(" \n\t") != std::string::npos) return fail("text outside the root");
        // Text goes to the innermost open element. In "<a>x<b>y</b>z</a>", a collects "xz" and b
        // collects "y".
        if (!openIndex.empty()) c.tags[openIndex.back()].text += text;
        if (lt == std::string::npos) break;
        i = lt + 1;
        // If '<' is the last character, i equals the size and the string yields a null character
        // here; the search for the name's end then fails.
        bool closing = svg[i] == '/';
        if (closing) ++i;
        size_t nameEnd = svg.find_first_of(" \n\t/>", i);
        if (nameEnd == std::string::npos) return fail("unterminated tag");
        Tag tag{svg.substr(i, nameEnd - i), {}, {}};
        if (tag.name.empty()) return fail("tag without a name");
        i = nameEnd;
        for (;;) {
            while (i < svg.size() && (svg[i] == ' ' || svg[i] == '\n' || svg[i] == '\t')) ++i;
            if (i >= svg.size()) return fail("unterminated tag");
            if (svg[i] == '>' || svg.compare(i, 2, "/>") == 0) break;
            if (closing) return fail("attributes on a closing tag");
            // The name is everything up to the next '='. For <svg a=1/> the character after it is
            // '1' and not a quote, so the tag is refused.
            size_t eq = svg.find('=', i);
            if (eq == std::string::npos || svg[eq + 1] != '"') return fail("attribute without a quoted value");
            std::string name = svg.substr(i, eq - i);
            // The search starts at the first character of the value, so an empty value gives close
            // == eq + 2 and an empty string.
            size_t close = svg.find('"', eq + 2);
            if (close == std::string::npos) return fail("unterminated attribute");
            std::string value;
            if (!Resolve(svg.substr(eq + 2, close - eq - 2), value)) return fail("bad attribute value");
            if (!tag.attributes.emplace(name, value).second) return fail("repeated attribute " + name);
            i = close + 1;
        }
        // The attribute loop stops at ">" or "/>", so a slash here means an element without
        // content, and two characters are skipped instead of one.
        bool empty = svg[i] == '/';
        i += empty ? 2 : 1;
        if (closing) {
            if (open.empty() || open.back() != tag.name) return fail("closing tag " + tag.name + " does not match");
            open.pop_back();
            openIndex.pop_back();
            continue;
        }
        // A tag read while nothing is open is a root. The count rises just in that case, so
        // "<svg/><svg/>" fails at its second tag.
        if (open.empty() && ++roots > 1) return fail("a second root");
        // The count test comes first because operator[] alone would add an empty class attribute
        // to the tag.
        std::string cls = tag.attributes.count("class") ? tag.attributes["class"] : "";
        // For a class without a space, find returns npos and substr keeps the whole word.
        if (!cls.empty()) ++c.byClass[cls.substr(0, cls.find(' '))];
        c.tags.push_back(tag);
        // A self-closed element gets no closing tag, so pushing it would make the next closing tag
        // mismatch.
        if (!empty) {
            open.push_back(tag.name);
            openIndex.push_back(c.tags.size() - 1);
        }
    }
    if (!open.empty()) return fail("unclosed " + open.back());
    if (roots != 1 || c.tags.empty() || c.tags[0].name != "svg") return fail("no svg root");
    c.ok = true;
    return c;
}

// The points of a path's "M x,y L x,y ..." data, y turned back up.
std::vector<Point2D> PathPoints(const std::string& d) {
    std::vector<Point2D> points;
    std::istringstream in(d);
    std::string word;
    while (in >> word) {
        if (word == "Z") continue;
        double x = 0, y = 0;
        // Skips the one command letter at the front of the word: "L10,-5" gives the point (10, 5).
        // A word without two numbers after its first character adds no point.
        if (std::sscanf(word.c_str() + 1, "%lf,%lf", &x, &y) == 2) points.push_back({x, -y});
    }
    return points;
}

// Compares the whole class attribute, whereas byClass counts by its first word. The pointer leads
// into c.tags, so c must outlive it; null means no match.
const Tag* FirstOfClass(const Checked& c, const std::string& cls) {
    for (const Tag& t : c.tags)
        if (t.attributes.count("class") && t.attributes.at("class") == cls) return &t;
    return nullptr;
}

// A file that cannot be opened reads as an empty string, which CheckXml then refuses for want of a
// root.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kExample = std::string(KOVREN_SOURCE_DIR) + "/examples/all-elements.json";

TEST(SvgChecker, RefusesMalformedXml) {
    // Each text breaks a different rule: nesting, repeated attribute, missing quotes, unknown
    // reference, second root, bare '<'. The last one fails as a tag without a name, since a space
    // follows the '<'.
    const char* bad[] = {
        "<svg><line></svg>", "<svg a=\"1\" a=\"2\"/>", "<svg a=1/>", "<svg>&nbsp;</svg>", "<svg/><svg/>",
        "<svg>a < b</svg>",
    };
    for (const char* text : bad) EXPECT_FALSE(CheckXml(text).ok) << text;
    EXPECT_TRUE(CheckXml("<?xml version=\"1.0\"?>\n<svg x=\"&amp;\"><g/>t &lt; u</svg>\n").ok);
}

class SvgTest : public HostTest {};

TEST_F(SvgTest, TheExampleDrawsEveryShapeOnce) {
    simhost::DrawingError error;
    ASSERT_TRUE(simhost::LoadDrawingText(ReadFile(kExample), error)) << error.Text();
    // The renderer is given no drawing: it draws what the load left in the host's state, so a
    // failed load must stop the test first.
    Checked c = CheckXml(simhost::RenderDrawingSvg());
    ASSERT_TRUE(c.ok) << c.error;
    const std::map<std::string, int> expected = {
        {"background", 1}, {"line", 3},         {"point", 1}, {"circle", 1}, {"arc", 1},         {"ellipse", 1},
        {"elliptic-arc", 1}, {"spline", 2},     {"text", 4},  {"boxed-data", 1}, {"terminator", 10},
    };
    // Comparing the whole map also catches a class that should not be there, such as a preview.
    EXPECT_EQ(c.byClass, expected);

    // Texts as their characters, escapes resolved; colours from the host's table.
    std::vector<std::string> texts;
    for (const Tag& t : c.tags)
        if (t.name == "text") texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"寸法 100", "50±0.1", "ｶﾅ & <tag>", "90"}));
    const Tag* circle = FirstOfClass(c, "circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->attributes.at("stroke"), "#0000ff");  // colour 4, 0xFF0000 as BGR
    EXPECT_EQ(circle->attributes.at("stroke-width"), "0.25");
    const Tag* text = FirstOfClass(c, "text");
    EXPECT_EQ(text->attributes.at("font-family"), "ゴシック, sans-serif");
}

TEST_F(SvgTest, ElementsOnLayersThatAreOffAreNotShown) {
    simhost::DrawingError error;
    ASSERT_TRUE(simhost::LoadDrawingText(ReadFile(kExample), error)) << error.Text();
    // One bit stands for one layer: 0xFFFE clears bit 0 and leaves bit 1 set. The background is
    // drawn whatever the layers say.
    simhost::HostDrawingState::Get().layers.visibility[0] = 0xFFFE;  // layer 0 off; the point is on layer 1
    Checked c = CheckXml(simhost::RenderDrawingSvg());
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.byClass, (std::map<std::string, int>{{"background", 1}, {"point", 1}}));
}

// Lets tests vary the two line-end bytes alone. The default 0 draws no terminator, which keeps the
// class counts down to the shapes themselves.
ElementAttributes Plain(uint8_t start = 0, uint8_t end = 0) { return ElementAttributes{0, 1, 1, 1, start, end}; }

TEST_F(SvgTest, TheLastPreviewIsDrawnOverTheDrawing) {
    LineRecord line{};
    line.header.type = kLine;
    line.attributes = Plain();
    line.end.point = Point2D{10, 5};
    CircleRecord circle{};
    circle.header.type = kCircle;
    circle.attributes = Plain();
    circle.radius = 3;
    kovren::host::DrawTemporaryLine(line);
    kovren::host::DrawTemporaryCircle(circle);
    kovren::host::DrawTemporaryMarker(1, 1, 0, 2);  // a mark has no element record: not drawn
    Checked c = CheckXml(simhost::RenderDrawingSvg());
    ASSERT_TRUE(c.ok) << c.error;
    // Two shapes were drawn but there is one preview tag, so they share it and it is not repeated
    // for each.
    EXPECT_EQ(c.byClass, (std::map<std::string, int>{{"background", 1}, {"preview", 1}, {"line", 1}, {"circle", 1}}));
    // The preview is kept after it is erased, for the picture of a run.
    simhost::preview::Erase();
    // This is the map's own count, which says that the class is present, not how many tags have
    // it.
    EXPECT_EQ(CheckXml(simhost::RenderDrawingSvg()).byClass.count("preview"), 1u);
}

// Shapes drawn from records built here.
TEST_F(SvgTest, CurvesFollowTheirRecords) {
    // A quarter circle of radius 30 about (130, 170) as a rational quadratic spline.
    double knots[] = {0, 0, 0, 1, 1, 1};
    // The middle weight is the cosine of half the 90 degree sweep, and the middle control point is
    // the corner where the end tangents meet. With both, a quadratic gives an exact quarter
    // circle.
    double weights[] = {1, std::sqrt(0.5), 1};
    Point2D controls[] = {{160, 170}, {160, 200}, {130, 200}};
    SplineRecord spline{};
    spline.header.type = kSpline;
    spline.attributes = Plain();
    spline.degree = 2;
    // Knots must number controls plus degree plus one: 3 + 2 + 1 = 6.
    spline.knotCount = 6;
    spline.controlCount = 3;
    spline.splineFlags = kSplineRational;
    // The record points at the local arrays, so they have to live until RenderSvg has returned.
    spline.knots = knots;
    spline.weights = weights;
    spline.controlPoints = controls;

    // A clockwise arc from 0 to 90 degrees runs through the lower half.
    ArcRecord arc{};
    arc.header.type = kArc;
    arc.attributes = Plain();
    arc.radius = 10;
    arc.startVector = {1, 0};
    arc.endVector = {0, 1};
    arc.direction = 1;

    // An elliptic arc whose ends lie on the rays of its directions.
    EllipticArcRecord ellipticArc{};
    ellipticArc.header.type = kEllipticArc;
    ellipticArc.attributes = Plain();
    ellipticArc.axisEnd.point = {0, 20};  // first axis upwards, 20 long; second 10
    ellipticArc.axisRatio = 0.5;
    ellipticArc.startVector = {1, 0};
    ellipticArc.endVector = {std::sqrt(0.5), std::sqrt(0.5)};

    std::vector<const ElementRecord*> records = {reinterpret_cast<const ElementRecord*>(&spline),
                                                 reinterpret_cast<const ElementRecord*>(&arc),
                                                 reinterpret_cast<const ElementRecord*>(&ellipticArc)};
    Checked c = CheckXml(simhost::RenderSvg(records, simhost::SvgStyle{}));
    ASSERT_TRUE(c.ok) << c.error;

    std::vector<Point2D> points = PathPoints(FirstOfClass(c, "spline")->attributes.at("d"));
    ASSERT_GT(points.size(), 8u);
    // Fails if the weights are ignored: the middle of the curve would then be (152.5, 192.5),
    // about 31.82 from the centre instead of 30.
    for (const Point2D& p : points) EXPECT_NEAR(std::hypot(p.x - 130, p.y - 170), 30, 1e-6);
    EXPECT_NEAR(points.front().x, 160, 1e-9);
    EXPECT_NEAR(points.back().x, 130, 1e-9);

    points = PathPoints(FirstOfClass(c, "arc")->attributes.at("d"));
    ASSERT_GT(points.size(), 8u);
    // Clockwise from 0 to 90 degrees is a sweep of 270, so halfway lies at -135 degrees, near
    // (-7.07, -7.07). The other way round would give (7.07, 7.07). The middle index hits that
    // point exactly when the steps are equal and the number of points is odd.
    EXPECT_NEAR(points[points.size() / 2].x, -10 * std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(points[points.size() / 2].y, -10 * std::sqrt(0.5), 1e-6);

    points = PathPoints(FirstOfClass(c, "elliptic-arc")->attributes.at("d"));
    ASSERT_GT(points.size(), 2u);
    EXPECT_NEAR(points.front().x, 10, 1e-9);  // on the second axis
    EXPECT_NEAR(points.front().y, 0, 1e-9);
    const Point2D end = points.back();
    // The end vector is a direction from the centre, not a curve parameter. On the ray x = y the
    // ellipse gives x * x = 80, so both are about 8.94; 45 degrees taken as a parameter would give
    // about (7.07, 14.14) and fail here.
    EXPECT_NEAR(end.x, end.y, 1e-9);  // on the diagonal ray
    EXPECT_NEAR(end.x * end.x / 100 + end.y * end.y / 400, 1, 1e-9);
}

struct EndCase {
    uint8_t endByte;
    const char* fill;  // of the terminator; null: none drawn
};

TEST_F(SvgTest, TerminatorsByKindAndHiddenOrBrokenRecordsLeftOut) {
    // 0x41 differs from 0x01 by a higher bit and draws the same filled shape, while 0x0F draws
    // none, as 0x00 does. A fill of "none" still means that a terminator is present, as an
    // outline.
    const EndCase cases[] = {
        {0x00, nullptr}, {0x01, "#000000"}, {0x41, "#000000"}, {0x02, "none"},
        {0x03, "#000000"}, {0x04, "none"}, {0x05, "none"}, {0x0F, nullptr},
    };
    for (const EndCase& e : cases) {
        LineRecord line{};
        line.header.type = kLine;
        line.attributes = Plain(0, e.endByte);
        line.end.point = {10, 0};
        std::vector<const ElementRecord*> records = {reinterpret_cast<const ElementRecord*>(&line)};
        Checked c = CheckXml(simhost::RenderSvg(records, simhost::SvgStyle{}));
        ASSERT_TRUE(c.ok) << c.error;
        EXPECT_EQ(c.Count("line"), 1);
        const Tag* t = FirstOfClass(c, "terminator");
        // Stops the test if a terminator is there when none is expected, or the reverse, and
        // prints the end byte to tell the cases apart.
        ASSERT_EQ(t != nullptr, e.fill != nullptr) << int(e.endByte);
        if (t != nullptr) {
            EXPECT_EQ(t->attributes.at("fill"), e.fill) << int(e.endByte);
        }
    }

    LineRecord hidden{};
    hidden.header.type = kLine;
    hidden.header.flags = kFlagHidden;
    hidden.end.point = {1, 1};
    SplineRecord broken{};  // counts that do not agree
    broken.header.type = kSpline;
    double knots[] = {0, 1};
    Point2D controls[] = {{0, 0}, {1, 1}};
    // Degree 3 with 2 control points would need 6 knots, but there are 2.
    broken.degree = 3;
    broken.knotCount = 2;
    broken.controlCount = 2;
    broken.knots = knots;
    broken.controlPoints = controls;
    TextRecord text{};  // a text without a string
    text.header.type = kText;
    text.attributes.height = 1;
    // The null entry at the end is part of the test: the renderer has to pass over it as it does
    // over the three records.
    std::vector<const ElementRecord*> records = {reinterpret_cast<const ElementRecord*>(&hidden),
                                                 reinterpret_cast<const ElementRecord*>(&broken),
                                                 reinterpret_cast<const ElementRecord*>(&text), nullptr};
    Checked c = CheckXml(simhost::RenderSvg(records, simhost::SvgStyle{}));
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.byClass, (std::map<std::string, int>{{"background", 1}}));
}

TEST_F(SvgTest, TextPlacementAndCharactersXmlCannotHold) {
    char string[] = "a\x01\x80\\U+00E9";
    TextRecord text{};
    text.header.type = kText;
    text.attributes.height = 4;
    text.attributes.widthFactor = 0.5;
    text.attributes.justification = 8;
    text.attributes.directionCos = 0;
    text.attributes.directionSin = 1;
    text.attributes.offsetX = 2;  // along the baseline: upwards
    text.position.point = {10, 20};
    text.string = string;
    std::vector<const ElementRecord*> records = {reinterpret_cast<const ElementRecord*>(&text)};
    Checked c = CheckXml(simhost::RenderSvg(records, simhost::SvgStyle{}));
    ASSERT_TRUE(c.ok) << c.error;
    const Tag* t = FirstOfClass(c, "text");
    ASSERT_NE(t, nullptr);
    // The bytes 0x01 and 0x80 each become U+FFFD, written EF BF BD in UTF-8, and the escape
    // \U+00E9 becomes its character, C3 A9.
    EXPECT_EQ(t->text, "a\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9");
    // The baseline points upwards, so the offset of 2 moves (10, 20) to (10, 22). SVG's y axis
    // points down, which turns 22 into -22 and the 90 degree turn into -90. The width factor
    // scales x alone.
    EXPECT_EQ(t->attributes.at("transform"), "translate(10,-22) rotate(-90) scale(0.5 1)");
    EXPECT_EQ(t->attributes.at("text-anchor"), "end");
    EXPECT_EQ(t->attributes.at("dominant-baseline"), "central");
}

// The command line: render a drawing, refuse a broken one with its place.
TEST(SvgCommandLine, RenderWritesThePictureOrNamesTheFault) {
    const std::string out = ::testing::TempDir() + "files-render.svg";
    // Removes a picture left by an earlier run, so the check below cannot pass on an old file.
    std::remove(out.c_str());
    std::string command = std::string(SIMHOST_EXE) + " render " + kExample + " -o " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    Checked c = CheckXml(ReadFile(out));
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.Count("text"), 4);

    const std::string broken = ::testing::TempDir() + "files-broken.json";
    // The circle has no colour, and the error must name that place as a path into the file. The
    // stream closes with this statement, so the text is on disk before the command starts.
    std::ofstream(broken) << "{\"format\": \"kovren-drawing\", \"version\": 1, \"scale\": 1.0, \"elements\": "
                             "[{\"id\": 1, \"type\": \"circle\", \"layer\": 0}]}";
    const std::string log = ::testing::TempDir() + "files-broken.txt";
    command = std::string(SIMHOST_EXE) + " render " + broken + " -o " + out + " 2>" + log;
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(ReadFile(log).find("elements[0].colour: missing"), std::string::npos) << ReadFile(log);
}

}  // namespace
