// The state of a library build or read-back that another dimension command
// drives: the build flag, the attributes and text settings of the members
// to be created, the terminator style map and a few stored switches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::dimension {

using geometry::Point2D;
using host::ElementHandle;

#pragma pack(push, 1)
struct BuildAttributeBlock {
    host::LayerCode layer;
    host::ColourNumber colour;
    uint8_t lineType;
    uint8_t lineWidth;
};

struct DimensionTextContext {
    int32_t present;
    char fontName[32];  // a leading "@" marks vertical writing
    char* text;         // not owned
    Point2D reference;
    double height;
    double length;
    double spacing;
    double angle;  // degrees, 0 <= angle < 360
    double slant;  // 15.0 for an italic text
    int32_t justification;
    int32_t writingMode;  // 1 horizontal, 2 vertical
};

struct DimensionParameterBlock {
    uint8_t callerBytes[68];
    int32_t zero68[5];
    int32_t decimalPlaces;
    int32_t zero92[2];
    int32_t one100;
    int32_t zero104[3];
    char prefix[64];
    char number[64];
    char suffix[64];
};

struct ToleranceTextParts {
    int32_t mode;
    char fitSymbol[5];
    char upper[32];
    char lower[32];
};
#pragma pack(pop)

static_assert(sizeof(BuildAttributeBlock) == 6);
static_assert(offsetof(BuildAttributeBlock, colour) == 2);
static_assert(offsetof(BuildAttributeBlock, lineType) == 4);
static_assert(offsetof(BuildAttributeBlock, lineWidth) == 5);
static_assert(sizeof(DimensionTextContext) == 104);
static_assert(offsetof(DimensionTextContext, fontName) == 4);
static_assert(offsetof(DimensionTextContext, text) == 36);
static_assert(offsetof(DimensionTextContext, reference) == 40);
static_assert(offsetof(DimensionTextContext, height) == 56);
static_assert(offsetof(DimensionTextContext, length) == 64);
static_assert(offsetof(DimensionTextContext, spacing) == 72);
static_assert(offsetof(DimensionTextContext, angle) == 80);
static_assert(offsetof(DimensionTextContext, slant) == 88);
static_assert(offsetof(DimensionTextContext, justification) == 96);
static_assert(offsetof(DimensionTextContext, writingMode) == 100);
static_assert(sizeof(DimensionParameterBlock) == 308);
static_assert(offsetof(DimensionParameterBlock, zero68) == 68);
static_assert(offsetof(DimensionParameterBlock, decimalPlaces) == 88);
static_assert(offsetof(DimensionParameterBlock, zero92) == 92);
static_assert(offsetof(DimensionParameterBlock, one100) == 100);
static_assert(offsetof(DimensionParameterBlock, zero104) == 104);
static_assert(offsetof(DimensionParameterBlock, prefix) == 116);
static_assert(offsetof(DimensionParameterBlock, number) == 180);
static_assert(offsetof(DimensionParameterBlock, suffix) == 244);
static_assert(offsetof(ToleranceTextParts, fitSymbol) == 4);
static_assert(offsetof(ToleranceTextParts, upper) == 9);
static_assert(offsetof(ToleranceTextParts, lower) == 41);

// Build flag: 1 sets up input item 6 and text-size mode 2, any other value
// restores what 1 saved.
void SetDimensionBuildActive(int flag);
int IsDimensionBuildActive();

// Build attributes: from a readable element, else zeros.
void SetBuildAttributesFromElement(ElementHandle element, BuildAttributeBlock* out);
void GetBuildLayer(int* group, int* layer);
void GetBuildColour(uint16_t* colour);
void GetBuildLineType(uint8_t* lineType);
void GetBuildLineWidth(uint8_t* lineWidth);

// Text context.
void CopyDimensionTextContext(DimensionTextContext* out);
int StoreTextSettings(DimensionTextContext context, DimensionParameterBlock* out);
void ClearTextParts(DimensionTextContext context, ToleranceTextParts* out);
int CountDecimalPlaces(const char* text);
double ContextLengthToDrawing(double value);
double FitContextTextToLength(int which);
double GetContextTextHeight();
double GetContextCharSpacing();
void GetContextFontName(char* out);  // at least 32 bytes
int IsContextTextSlanted();

// Text sized to a length (mode 1: by the width factor; mode 2: by the
// size); 0 for another mode, both outputs then 1.0.
int FitTextToLength(double a, double b, double spacing, int mode, const char* text, int vertical, double* size,
                    double* factor);

// Other state.
void SetFormDistanceOverride(double distance);
double GetFormDistanceOverride();
int ConvertTerminatorStyle(int style);
int TerminatorStyleOfKind(int kind);
void StoreDirectionSide(Point2D p1, Point2D p2, int flags, int slot);
uint16_t GetDirectionSide(int slot);
int IsLeftwardDirection(Point2D p1, Point2D p2);
uint16_t GetBuildSwitch();
void SetBuildSwitch(uint16_t value);

}  // namespace kovren::dimension
