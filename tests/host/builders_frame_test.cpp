// The host-free text frame and the builder's character count.
#include <gtest/gtest.h>

#include <cstring>

#include "host/element_builders.h"

namespace {

using namespace kovren::host;

// The defaults describe horizontal, unrotated text. The direction is taken as given, so a caller
// that wants plain rotation must pass a cosine and sine of unit length.
TextAttributeRecord Attributes(double height, double width, double spacing, int justification, double c = 1.0,
                               double s = 0.0, uint16_t flags = 0) {
    TextAttributeRecord a;
    std::memset(&a, 0, sizeof a);
    a.height = height;
    a.widthFactor = width;
    a.spacing = spacing;
    a.justification = static_cast<uint8_t>(justification);
    a.directionCos = c;
    a.directionSin = s;
    a.flags = flags;
    return a;
}

struct FrameCase {
    const char* name;
    uint16_t n;
    double x, y;
    TextAttributeRecord attributes;
    Point2D corner, opposite;
};

TEST(BuildersTextFrame, CornersAgainstHandComputedFrames) {
    // The direction (0.6, 0.8) has length 1 and gives short decimals. The offset 5 moves the base
    // from (1, 1) by (3, 4).
    TextAttributeRecord offset = Attributes(2, 1, 0, 1, 0.6, 0.8);
    offset.offsetX = 5;  // along the baseline: the base point moves to (4, 5)
    const FrameCase cases[] = {
        {"top left, unrotated", 3, 0, 0, Attributes(10, 1, 2, 1), {0, 0}, {34, -10}},
        // W = 2·4·0.5 + 1 = 5 and H = 4 around (10, 20), turned by 90 degrees.
        {"centre, turned a quarter", 2, 10, 20, Attributes(4, 0.5, 1, 5, 0, 1), {8, 17.5}, {12, 22.5}},
        // The 2 × 2 box from (4, 5) turned by the direction (0.6, 0.8).
        {"offset and turned", 1, 1, 1, offset, {4, 5}, {6.8, 5.4}},
        {"bottom right", 2, 0, 0, Attributes(2, 1, 0, 9), {-4, 2}, {0, 0}},
        {"code 11, horizontal", 2, 0, 0, Attributes(2, 1, 0, 11), {-3, 1}, {1, -1}},
        {"code 10, horizontal", 2, 0, 0, Attributes(2, 1, 0, 10), {-1, 1}, {3, -1}},
        // Vertical: H = 3·2 + 2·1 = 8, W = 2.
        {"code 10, vertical", 3, 0, 0, Attributes(2, 1, 1, 10, 1, 0, kTextVertical), {-1, 1}, {1, -7}},
        {"code 11, vertical", 3, 0, 0, Attributes(2, 1, 1, 11, 1, 0, kTextVertical), {-1, 7}, {1, -1}},
        {"unknown code as 10", 3, 0, 0, Attributes(2, 1, 1, 0, 1, 0, kTextVertical), {-1, 1}, {1, -7}},
    };
    for (const FrameCase& c : cases) {
        TextBox box{};
        // The function takes a count and not a string, so all characters get the same cell: three
        // of width 10 with a gap of 2 make 3 · 10 + 2 · 2 = 34. No half-width rule can apply here.
        ASSERT_EQ(ComputeTextFrame(c.n, c.x, c.y, &c.attributes, &box), 1) << c.name;
        const Point2D corner = box.corner, opposite = box.opposite;
        EXPECT_NEAR(corner.x, c.corner.x, 1e-12) << c.name;
        EXPECT_NEAR(corner.y, c.corner.y, 1e-12) << c.name;
        EXPECT_NEAR(opposite.x, c.opposite.x, 1e-12) << c.name;
        EXPECT_NEAR(opposite.y, c.opposite.y, 1e-12) << c.name;
        const double cosine = c.attributes.directionCos, sine = c.attributes.directionSin;
        const Point2D direction = box.direction;
        // The direction is compared exactly because it must be stored unchanged, while the corners
        // have gone through a rotation and may carry rounding error.
        EXPECT_EQ(direction.x, cosine) << c.name;
        EXPECT_EQ(direction.y, sine) << c.name;
    }
}

TEST(BuildersTextFrame, NoSizeLeavesTheBoxAlone) {
    // Three different pairs of numbers make a write to any one field show up in the byte
    // comparison.
    const TextBox untouched{{7, 7}, {8, 8}, {9, 9}};
    const TextAttributeRecord noWidth = Attributes(10, 0, 2, 1);
    const TextAttributeRecord negative = Attributes(-1, 1, 0, 1);
    const TextAttributeRecord fine = Attributes(10, 1, 0, 1);
    // A zero width factor, a negative height or a count of zero leaves nothing to frame; each
    // alone must make the call return 0.
    struct {
        uint16_t n;
        const TextAttributeRecord* attributes;
    } cases[] = {{3, &noWidth}, {3, &negative}, {0, &fine}};
    for (const auto& c : cases) {
        TextBox box = untouched;
        EXPECT_EQ(ComputeTextFrame(c.n, 0, 0, c.attributes, &box), 0);
        EXPECT_EQ(std::memcmp(&box, &untouched, sizeof box), 0);
    }
    // The value -1 cannot be a real size, so it shows whether a refused call wrote to its outputs.
    double h = -1, w = -1;
    EXPECT_EQ(TextFrameBlockSize(0, &fine, &h, &w), 0);
    EXPECT_EQ(h, -1);
    // Height comes before width in the outputs. Four cells of 10 without spacing make 40.
    EXPECT_EQ(TextFrameBlockSize(4, &fine, &h, &w), 1);
    EXPECT_EQ(h, 10.0);
    EXPECT_EQ(w, 40.0);
}

// This count differs from CountTextChars in the geometry code, where \U+3042 is one character once
// converted. Counts from the two must not be mixed for text that holds escapes.
TEST(BuildersTextFrame, CharacterCountWithoutTheEscapeRule) {
    struct {
        const char* text;
        uint16_t count;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\x82\xa0x", 2},      // a double-byte character and a letter
        {"\\U+3042", 7},       // the escape counts as its bytes here
        {"a\x82", 2},          // a lead byte at the end counts alone
        {"\xe0\x40\xfc\xfc", 2},
    };
    // A lead byte takes whatever byte follows it, even one that could itself lead: \xfc\xfc is one
    // character, so the last row gives 2.
    for (const auto& c : cases) EXPECT_EQ(CountTextCharacters(c.text), c.count) << c.text;
    // A null string counts as empty, so callers need no check of their own.
    EXPECT_EQ(CountTextCharacters(nullptr), 0);
}

}  // namespace
