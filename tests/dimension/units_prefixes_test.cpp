// Length units of the settings and the prefix list of the attribute file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dimension/dimension_fixture.h"
#include "dimension/prefixes.h"
#include "dimension/units.h"
#include "host/element_storage.h"

namespace kd = kovren::dimension;

namespace {

// Checks the conversion of lengths between millimetres and the settings' unit, and the splitting
// of comma-separated prefix lists into table slots. The plain tests pass the unit index, list or
// name as arguments and need no host. The host tests first write an attribute file and set fields
// of drawing(), then call functions that find their settings there, so both must be in place
// before the call. Parsing and loading share one contract: the caller owns the table, and the
// return value is the number of filled slots.
TEST(Units, FactorsByIndex) {
    struct Case {
        int unit;
        double millimetres;  // of 1 unit
    } cases[] = {{0, 1.0},      {1, 10.0},      {2, 1000.0}, {3, 1000000.0}, {4, 25.4},
                 {5, 304.8},    {6, 914.4},     {7, 1609340.0}, {8, 1.0},    {9, 1.0}, {-1, 1.0}};
    // Indexes outside 0 to 7 are expected to behave as millimetres, with factor 1. Both
    // comparisons are exact, so converting one whole unit may not lose even the last bit.
    for (const Case& c : cases) {
        EXPECT_EQ(kd::LengthUnitFactor(c.unit), c.millimetres) << c.unit;
        EXPECT_EQ(kd::FromMillimetresInUnit(c.unit, c.millimetres), 1.0) << c.unit;
    }
    EXPECT_DOUBLE_EQ(kd::FromMillimetresInUnit(4, 254.0), 10.0);
    EXPECT_DOUBLE_EQ(kd::FromMillimetresInUnit(7, 1609340.0), 1.0);
    // The expected 0.5 is 2 / 4, the last argument over the 4.0; the 99 and the point {7, 7} do
    // not enter it.
    EXPECT_DOUBLE_EQ(kd::AngleOfArcLength(99.0, 4.0, {7, 7}, 2.0), 0.5);
    EXPECT_DOUBLE_EQ(kd::AngleOfArcLength2(1.0, 2.0, 4.0, {7, 7}, 2.0), 0.5);
}

class UnitsHostTest : public DimensionHostTest {};

TEST_F(UnitsHostTest, SettingsUnitFromTheFileOrTheHost) {
    struct Case {
        const char* file;
        int hostLength;
        int hostAngle;
        int length;
        int angle;
    } cases[] = {
        {"[PROPORTION]\r\nDimLengthUnit= 4\r\nDimAngleUnit= 1\r\n", 2, 2, 4, 1},
        {"[PROPORTION]\r\nDimLengthUnit=-1\r\nDimAngleUnit=-1\r\n", 5, 2, 5, 2},
        {"", 3, 1, 0, 0},  // no keys: 0
    };
    // File and host disagree in each row, so the result shows which source was used: 4 in the file
    // wins over the host's 2, -1 hands over to the host's 5, and an absent key gives 0 although
    // the host holds 3.
    for (const Case& c : cases) {
        WriteAttributeFile(c.file);
        drawing().lengthUnit = c.hostLength;
        drawing().angleUnit = c.hostAngle;
        EXPECT_EQ(kd::UnitOfElement(kd::kLengthUnitOf), c.length) << c.file;
        EXPECT_EQ(kd::UnitOfElement(kd::kAngleUnitOf), c.angle) << c.file;
    }
}

TEST_F(UnitsHostTest, ConversionsUseTheLengthUnit) {
    struct Case {
        int unit;
        double millimetres;
        double value;
    } cases[] = {{4, 254.0, 10.0}, {7, 1609340.0, 1.0}, {9, 123.0, 123.0}, {1, 25.0, 2.5}};
    // Neither call is given a unit, so both must read it from the file just written: with unit 4,
    // 254 / 25.4 = 10 and 10 * 25.4 = 254.
    for (const Case& c : cases) {
        WriteAttributeFile("[PROPORTION]\r\nDimLengthUnit=" + std::to_string(c.unit) + "\r\n");
        EXPECT_DOUBLE_EQ(kd::FromMillimetres(c.millimetres), c.value) << c.unit;
        EXPECT_DOUBLE_EQ(kd::ToMillimetres(c.value), c.millimetres) << c.unit;
    }
}

TEST_F(UnitsHostTest, AngularGroupsTakeTheAngleUnit) {
    WriteAttributeFile("[PROPORTION]\r\nDimLengthUnit=4\r\nDimAngleUnit=2\r\n");
    kovren::host::ElementBuffer group{};
    group.dimension.header.type = kovren::host::kDimensionGroup;
    group.dimension.kind = 3;
    kovren::host::ElementBuffer line{};
    line.line.header.type = kovren::host::kLine;
    // 1.5e-323 is stored as the subnormal double with bit pattern 3, so its lowest two bytes read
    // as 3, the same number as the group's kind. A lookup that went by this word without the
    // header type would take the line for an angular group and return 2.
    line.line.start.point = {1.5e-323, 0.0};  // the word at +32 reads 3
    line.line.end.point = {10.0, 10.0};
    uint16_t word = 0;
    std::memcpy(&word, line.bytes + 32, sizeof word);
    // Guards the setup: if the record layout moved the start point, the line would no longer pose
    // this case and the test would pass for nothing.
    ASSERT_EQ(word, 3);
    kovren::host::ElementHandle g = kovren::host::AddElement(&group.common);
    kovren::host::ElementHandle l = kovren::host::AddElement(&line.common);
    ASSERT_NE(g, 0u);
    ASSERT_NE(l, 0u);
    EXPECT_EQ(kd::UnitOfElement(g), 2);
    EXPECT_EQ(kd::UnitOfElement(l), 4);
    EXPECT_EQ(kd::UnitOfElement(0x1234), 4);  // unreadable: a length
}

// The text before the first comma is only a label; "5" stands before four entries and "x" before
// two. An empty entry between commas takes a slot, but nothing after a final comma does. A
// backslash ends the list and still stores the entry it closes, even an empty one, so "2,R,\"
// gives two entries.
TEST(Prefixes, ParsedEntries) {
    struct Case {
        const char* value;
        int english;
        std::vector<std::string> entries;
    } cases[] = {
        {"3,None,Phi,Square", 1, {"", "\\U+03c6", "\\U+25a1"}},
        {"3,None,Phi,Square", 0, {"None", "Phi", "Square"}},
        {"5,Pl/Mi,S Phi,Phi2,Squares", 1, {"\\U+00b1", "S\\U+03c6", "\\U+03c6", "\\U+25a1"}},
        {"2,R,t\\", 0, {"R", "t"}},
        {"2,R,t\\,x,y", 0, {"R", "t"}},
        {"2,R,\\", 0, {"R", ""}},
        {"x,,A", 0, {"", "A"}},
        {"x,A,", 0, {"A"}},
        {"label only", 0, {}},
        {"", 0, {}},
        {"a\\b,C", 0, {"C"}},                      // the label is skipped whole
        {"1,\x83\x5c,t", 0, {"\x83\x5c", "t"}},    // a second byte 0x5C is no backslash
        {"1,ab\x83", 0, {"ab"}},                   // a lead byte without its second byte
    };
    for (const Case& c : cases) {
        kd::PrefixEntryTable table;
        // Filling the table with '#' makes a missing terminator show up as extra characters in the
        // comparison.
        std::memset(&table, '#', sizeof table);
        int count = kd::ParsePrefixList(c.value, c.english, &table);
        ASSERT_EQ(count, static_cast<int>(c.entries.size())) << c.value;
        for (int i = 0; i < count; ++i) EXPECT_EQ(table.slots[i], c.entries[i]) << c.value << " #" << i;
    }
}

TEST(Prefixes, LongEntriesAndListsAreCut) {
    kd::PrefixEntryTable table;
    std::string forty(40, 'x');
    // The cut loses only the rest of its own entry: parsing resumes at the next comma, so "y"
    // still lands in slot 1.
    ASSERT_EQ(kd::ParsePrefixList(("L," + forty + ",y").c_str(), 0, &table), 2);
    EXPECT_EQ(std::string(table.slots[0]), std::string(32, 'x'));
    EXPECT_STREQ(table.slots[1], "y");

    // 31 bytes and a double-byte character: the character would cross the
    // 32nd byte and is left out.
    std::string crossing = "L," + std::string(31, 'a') + "\x88\x9f" + "b,z";
    ASSERT_EQ(kd::ParsePrefixList(crossing.c_str(), 0, &table), 2);
    EXPECT_EQ(std::string(table.slots[0]), std::string(31, 'a'));
    EXPECT_STREQ(table.slots[1], "z");
    // 30 bytes and a two-byte character make exactly 32, the longest entry kept whole.
    std::string fits = "L," + std::string(30, 'a') + "\x88\x9f";
    ASSERT_EQ(kd::ParsePrefixList(fits.c_str(), 0, &table), 1);
    EXPECT_EQ(std::string(table.slots[0]), std::string(30, 'a') + "\x88\x9f");

    std::string many = "L";
    // The entries are their own indexes, so "199" in the last slot proves that the first 200 were
    // kept in order and the other 50 dropped.
    for (int i = 0; i < 250; ++i) many += "," + std::to_string(i);
    EXPECT_EQ(kd::ParsePrefixList(many.c_str(), 0, &table), 200);
    EXPECT_STREQ(table.slots[199], "199");
}

TEST(Prefixes, LocalisedNames) {
    struct Case {
        const char* in;
        size_t size;
        const char* out;
    } cases[] = {
        {"None", 34, ""},           {"Nonesuch", 34, ""},        {"Phi", 34, "\\U+03c6"},
        {"Square", 34, "\\U+25a1"}, {"Pl/Mi", 34, "\\U+00b1"},   {"S Phi", 34, "S\\U+03c6"},
        {"R", 34, "R"},             {"phi", 34, "phi"},          {"S Phi", 6, "S Phi"},  // no room: unchanged
    };
    // Names match by their beginning and by case: "Nonesuch" is emptied like "None", while "phi"
    // stays. The size counts the terminator: "S\U+03c6" needs 8 characters and a zero, 9 bytes, so
    // with 6 the text is left as it was.
    for (const Case& c : cases) {
        char text[34] = {};
        std::strcpy(text, c.in);
        kd::LocalisePrefixName(text, c.size);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

class PrefixesHostTest : public DimensionHostTest {};

TEST_F(PrefixesHostTest, LoadedByTheHostLanguage) {
    WriteAttributeFile(
        "[PREFIXSTRING]\r\nPREFIX_ENG=Prefix,None,Phi,R\r\nPREFIX_KOR=K,k1,k2\r\nPREFIX_JPN=J,\x83\xd3,t,C,SR\\\r\n");
    struct Case {
        int language;
        std::vector<std::string> entries;
    } cases[] = {
        {1033, {"", "\\U+03c6", "R"}},
        {1042, {"k1", "k2"}},
        {1041, {"\x83\xd3", "t", "C", "SR"}},
        {2052, {"\x83\xd3", "t", "C", "SR"}},
    };
    // 2052 has no key of its own here and takes the PREFIX_JPN list. The 1033 row also shows the
    // names being localised on loading, and the backslash after SR ends the list without becoming
    // part of the entry.
    for (const Case& c : cases) {
        drawing().language = c.language;
        kd::PrefixEntryTable table;
        ASSERT_EQ(kd::LoadPrefixEntries(&table), static_cast<int>(c.entries.size())) << c.language;
        for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(table.slots[i], c.entries[i]) << c.language;
    }
    // This replaces the whole file, so the PREFIX_JPN key used above is gone; an empty value and
    // an absent key both count as no entries.
    WriteAttributeFile("[PREFIXSTRING]\r\nPREFIX_ENG=\r\n");
    drawing().language = 1033;
    kd::PrefixEntryTable table;
    EXPECT_EQ(kd::LoadPrefixEntries(&table), 0);
    drawing().language = 1041;  // no key
    EXPECT_EQ(kd::LoadPrefixEntries(&table), 0);
}

}  // namespace
