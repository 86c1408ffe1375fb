// A document's colour, line-type and line-width tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/drawing_info.h"
#include "platform/win32.h"

namespace kovren::host {

// These counts fix the record layouts as well as the array lengths. 256 colours give 1024 bytes of
// values and 256 flag bytes, so a changed count moves later fields and trips the size assertions
// below.
constexpr int kColourCount = 256;
constexpr int kLineTypeCount = 32;
constexpr int kLineWidthCount = 16;
constexpr int kLineTypePatternSize = 96;
constexpr int kLineTypeNameSize = 256;

#pragma pack(push, 1)
// One-byte packing keeps this at 4 + 2 + 2 + 4 + 1 = 13 bytes; default alignment would pad it to
// 16.
struct ColourEntryRecord {
    Document document;
    int16_t colour;
    int16_t mode;
    int32_t value;
    uint8_t defined;
};
// The parts of one colour lie in two parallel arrays: colour 5 has its value at offset 4 + 5 * 4 =
// 24 and its flag at 1028 + 5 = 1033.
struct ColourTableRecord {
    Document document;
    int32_t values[kColourCount];
    uint8_t defined[kColourCount];
};
struct ColourWordRecord {  // 2269
    Document document;
    uint16_t word;
    uint16_t answer;
};
struct ColourValueRecord {  // 2270 and 2271
    Document document;
    int16_t colour;
    // Fills offsets 6 and 7, so that value starts at 8.
    uint8_t hostBytes[2];
    int32_t value;
};
// The answer sits at offset 4, where ColourValueRecord has its colour, so the two records can't
// stand in for each other although both have value at 8.
struct ColourLookupRecord {  // 2272, 2273, 2300, 2306
    Document document;
    uint16_t answer;
    uint8_t hostBytes[2];
    int32_t value;
};
// The pattern covers offsets 16 to 111 and the name 112 to 367, which gives the 368 bytes asserted
// below.
struct LineTypeEntryRecord {
    Document document;
    uint8_t index;
    uint8_t defined;
    uint16_t value;
    int32_t word8;
    int32_t word12;
    uint8_t pattern[kLineTypePatternSize];
    char name[kLineTypeNameSize];
};
// Patterns start at 4 + 32 + 64 = 100, each 96 bytes after the last, so that of line type 2 is at
// 292. Names are not part of this record.
struct LineTypeTableRecord {
    Document document;
    uint8_t defined[kLineTypeCount];
    uint16_t values[kLineTypeCount];
    uint8_t patterns[kLineTypeCount][kLineTypePatternSize];
};
// Both lengths are written out here and again in the parameters of ReadLineTypeNames, so they have
// to change together.
struct LineTypeNamesRecord {
    Document document;
    uint8_t flags[64];
    uint8_t names[8224];
};
struct LineWidthEntryRecord {
    Document document;
    uint8_t index;
    uint8_t defined;
    // Starts at offset 6, which is not a multiple of 8. Copy the value in and out rather than
    // pointing a plain double pointer at it.
    double width;
    int32_t value;
};
// The widths start at offset 20 and the values at 148, for a total of 212 bytes.
struct LineWidthTableRecord {
    Document document;
    uint8_t defined[kLineWidthCount];
    double widths[kLineWidthCount];
    int32_t values[kLineWidthCount];
};
// 2298 and 2299: an answer word at +6 or +18.
struct LineWidthWordRecord {
    Document document;
    uint8_t hostBytes1[2];
    uint16_t word6;
    // Carries the layout from the end of word6 at 8 to word18 at 18.
    uint8_t hostBytes2[10];
    uint16_t word18;
    uint8_t hostBytes3[4];
};
// b is a full word here, while the functions that send these records take it as 16 or 8 bits.
struct TableRecord {  // 2307, 2308, 2309
    int32_t a;
    int32_t b;
    int32_t c;
};
#pragma pack(pop)

static_assert(sizeof(ColourEntryRecord) == 13);
static_assert(offsetof(ColourEntryRecord, value) == 8);
static_assert(offsetof(ColourEntryRecord, defined) == 12);
static_assert(sizeof(ColourTableRecord) == 4 + 1024 + 256);
static_assert(offsetof(ColourWordRecord, answer) == 6);
static_assert(offsetof(ColourValueRecord, value) == 8);
static_assert(offsetof(ColourLookupRecord, answer) == 4);
static_assert(offsetof(ColourLookupRecord, value) == 8);
static_assert(sizeof(LineTypeEntryRecord) == 368);
static_assert(offsetof(LineTypeEntryRecord, index) == 4);
static_assert(offsetof(LineTypeEntryRecord, defined) == 5);
static_assert(offsetof(LineTypeEntryRecord, value) == 6);
static_assert(offsetof(LineTypeEntryRecord, word8) == 8);
static_assert(offsetof(LineTypeEntryRecord, word12) == 12);
static_assert(offsetof(LineTypeEntryRecord, pattern) == 16);
static_assert(offsetof(LineTypeEntryRecord, name) == 112);
static_assert(sizeof(LineTypeTableRecord) == 4 + 32 + 64 + 3072);
static_assert(sizeof(LineTypeNamesRecord) == 4 + 64 + 8224);
static_assert(sizeof(LineWidthEntryRecord) == 18);
static_assert(offsetof(LineWidthEntryRecord, width) == 6);
static_assert(offsetof(LineWidthEntryRecord, value) == 14);
static_assert(sizeof(LineWidthTableRecord) == 4 + 16 + 128 + 64);
static_assert(offsetof(LineWidthWordRecord, word6) == 6);
static_assert(offsetof(LineWidthWordRecord, word18) == 18);

// Colour table.
int ReadColourTableEntry(Document document, int16_t colour, int16_t mode, int32_t* value, uint8_t* defined);
// Array bounds in a parameter are not enforced by the language, so the caller must bring room for
// all 256 elements in both arrays.
int ReadColourTable(Document document, int32_t values[kColourCount], uint8_t defined[kColourCount]);
LRESULT ReadColourTableWord2269(Document document, uint16_t* word);
LRESULT WriteColourTableEntry(Document document, int16_t colour, int32_t value);
// Takes no value, although the record it shares with 2270 has a field for one.
LRESULT SendColourNumber2271(Document document, int16_t colour);
LRESULT LookupColourValue2272(Document document, int32_t value, uint16_t* answer);
LRESULT LookupColourValue2273(Document document, int32_t value, uint16_t* answer);
LRESULT LookupColourValue2300(Document document, int32_t value, uint16_t* answer);

// Line types. Names are cut to fit the buffer they are copied into.
int ReadLineTypeEntry(Document document, uint8_t index, uint8_t* defined, uint16_t* value,
                      uint8_t pattern[kLineTypePatternSize]);
// The patterns are one flat array of 32 * 96 = 3072 bytes; the pattern of line type i starts at
// patterns + i * 96.
int ReadLineTypeTable(Document document, uint8_t defined[kLineTypeCount], uint16_t values[kLineTypeCount],
                      uint8_t patterns[kLineTypeCount * kLineTypePatternSize]);
// The default fits a buffer of 256 bytes. A caller with a smaller one must pass its real size,
// since a pointer carries no length.
int ReadLineTypeName(Document document, uint8_t index, uint8_t* defined, char* name,
                     size_t nameSize = kLineTypeNameSize);
int ReadLineTypeNames(Document document, uint8_t flags[64], uint8_t names[8224]);
int SendLineTypeIndex2285(Document document, uint8_t index);
int ReadLineTypeWords2286(Document document, int32_t words[2]);
LRESULT AddLineType(Document document, uint16_t value, const uint8_t pattern[kLineTypePatternSize],
                    const char* name, uint8_t* index);
LRESULT WriteLineType(Document document, uint8_t index, uint16_t value,
                      const uint8_t pattern[kLineTypePatternSize]);
LRESULT RenameLineType(Document document, uint8_t index, const char* name);
int FindLineType(Document document, uint16_t value, const uint8_t pattern[kLineTypePatternSize], uint8_t* index);

// Line widths.
int ReadLineWidthEntry(Document document, uint8_t index, uint8_t* defined, double* width, int32_t* value);
int FindLineWidthByValue(Document document, int32_t value);
int ReadLineWidthTable(Document document, uint8_t defined[kLineWidthCount], double widths[kLineWidthCount],
                       int32_t values[kLineWidthCount]);
LRESULT WriteLineWidthEntry(Document document, uint8_t index, double width, int32_t value);
int SendLineWidthIndex2294(Document document, uint8_t index);
int FindLineWidth(Document document, double width, uint8_t* index);
LRESULT AddLineWidth(Document document, double width, int32_t value, uint8_t* index);
LRESULT ReadLineWidthWord2298(Document document, uint16_t* word);
LRESULT ReadLineWidthWord2299(Document document, uint16_t* word);

// Further table requests.
LRESULT IsTerminatorScalingOn();
// 2274, 2275, 2276, 2278 with lParam 0; 2277, 2279, 2280, 2302 to 2305 with
// the caller's value; any other number sends nothing.
LRESULT SendTableRequest(UINT message, LPARAM value = 0);
// Uses ColourLookupRecord, the same layout as the colour lookups 2272, 2273 and 2300.
LRESULT LookupValue2306(Document document, int32_t value, uint16_t* answer);
LRESULT SendTableRecord2307(int32_t a, uint16_t b, int32_t c);
// b is narrowed to 8 bits here and in 2309, but to 16 bits in 2307: passing 300 arrives as 44 here
// and as 300 there.
LRESULT SendTableRecord2308(int32_t a, uint8_t b, int32_t c);
LRESULT SendTableRecord2309(int32_t a, uint8_t b, int32_t c);

}  // namespace kovren::host
