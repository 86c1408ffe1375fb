/*
 * Checks how text is converted, split into characters, counted, measured and framed, from single
 * codes up to whole text elements. The tests build on each other in that order: escapes become
 * double-byte characters through a loaded library, characters give run lengths, and run lengths
 * with a justification code give boxes and corners. Results also depend on host state, namely the
 * half-width switch and the drawing scale, which tests set before they measure. Unless a test
 * changes them, a character is 8 wide and 10 high with a gap of 1, so most expected numbers can be
 * worked out by hand.
 */
#include "geometry/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/calculation_library.h"
#include "geometry/vectors.h"
#include "host/messages.h"
#include "geometry_fixture.h"
#include "platform/standin.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;
namespace msg = kovren::host::msg;

// A heap copy of exactly the string's bytes and its NUL, so that a read past
// the end is caught.
class ExactText {
public:
    // The size plus one takes in the terminator, which c_str() guarantees at index size(). Nothing
    // addressable belongs to the string after it.
    explicit ExactText(const std::string& s) : bytes_(new char[s.size() + 1]) {
        std::memcpy(bytes_.get(), s.c_str(), s.size() + 1);
    }
    // Ownership stays with this object. An element whose string field is set from here borrows the
    // bytes, so the ExactText must outlive each use of that element.
    char* get() const { return bytes_.get(); }

private:
    std::unique_ptr<char[]> bytes_;
};

// Clearing the record first zeroes the fields not set below, the offsets among them. Height 10
// times width factor 0.8 gives the character width of 8, and the direction (1, 0) means unrotated
// text.
TextAttributeRecord Attributes(uint8_t justification, uint16_t flags = 0) {
    TextAttributeRecord a;
    std::memset(&a, 0, sizeof a);
    a.justification = justification;
    a.directionCos = 1;
    a.directionSin = 0;
    a.height = 10;
    a.widthFactor = 0.8;
    a.spacing = 1;
    a.flags = flags;
    return a;
}

class GeometryText : public GeometryTest {
protected:
    void HalfWidth(bool on) { host().State().halfWidthSingleByte = on ? 1 : 0; }
};

TEST_F(GeometryText, CalculationLibraryConvertsWithTheSystemTables) {
    struct Case {
        uint16_t code;
        const char* sjis;  // null: no character
    };
    // A result can be one byte, as for A and half-width katakana, or two. The refused codes are an
    // accented letter, a lone surrogate and zero.
    const std::vector<Case> cases = {
        {0x3042, "\x82\xA0"}, {0x0041, "A"},  {0xFF71, "\xB1"}, {0x2460, "\x87\x40"},
        {0x9AD9, "\xFB\xFC"}, {0x00E9, nullptr}, {0xD800, nullptr}, {0x0000, nullptr},
    };
    for (const Case& c : cases) {
        // Filling the buffer with a letter makes a missing terminator show: a one-byte result must
        // also write out[1], or the string comparison fails.
        char out[3] = {'x', 'x', 'x'};
        const int ok = TransCharUnicodeToSjis(c.code, out);
        EXPECT_EQ(ok, c.sjis ? 1 : 0) << std::hex << c.code;
        if (c.sjis) {
            EXPECT_STREQ(out, c.sjis) << std::hex << c.code;
        }
    }
    // Found by name through the module table, loaded only for the call.
    EXPECT_EQ(standin::ModuleLoadCount("C:\\HOST\\BENTARO.dll"), 0);
    standin::UnregisterModule("C:\\HOST\\BENTARO.dll");
    char out[3];
    // The same code converted above, so this 0 comes only from the module being gone. Counting
    // then falls back to taking an escape as its bytes.
    EXPECT_EQ(TransCharUnicodeToSjis(0x3042, out), 0);
}

TEST_F(GeometryText, EscapesConvertThroughTheLibrary) {
    const char* converted = UnicodeEscapeToSjis("\\U+3042");
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted, "\x82\xA0");
    EXPECT_STREQ(UnicodeEscapeToSjis("\\U+0041rest"), "A");
    EXPECT_EQ(UnicodeEscapeToSjis("\\U+00E9"), nullptr);
    EXPECT_EQ(UnicodeEscapeToSjis("\\u+3042"), nullptr);
    EXPECT_EQ(UnicodeEscapeToSjis("\\U-3042"), nullptr);
    EXPECT_STREQ(UnicodeEscapeToSjis("\\U+41zz"), "A");  // the digits stop at the first non-digit
    // The prefix alone makes this test true, with no digits needed. The character walk is stricter
    // and takes an escape as one piece only when four digits follow, so the two answers are not
    // interchangeable.
    EXPECT_EQ(IsUnicodeEscape("\\U+"), 1);
    EXPECT_EQ(IsUnicodeEscape("\\U"), 0);
    // The checks sit on the edges of the two lead-byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC, and
    // just outside them.
    EXPECT_EQ(IsDbcsLeadByte("\x81"), 1);
    EXPECT_EQ(IsDbcsLeadByte("\x9F"), 1);
    EXPECT_EQ(IsDbcsLeadByte("\xA0"), 0);
    EXPECT_EQ(IsDbcsLeadByte("\xE0"), 1);
    EXPECT_EQ(IsDbcsLeadByte("\xFC"), 1);
    EXPECT_EQ(IsDbcsLeadByte("\xFD"), 0);
    EXPECT_EQ(IsDbcsLeadByte("\xB1"), 0);  // half-width katakana is single-byte
    EXPECT_EQ(IsSingleByteChar("A"), 1);
    EXPECT_EQ(IsSingleByteChar("\x82\xA0"), 0);
    // The first byte is a plain backslash, yet the answer is 0 because the whole escape stands for
    // one character.
    EXPECT_EQ(IsSingleByteChar("\\U+3042"), 0);
}

TEST_F(GeometryText, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        uint16_t count;
    };
    // Some literals are split in two because a hex escape in C++ takes in all hex digits that
    // follow it, so an A directly after \xA0 would be read as part of the number. The trail byte
    // 0x41 is also the letter A and must not be counted again.
    const std::vector<Case> cases = {
        {"", 0},
        {"AB", 2},
        {"\x82\xA0", 1},
        {"\x82\xA0" "A\x83\x41", 3},
        {"\\U+3042A", 2},          // the escape converts
        {"\\U+00E9A", 8},          // no character: its seven bytes
        {"\\U+D800", 7},
        {"A\x82", 2},              // ends inside a double-byte character
        {"\\U+30", 5},             // ends inside an escape
        {"A\\U+304", 7},
        {"\\U+", 3},
        {"\\U+3042\\U+3044", 2},
        {"\xB1\xB2", 2},
    };
    for (const Case& c : cases) {
        ExactText t(c.text);
        EXPECT_EQ(CountTextChars(t.get()), c.count) << c.text;
    }
    EXPECT_EQ(CountTextChars(nullptr), 0);
    std::string longText(70000, 'a');
    // The count is 16 bits wide and stops at its maximum; wrapping around would give 70000 - 65536
    // = 4464.
    EXPECT_EQ(CountTextChars(longText.c_str()), 65535);
}

TEST_F(GeometryText, CountWithoutTheLibraryTakesEscapesAsBytes) {
    standin::UnregisterModule("C:\\HOST\\BENTARO.dll");
    EXPECT_EQ(CountTextChars("\\U+3042A"), 8);
}

TEST_F(GeometryText, WalksCharactersWithinTheString) {
    // The walk and the count disagree on purpose for an escape with no character: \U+00E9 is one
    // step here but seven in CountTextChars.
    struct Case {
        std::string text;
        std::vector<std::string> chars;
    };
    const std::vector<Case> cases = {
        {"A\x82\xA0" "B", {"A", "\x82\xA0", "B"}},
        {"\\U+00E9x", {"\\U+00E9", "x"}},  // an escape for the walk whether or not it converts
        {"\\U+3042", {"\\U+3042"}},
        {"A\x82", {"A", "\x82"}},
        {"\\U+30", {"\\", "U", "+", "3", "0"}},
        {"\\U+304", {"\\", "U", "+", "3", "0", "4"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        ExactText t(c.text);
        std::vector<std::string> got;
        // Eight bytes hold the longest piece, a seven-byte escape, and its terminator.
        char buffer[8];
        // Each call copies one piece to the buffer and returns where the next one starts. Null
        // comes only on the call after the last piece, so the loop body still sees that piece.
        const char* p = t.get();
        while ((p = NextTextChar(p, buffer)) != nullptr) got.push_back(buffer);
        EXPECT_EQ(got, c.chars) << c.text;
        // The junk shows that an empty string gives an empty buffer along with the 0 result, not
        // just an untouched one.
        char last[8] = "junk";
        EXPECT_EQ(LastTextChar(t.get(), last), c.chars.empty() ? 0 : 1);
        EXPECT_EQ(std::string(last), c.chars.empty() ? std::string() : c.chars.back()) << c.text;
    }
}

// Every string of up to five bytes over the bytes that start escapes and
// double-byte characters: the walk uses up exactly the string's bytes, and
// nothing reads past its end (a heap copy of exactly its size).
TEST_F(GeometryText, NoStringIsReadPastItsEnd) {
    const char alphabet[] = {'\\', 'U', '+', '3', '0', '4', '\x82', '\xA0'};
    // Code 11 anchors the box on the last character, so the box call below also depends on how the
    // string ends.
    const TextAttributeRecord a = Attributes(11);
    std::string text;
    std::vector<int> digits;
    // A full escape takes seven bytes, so at these lengths each escape is cut short. The loops
    // cover 1 + 8 + 64 + 512 + 4096 + 32768 = 37449 strings.
    for (int length = 0; length <= 5; ++length) {
        digits.assign(length, 0);
        while (true) {
            text.clear();
            for (int d : digits) text.push_back(alphabet[d]);
            ExactText t(text);
            const uint16_t count = CountTextChars(t.get());
            size_t used = 0;
            int walked = 0;
            char buffer[8];
            const char* p = t.get();
            while ((p = NextTextChar(p, buffer)) != nullptr) {
                used += std::strlen(buffer);
                ++walked;
            }
            EXPECT_EQ(used, text.size()) << text;
            EXPECT_LE(count, text.size()) << text;
            EXPECT_LE(walked, count) << text;
            TextBox box;
            TextBoxFromString(&box, t.get(), 0, 0, &a);
            // Counts up in base eight with the lowest digit first: a digit that reaches the
            // alphabet's size returns to 0 and carries into the next. A carry out of the last
            // digit ends this length. For length 0 that happens at once, after the empty string
            // has been tried.
            int i = 0;
            while (i < length && ++digits[i] == static_cast<int>(sizeof alphabet)) digits[i++] = 0;
            if (i == length) break;
        }
    }
}

TEST_F(GeometryText, RunLengths) {
    const TextAttributeRecord a = Attributes(1);
    struct Case {
        std::string text;
        bool halfWidth;
        double horizontal, vertical;
    };
    // The gap goes between characters only, so n characters have n - 1 gaps and an empty string
    // measures 0 rather than -1. With the switch on, single-byte characters take half a cell,
    // while a double-byte character or a converted escape keeps the full one.
    const std::vector<Case> cases = {
        {"AB", false, 2 * 8 + 1, 2 * 10 + 1},
        {"AB", true, 4 + 1 + 4, 5 + 1 + 5},
        {"\x82\xA0" "A", true, 8 + 1 + 4, 10 + 1 + 5},
        {"\\U+3042A", true, 8 + 1 + 4, 10 + 1 + 5},
        {"", false, 0, 0},
        {"", true, 0, 0},
    };
    for (const Case& c : cases) {
        HalfWidth(c.halfWidth);
        EXPECT_EQ(TextRunLength(0, c.text.c_str(), &a), c.horizontal) << c.text << c.halfWidth;
        EXPECT_EQ(TextRunLength(1, c.text.c_str(), &a), c.vertical) << c.text << c.halfWidth;
        // Any nonzero direction argument seen here measures down the column, not just 1.
        EXPECT_EQ(TextRunLength(7, c.text.c_str(), &a), c.vertical) << c.text << c.halfWidth;
    }
    HalfWidth(false);
    EXPECT_EQ(TextRunLengthNoSpacing(0, "AB", &a), 16);
    // Spacing is left out of the sum without being cleared in the caller's record.
    EXPECT_EQ(+a.spacing, 1);
}

TEST_F(GeometryText, AsksTheHalfWidthSwitchAtEveryMeasurement) {
    const TextAttributeRecord a = Attributes(1);
    host().ClearLog();
    TextRunLength(0, "AB", &a);
    TextRunLength(1, "AB", &a);
    TextRunLength(0, "", &a);  // nothing to measure, nothing asked
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::HalfWidthSingleByte, msg::HalfWidthSingleByte}));
    // The switch changes with no restart in between, so a remembered value would give 17 here
    // instead of 9.
    host().State().halfWidthSingleByte = 1;
    EXPECT_EQ(TextRunLength(0, "AB", &a), 9);
    host().State().halfWidthSingleByte = 0;
    EXPECT_EQ(TextRunLength(0, "AB", &a), 17);
}

// The first point is the top-left corner and the second the bottom-right, with y growing upwards
// and the anchor at the origin.
struct BoxCase {
    uint8_t justification;
    double x1, y1, x2, y2;
};

// "AB" with height 10, width factor 0.8 and spacing 1: 17 along the baseline,
// 21 down the column, each character 8 wide and 10 high.
TEST_F(GeometryText, BoxesForEveryJustificationHorizontal) {
    // Codes 1 to 9 go in threes for left, centre and right, and within each three for top, middle
    // and bottom. Code 10 centres the first character on the anchor (-4 to 13) and code 11 the
    // last (-13 to 4). The codes 0 and 12 fall back to 10.
    const std::vector<BoxCase> cases = {
        {1, 0, 0, 17, -10},      {2, 0, 5, 17, -5},       {3, 0, 10, 17, 0},      {4, -8.5, 0, 8.5, -10},
        {5, -8.5, 5, 8.5, -5},   {6, -8.5, 10, 8.5, 0},   {7, -17, 0, 0, -10},    {8, -17, 5, 0, -5},
        {9, -17, 10, 0, 0},      {10, -4, 5, 13, -5},     {11, -13, 5, 4, -5},    {0, -4, 5, 13, -5},
        {12, -4, 5, 13, -5},
    };
    for (const BoxCase& c : cases) {
        const TextAttributeRecord a = Attributes(c.justification);
        TextBox box;
        TextBoxFromString(&box, "AB", 0, 0, &a);
        EXPECT_POINT_EQ(box.corner, c.x1, c.y1);
        EXPECT_POINT_EQ(box.opposite, c.x2, c.y2);
        EXPECT_POINT_EQ(box.direction, 1, 0);
        // HasFailure() looks at the whole test, so stopping here names the first code that went
        // wrong instead of blaming the later ones too.
        if (HasFailure()) FAIL() << "justification " << int(c.justification);
    }
}

TEST_F(GeometryText, BoxesForEveryJustificationVertical) {
    // For code 10 the first cell spans 5 to -5, so the column ends at 5 - 21 = -16. Code 11
    // mirrors this, with the last cell around the anchor and the top at 16.
    const std::vector<BoxCase> cases = {
        {1, 0, 0, 8, -21},      {2, 0, 10.5, 8, -10.5}, {3, 0, 21, 8, 0},      {4, -4, 0, 4, -21},
        {5, -4, 10.5, 4, -10.5}, {6, -4, 21, 4, 0},     {7, -8, 0, 0, -21},    {8, -8, 10.5, 0, -10.5},
        {9, -8, 21, 0, 0},      {10, -4, 5, 4, -16},    {11, -4, 16, 4, -5},   {0, -4, 5, 4, -16},
    };
    for (const BoxCase& c : cases) {
        const TextAttributeRecord a = Attributes(c.justification, kTextVertical);
        TextBox box;
        TextBoxFromString(&box, "AB", 0, 0, &a);
        EXPECT_POINT_EQ(box.corner, c.x1, c.y1);
        EXPECT_POINT_EQ(box.opposite, c.x2, c.y2);
        if (HasFailure()) FAIL() << "justification " << int(c.justification);
    }
}

TEST_F(GeometryText, OneCharacterAnchorsAlikeOnFirstAndLast) {
    TextAttributeRecord first = Attributes(10);
    TextAttributeRecord last = Attributes(11);
    TextBox a, b;
    TextBoxFromString(&a, "\x82\xA0", 3, 4, &first);
    TextBoxFromString(&b, "\x82\xA0", 3, 4, &last);
    EXPECT_POINT_EQ(a.corner, b.corner.x, b.corner.y);
    EXPECT_POINT_EQ(a.opposite, b.opposite.x, b.opposite.y);
}

TEST_F(GeometryText, RotatedBoxesAndOffsets) {
    TextAttributeRecord a = Attributes(1);
    a.directionCos = 0;
    a.directionSin = 1;
    TextBox box;
    TextBoxFromString(&box, "AB", 0, 0, &a);
    EXPECT_POINT_NEAR(box.corner, 0, 0, 1e-14);
    // A quarter turn takes (x, y) to (-y, x), so the unrotated opposite corner (17, -10) lands on
    // (10, 17).
    EXPECT_POINT_NEAR(box.opposite, 10, 17, 1e-14);
    EXPECT_POINT_EQ(box.direction, 0, 1);

    EXPECT_POINT_NEAR(RotatePointAbout(2, 1, 1, 1, kHalfPi), 1, 2, 1e-15);

    // The offset turns with the raw direction values, the box by their angle.
    a.directionSin = 2;
    a.offsetX = 2;
    a.offsetY = 1;
    TextBox offset;
    EXPECT_EQ(TextBoxFromStringWithOffset("AB", 5, 5, &a, &offset), 1);
    TextBox atAnchor;
    // The offset (2, 1) turned by the raw direction (0, 2) is (-2, 4), which moves the anchor from
    // (5, 5) to (3, 9). A normalized direction would move it only half as far.
    TextBoxFromString(&atAnchor, "AB", 5 - 1 * 2, 5 + 2 * 2, &a);
    EXPECT_POINT_EQ(offset.corner, atAnchor.corner.x, atAnchor.corner.y);
    EXPECT_POINT_EQ(offset.opposite, atAnchor.opposite.x, atAnchor.opposite.y);
    EXPECT_POINT_EQ(offset.direction, 0, 2);
}

TEST_F(GeometryText, CornersRunAroundTheFrame) {
    const TextAttributeRecord a = Attributes(1);
    TextBox box;
    TextBoxFromString(&box, "AB", 0, 0, &a);
    Point2D c1, c2, c3, c4;
    // The order is counterclockwise from the stored corner, and c3 is the stored opposite point;
    // the other two corners are derived.
    EXPECT_EQ(TextBoxCorners(&box, &c1, &c2, &c3, &c4), 1);
    EXPECT_POINT_EQ(c1, 0, 0);    // top-left
    EXPECT_POINT_EQ(c2, 0, -10);  // bottom-left
    EXPECT_POINT_EQ(c3, 17, -10); // bottom-right
    EXPECT_POINT_EQ(c4, 17, 0);   // top-right
}

TEST_F(GeometryText, UpdatesTheElementsCountAndBox) {
    ElementBuffer e = Blank(kText);
    e.text.attributes = Attributes(1);
    e.text.attributes.offsetX = 1;
    e.text.position.point = {10, 20};
    ExactText text("\\U+3042B");
    e.text.string = text.get();
    EXPECT_EQ(UpdateTextElementBox(&e.text), 1);
    EXPECT_EQ(+e.text.characterCount, 2);
    // The anchor x is 10 plus the offset 1. Two characters make a run of 17, which puts the right
    // edge at 28.
    EXPECT_POINT_EQ(e.text.box.corner, 11, 20);
    EXPECT_POINT_EQ(e.text.box.opposite, 28, 10);

    ExactText empty("");
    e.text.string = empty.get();
    // A stale count of 9 shows that the empty string writes a fresh 0 even though the call returns
    // 0 and keeps the old box.
    e.text.characterCount = 9;
    EXPECT_EQ(UpdateTextElementBox(&e.text), 0);
    EXPECT_EQ(+e.text.characterCount, 0);
    EXPECT_POINT_EQ(e.text.box.corner, 11, 20);  // left as it was
}

TEST_F(GeometryText, PaperUnitCornersAreMeasuredInDrawingUnits) {
    simhost::Setup setup;
    setup.drawingScale = 2;
    Start(setup);
    ElementBuffer e = Blank(kText);
    e.text.attributes = Attributes(1, kTextPaperUnits);
    e.text.attributes.offsetY = 4;
    e.text.position.point = {0, 0};
    ExactText text("AB");
    e.text.string = text.get();
    // The stored box is computed from the unconverted values, giving (0, 4) and (17, -6). The last
    // check relies on it once the paper-unit flag is cleared.
    UpdateTextElementBox(&e.text);
    // Scaling to drawing units has to work on a copy: the element must match this snapshot byte
    // for byte afterwards, or a second call would scale it again.
    const ElementBuffer before = e;
    Point2D c1, c2, c3, c4;
    host().ClearLog();
    EXPECT_EQ(TextElementCorners(&e.text, &c1, &c2, &c3, &c4), 1);
    // Height 5, spacing 0.5, width factor unchanged: 4 + 0.5 + 4 along, offset 2.
    EXPECT_POINT_EQ(c1, 0, 2);
    EXPECT_POINT_EQ(c3, 8.5, -3);
    EXPECT_EQ(std::memcmp(&before, &e, sizeof e), 0);
    const std::vector<UINT> paper = messages();
    EXPECT_NE(std::find(paper.begin(), paper.end(), msg::ReadDrawingInfo), paper.end());

    // A text in drawing units is taken from its stored box, without asking
    // the host anything.
    e.text.attributes.flags = 0;
    host().ClearLog();
    EXPECT_EQ(TextElementCorners(&e.text, &c1, &c2, &c3, &c4), 1);
    EXPECT_POINT_EQ(c3, 17, -6);
    EXPECT_EQ(messages(), std::vector<UINT>{});
}

}  // namespace
