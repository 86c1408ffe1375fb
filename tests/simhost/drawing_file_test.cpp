// Drawing files: the round trip through the host's drawing, Shift-JIS text,
// and malformed files with the place of their fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host_fixture.h"
#include "simhost/drawing_file.h"
#include "simhost/drawing_model.h"
#include "simhost/named_data.h"
#include "simhost/properties.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
using simhost::DrawingModel;
using simhost::NamedDataStore;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The example is stored in the form that SaveDrawingText writes, which lets tests compare a save
// with it directly. A missing file gives an empty string.
std::string Example() { return ReadFile(std::string(KOVREN_SOURCE_DIR) + "/examples/all-elements.json"); }

// The text with the first `from` replaced by `to`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    // A missing `from` is reported but does not stop the test, and the text comes back unchanged.
    // This shows when the example has changed and an edit no longer fits it.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class DrawingFileTest : public HostTest {
protected:
    static DrawingModel& model() { return DrawingModel::Get(); }
    // The index is a position in the drawing order, counted from 0, while ids count from 1: At(5)
    // is the element with id 6. The position is not checked, so a test has to know how many
    // elements there are.
    static const ElementRecord* At(size_t i) { return model().Record(model().Order()[i]); }
    // ASSERT_TRUE leaves just this helper when a load fails. The calling test goes on, with the
    // failure recorded.
    void Load(const std::string& text) {
        simhost::DrawingError error;
        ASSERT_TRUE(simhost::LoadDrawingText(text, error)) << error.Text();
    }
};

TEST_F(DrawingFileTest, ExampleLoadsIntoTheHostAndSavesToTheSameBytes) {
    const std::string file = Example();
    ASSERT_FALSE(file.empty());
    Load(file);
    EXPECT_EQ(simhost::SaveDrawingText(), file);

    // Every stored type, in file order, with the file's ids.
    const uint16_t types[] = {1, 1, 2, 3, 4, 5, 5, 5, 6, 7, 10, 10, 11, 1, 5, 22, 21, 26, 27, 28, 31, 32};
    // This has to be an ASSERT, because the loop and the fixed positions below index the order
    // without a check.
    ASSERT_EQ(model().Order().size(), std::size(types));
    for (size_t i = 0; i < std::size(types); ++i) {
        // The unary plus hands gtest a plain value instead of a reference to the record's field,
        // and makes a small integer print as a number.
        EXPECT_EQ(+At(i)->header.type, types[i]) << i;
        EXPECT_EQ(model().IdOf(model().Order()[i]), i + 1);
    }
    // A text's string is held as Shift-JIS bytes.
    TextRecord text;
    // The stored record is copied into its full type. The copy is shallow, so text.string still
    // points at the host's string.
    std::memcpy(&text, At(5), sizeof text);
    EXPECT_STREQ(text.string, "\x90\xA1\x96\x40 100");
    EXPECT_STREQ(text.attributes.fontName, "\x83\x53\x83\x56\x83\x62\x83\x4E");
    // The count is in characters, not bytes: two kanji of two bytes each, a space and three digits
    // make 6 characters in 8 bytes.
    EXPECT_EQ(+text.characterCount, 6);
    // Spline arrays, boxed-data blocks, groups and named data.
    SplineRecord spline;
    // The splines stand at positions 10 and 11, and the second is the rational one, so it has
    // weights: one for each of its 3 control points.
    std::memcpy(&spline, At(11), sizeof spline);
    EXPECT_EQ(+spline.knotCount, 6);
    EXPECT_EQ(+spline.controlCount, 3);
    ASSERT_NE(spline.weights, nullptr);
    EXPECT_DOUBLE_EQ(spline.weights[1], std::sqrt(0.5));
    const simhost::ElementEntry* boxed = model().Find(model().Order()[12]);
    // The size is checked before the bytes are compared. The block is the file's hex text
    // 48656c6c6f, five bytes with no terminator, so its length comes from blockSizes alone.
    ASSERT_EQ(boxed->blockSizes[0], 5u);
    EXPECT_EQ(std::memcmp(boxed->blocks[0], "Hello", 5), 0);
    const std::vector<ElementHandle>* members = model().Members(model().Order()[15]);
    ASSERT_NE(members, nullptr);
    // The file lists the members as ids 14 and 15, and loading turns them into the handles at
    // positions 13 and 14.
    EXPECT_EQ(*members, (std::vector<ElementHandle>{model().Order()[13], model().Order()[14]}));
    auto named = NamedDataStore::Get().Records(NamedDataStore::OfElement(model().Order()[15]));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].id, 10035);
    EXPECT_EQ(named[0].name, "V2.5-1-01");
    EXPECT_EQ(named[0].data, (std::vector<uint8_t>{'1'}));
    // The relation counter on the drawing.
    named = NamedDataStore::Get().Records(NamedDataStore::OfDrawing(simhost::kDocumentHandle));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name, "RelationDim");
    // The file holds these four bytes as the hex text 02000000, in the same order.
    EXPECT_EQ(named[0].data, (std::vector<uint8_t>{2, 0, 0, 0}));
    // Drawing-level state.
    const simhost::HostDrawingState& state = simhost::HostDrawingState::Get();
    EXPECT_EQ(+state.layers.currentLayer, 1);
    EXPECT_EQ(+state.layers.visibility[1], 255);
    EXPECT_EQ(state.GroupScale(1), 2.0);
    EXPECT_EQ(state.GroupScale(0), 1.0);
    EXPECT_STREQ(state.info.name, "ALL-ELEMENTS");
}

// What the library leaves in the drawing is saved whatever it holds: raw
// bytes that are no characters, numbers that are not finite, flags and host
// bytes; the saved file loads and saves to the same bytes again.
TEST_F(DrawingFileTest, AnyStoredDrawingSavesToAFileThatRoundTrips) {
    LineRecord line{};
    line.header.type = kLine;
    line.header.flags = kFlagHidden | kFlagKeptOnDelete;
    // 1071 is the highest ordinary layer code, since a layer of 1072 is refused.
    line.header.layer = 1071;
    line.attributes = ElementAttributes{7, 3, 2, 1, 0x41, 0x4F};
    // Negative zero and a very small number show whether the decimal text keeps the sign and the
    // full exponent.
    line.start = PointRecord{{-0.0, 1e-300}, 5};
    // JSON has no number for NaN or infinity, so the file needs another form for them that the
    // loader reads back.
    line.end = PointRecord{{std::nan(""), HUGE_VAL}, 0};
    ASSERT_NE(model().Insert(&line), 0u);

    TextRecord text{};
    text.header.type = kText;
    text.attributes.justification = 11;
    // The sum is 0.30000000000000004 as a double. It takes 17 significant digits to bring back the
    // same value, so a shorter print would fail the round trip.
    text.attributes.height = 0.1 + 0.2;
    char string[] = "\x80\xA0\xFD\x81 \x88\x9F\xEE\xEF\\U+3042\x81";  // raw, raw, raw, bad pair, kanji, duplicate, escape, lone lead
    text.string = string;
    std::memset(text.attributes.fontName, 'F', sizeof text.attributes.fontName);  // no terminator
    ASSERT_NE(model().Insert(&text), 0u);

    // The type is set at byte 16, and bytes 24 to 159 each hold their own offset, so a lost or
    // shifted byte shows in the comparison of those 136 bytes below.
    uint8_t group[160] = {};
    group[16] = kGroup;
    for (int i = 24; i < 160; ++i) group[i] = static_cast<uint8_t>(i);
    ElementHandle g = model().Insert(group);
    ASSERT_NE(g, 0u);
    ASSERT_TRUE(model().AddMember(g, model().Order()[1]));
    // The length is passed because the data starts with a zero byte, where a C string would end.
    // The name is one two-byte Shift-JIS character.
    ASSERT_TRUE(NamedDataStore::Get().Put(NamedDataStore::OfElement(g), 10039, "\x83\x65", "\0\1", 2));

    // Properties keep their values: slot 1 names the element for relation data.
    simhost::StoredProperties properties;
    properties.integers = {{1, static_cast<int32_t>(g)}, {64, -5}};
    properties.text = std::vector<uint8_t>{'i', 'd', 0};
    properties.array = std::vector<uint8_t>{2, 0, 0, 0, 9, 9};
    ASSERT_TRUE(simhost::PutProperties(g, properties));

    simhost::HostDrawingState::Get().info.name[0] = 0;  // an empty name is saved as such

    const std::string saved = simhost::SaveDrawingText();
    // A drawing loads only into an empty host drawing, so the host is started afresh before the
    // saved text goes in.
    Start(simhost::Setup{});
    Load(saved);
    EXPECT_EQ(simhost::SaveDrawingText(), saved);
    EXPECT_STREQ(simhost::HostDrawingState::Get().info.name, "");
    TextRecord back;
    std::memcpy(&back, At(1), sizeof back);
    EXPECT_STREQ(back.string, string);
    // The array was filled with F to its last byte. 31 of them come back, which leaves room for
    // the terminator in the 32 bytes.
    EXPECT_EQ(std::string(back.attributes.fontName), std::string(31, 'F'));  // cut to fit with its terminator
    LineRecord lineBack;
    std::memcpy(&lineBack, At(0), sizeof lineBack);
    EXPECT_EQ(+lineBack.header.flags, +line.header.flags);
    // Negative zero compares equal to zero and NaN is unequal even to itself, so neither can be
    // checked with a plain comparison.
    EXPECT_TRUE(std::signbit(lineBack.start.point.x));
    EXPECT_TRUE(std::isnan(lineBack.end.point.x));
    EXPECT_EQ(+lineBack.start.flags, 5);
    // The comparison starts at byte 24, where the test's own pattern begins.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(At(2)) + 24, group + 24, 136), 0);
    simhost::StoredProperties propertiesBack = simhost::PropertiesOf(model().Order()[2]);
    EXPECT_EQ(propertiesBack.integers, properties.integers);
    EXPECT_EQ(propertiesBack.text, properties.text);
    EXPECT_EQ(propertiesBack.array, properties.array);
}

// A file written by hand (other key order, integers for doubles, defaults
// left out) loads and saves in the one form, which then stays as it is.
TEST_F(DrawingFileTest, AHandWrittenFileSavesInTheCanonicalForm) {
    Load("{\"elements\": [{\"radius\": 5, \"type\": \"circle\", \"centre\": [0, -1], \"id\": 1, \"layer\": 17,"
         " \"colour\": 2, \"lineType\": 1, \"lineWidth\": 1, \"direction\": 0}],"
         " \"scale\": 2, \"version\": 1, \"format\": \"kovren-drawing\"}");
    const std::string saved = simhost::SaveDrawingText();
    // The name and the line extension unit were left out of the input and are written with their
    // defaults. The direction was given as 0 and is left out. The integers 5, 0 and -1 come back
    // as 5.0, 0.0 and -1.0.
    EXPECT_EQ(saved,
              "{\n  \"format\": \"kovren-drawing\",\n  \"version\": 1,\n  \"name\": \"DRAWING1\",\n  \"scale\": 2.0,\n"
              "  \"lineExtensionUnit\": 1.0,\n  \"elements\": [\n    {\n      \"id\": 1,\n      \"type\": \"circle\",\n"
              "      \"layer\": 17,\n      \"colour\": 2,\n      \"lineType\": 1,\n      \"lineWidth\": 1,\n"
              "      \"centre\": [0.0, -1.0],\n      \"radius\": 5.0\n    }\n  ]\n}\n");
    Start(simhost::Setup{});
    Load(saved);
    EXPECT_EQ(simhost::SaveDrawingText(), saved);
}

// Ids in a file are positions in the drawing as it stands at the save. With the first point
// deleted, the second becomes id 1 and the group id 2, so an id 3 would mean that the deleted or
// the temporary record was saved.
TEST_F(DrawingFileTest, TemporaryRecordsAndDeletedElementsAreNotSavedAndIdsFollowTheOrder) {
    PointElementRecord point{};
    point.header.type = kPoint;
    ElementHandle first = model().Insert(&point);
    point.point.point.x = 2;
    ElementHandle second = model().Insert(&point);
    // The second argument makes the record a temporary one, which stays out of the drawing order.
    ASSERT_NE(model().NewRecord(sizeof point, true), 0u);
    ASSERT_TRUE(model().Delete(first));
    ElementHandle g = model().NewGroup(kGroup, {second});
    ASSERT_NE(g, 0u);
    const std::string saved = simhost::SaveDrawingText();
    EXPECT_NE(saved.find("\"members\": [1]"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"id\": 3"), std::string::npos);
}

// Each row is used in both directions, so the two texts have to determine each other.
struct ShiftJisCase {
    const char* sjis;
    const char* utf8;
};

// A byte that forms no character is carried as the code point 0xF700 plus its value: 0x80 becomes
// U+F780, and 0xEE becomes U+F7EE. The numeral at EE EF has to go this way too, because the same
// character at FA 40 already uses U+2170 and the way back can give just one code.
TEST(DrawingFileText, ShiftJisConvertsToUtf8AndBackWithoutLoss) {
    const ShiftJisCase cases[] = {
        {"abc ~\\", "abc ~\\"},
        {"\x88\x9F", "\xE4\xBA\x9C"},                      // a kanji
        {"\xB1", "\xEF\xBD\xB1"},                          // half-width katakana
        {"\x80", "\xEF\x9E\x80"},                          // no character: U+F780
        {"\x81", "\xEF\x9E\x81"},                          // a lead byte at the end
        {"\x81\x20", "\xEF\x9E\x81 "},                     // a lead byte before a byte that cannot follow it
        {"\xFA\x40", "\xE2\x85\xB0"},                      // small roman numeral one
        {"\xEE\xEF", "\xEF\x9F\xAE\xEF\x9F\xAF"},         // the same numeral in the second table: kept as bytes
        {"\\U+3042", "\\U+3042"},                          // escapes stay as they are
    };
    for (const ShiftJisCase& c : cases) {
        EXPECT_EQ(simhost::SjisToUtf8(c.sjis), c.utf8) << c.sjis;
        std::string back;
        EXPECT_TRUE(simhost::Utf8ToSjis(c.utf8, back));
        EXPECT_EQ(back, c.sjis);
    }
    std::string out;
    // These four bytes are valid UTF-8 for an emoji, so the refusal comes from the missing
    // Shift-JIS code.
    EXPECT_FALSE(simhost::Utf8ToSjis("\xF0\x9F\x98\x80", out));  // no Shift-JIS for it
    // 0xC3 opens a two-byte sequence and the text ends before the second byte.
    EXPECT_FALSE(simhost::Utf8ToSjis("\xC3", out));              // not UTF-8
}

// The place is a path of keys joined by dots, with array positions counted from 0, so elements[5]
// is the element with id 6. A `from` text has to occur first at the spot that is meant, because
// Edit changes the first match.
struct MalformedCase {
    const char* from;
    const char* to;
    const char* place;
    const char* message;  // part of it
    // Two groups that hold each other take two edits: element 17 is given member 16, and element
    // 16 is given member 17.
    const char* from2 = nullptr;  // a second edit
    const char* to2 = nullptr;
};

// Each case edits the example once; the load fails with the place named and
// leaves the drawing, its named data and its state as they were.
TEST_F(DrawingFileTest, MalformedFilesNameThePlaceAndLoadNothing) {
    // Many cases sit right on a limit: layer 1072, group 67, or 256 in a field that ends at 255.
    // The long font is 20 characters of two bytes, 40 bytes for a field that holds 31 and a
    // terminator. Broken JSON has an empty place, since the text cannot be parsed far enough to
    // name one.
    const MalformedCase cases[] = {
        {"{\n  \"format\"", "{\n  \"format\": 1,,", "", "not JSON"},
        {"\"kovren-drawing\"", "\"other\"", "format", "must be"},
        {"\"version\": 1", "\"version\": 2", "version", "must be 1"},
        {"\"scale\": 1.0", "\"scale\": 0.0", "scale", "above 0"},
        {"\"scale\": 1.0", "\"scale\": 1.0, \"extra\": 1", "extra", "unknown key"},
        {"\"current\": 1", "\"current\": 1072", "layers.current", "layer code"},
        {"\"group\": 1,", "\"group\": 67,", "layers.groups[0].group", "0 to 66"},
        {"\"name\": \"RelationDim\"", "\"name\": \"\"", "named[0].name", "1 to 33"},
        {"\"data\": \"02000000\"", "\"data\": \"0200000\"", "named[0].data", "even"},
        {"\"id\": 2,", "\"id\": 3,", "elements[1].id", "must be 2"},
        {"\"type\": \"line\"", "\"type\": \"polyline\"", "elements[0].type", "unknown element type"},
        {"\"layer\": 0", "\"layer\": 1072", "elements[0].layer", "below 1072"},
        {"\"lineWidth\": 4", "\"lineWidht\": 4", "elements[0].lineWidht", "unknown key"},
        {"\"ends\": [1, 1]", "\"ends\": [1, 256]", "elements[0].ends[1]", "out of range"},
        {"\"ends\": [1, 1]", "\"ends\": [1]", "elements[0].ends", "array of 2"},
        {"\"start\": [10.0, 10.0]", "\"start\": [10.0]", "elements[0].start", "point"},
        {"\"end\": [90.0, 10.0]", "\"end\": [90.0, \"x\"]", "elements[0].end[1]", "number"},
        {"\"radius\": 15.0", "\"radius\": null", "elements[3].radius", "missing"},
        {"\"string\": \"寸法 100\"", "\"string\": \"\xF0\x9F\x98\x80\"", "elements[5].string", "Shift-JIS"},
        {"\"string\": \"寸法 100\"", "\"string\": \"a\\u0000b\"", "elements[5].string", "NUL"},
        {"\"font\": \"ゴシック\"", "\"font\": \"ゴシックゴシックゴシックゴシックゴシック\"", "elements[5].font", "longer"},
        {"\"knots\": [0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0]", "\"knots\": []", "elements[10].knots",
         "must not be empty"},
        {"\"weights\": [1.0, 0.7071067811865476, 1.0]", "\"weights\": [1.0]", "elements[11].weights",
         "one for each"},
        {"\"splineFlags\": 1,", "", "elements[11].weights", "not rational"},
        {"\"blocks\": [\"48656c6c6f\", null, null]", "\"blocks\": [\"\", null, null]", "elements[12].blocks[0]",
         "at least one byte"},
        {"\"members\": [14, 15]", "\"members\": [14, 23]", "elements[15].members[1]", "no element"},
        {"\"members\": [14, 15]", "\"members\": [14, 16]", "elements[15].members[1]", "itself"},
        {"\"members\": [3, 4]", "\"members\": [3, 14]", "elements[16].members[1]", "already a member of element 16"},
        {"\"members\": [3, 4]", "\"members\": [3, 16]", "elements[16].members", "each other", "\"members\": [14, 15]",
         "\"members\": [14, 17]"},
        {"\"body\": \"000102030405060708090a0b0c0d0e0f1011\"", "\"body\": \"00\"", "elements[18].body", "18 bytes"},
        {"\"layer\": 65535", "\"layer\": 65535, \"members\": [1]", "elements[21].members", "unknown key"},
        {"\"type\": \"line\"", "\"type\": \"line\", \"properties\": {\"integers\": {\"36\": 1}}",
         "elements[0].properties.integers.36", "slot"},
        {"\"type\": \"line\"", "\"type\": \"line\", \"properties\": {\"integers\": {\"2\": -2147483648}}",
         "elements[0].properties.integers.2", "not set"},
        {"\"type\": \"line\"", "\"type\": \"line\", \"properties\": {\"string\": \"4142\"}",
         "elements[0].properties.string", "terminator"},
        {"\"type\": \"line\"", "\"type\": \"line\", \"properties\": {\"slots\": 1}",
         "elements[0].properties.slots", "unknown key"},
    };
    const std::string example = Example();
    // This is a reference to the host's state, not a copy, so the checks in the loop see what each
    // load has done.
    const simhost::HostDrawingState& state = simhost::HostDrawingState::Get();
    for (const MalformedCase& c : cases) {
        std::string text = Edit(example, c.from, c.to);
        if (c.from2 != nullptr) text = Edit(text, c.from2, c.to2);
        simhost::DrawingError error;
        // The check and the load have to refuse the same text. The one host serves the whole table
        // because no case may leave anything in it.
        EXPECT_FALSE(simhost::CheckDrawingText(text, error)) << c.to;
        EXPECT_EQ(error.place, c.place) << c.to << ": " << error.Text();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
        EXPECT_FALSE(simhost::LoadDrawingText(text, error));
        EXPECT_TRUE(model().Order().empty());
        EXPECT_TRUE(NamedDataStore::Get().Owners().empty());
        // A fresh host has this name and current layer 0. The example would set ALL-ELEMENTS and
        // layer 1, so a load that fails late, after it has begun to store, would show here.
        EXPECT_STREQ(state.info.name, "DRAWING1");
        EXPECT_EQ(+state.layers.currentLayer, 0);
    }
}

TEST_F(DrawingFileTest, ADrawingLoadsOnlyIntoAnEmptyHostDrawing) {
    PointElementRecord point{};
    point.header.type = kPoint;
    ElementHandle existing = model().Insert(&point);
    simhost::DrawingError error;
    // The example itself is well formed, so the element already in the drawing is the reason for
    // the refusal.
    EXPECT_FALSE(simhost::LoadDrawingText(Example(), error));
    EXPECT_NE(error.message.find("already holds elements"), std::string::npos);
    EXPECT_EQ(model().Order(), std::vector<ElementHandle>{existing});
    // The drawing's name must not change either: the refusal has to come before any of the file's
    // state is applied.
    EXPECT_STREQ(simhost::HostDrawingState::Get().info.name, "DRAWING1");
}

TEST_F(DrawingFileTest, FilesAreReadAndWritten) {
    simhost::DrawingError error;
    // A file that cannot be read is reported through the same DrawingError as a malformed one.
    EXPECT_FALSE(simhost::LoadDrawingFile("/nonexistent/drawing.json", error));
    EXPECT_NE(error.message.find("cannot read"), std::string::npos);
    Load(Example());
    const std::string path = ::testing::TempDir() + "files-drawing.json";
    std::string why;
    ASSERT_TRUE(simhost::SaveDrawingFile(path, why)) << why;
    EXPECT_EQ(ReadFile(path), Example());
    // The folder does not exist, so the file cannot be created, and the reason comes back in the
    // string.
    EXPECT_FALSE(simhost::SaveDrawingFile("/nonexistent/dir/x.json", why));
    EXPECT_NE(why.find("cannot write"), std::string::npos);
}

}  // namespace
