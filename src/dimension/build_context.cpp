/*
 * Holds the state shared while a dimension is being built: attributes taken from an element, the
 * text context, direction sides and a few switches. SetDimensionBuildActive brackets the work by
 * changing the host's input and text size modes and putting them back.
 * SetBuildAttributesFromElement and StoreTextSettings fill the static blocks, and the getters and
 * text fitting functions work from what was stored last. They must therefore run first, or the
 * getters answer from zeroed blocks.
 */
#include "dimension/build_context.h"

#include <cstring>

#include "dimension/search_support.h"
#include "geometry/text_metrics.h"
#include "geometry/vectors.h"
#include "host/command_state.h"
#include "host/drawing_info.h"
#include "host/element_storage.h"
#include "host/input_items.h"

namespace kovren::dimension {

namespace {

constexpr int kBuildItem = 6;
constexpr int32_t kBuildModeFlags = 0x0A30001D;
constexpr int kStyleToKind[] = {3, 4, 5, 6, 8, 9, 2, 10, 1, 11, 12};  // styles 1-11

int buildFlag = 0;
uint16_t savedTextSizeMode = 0;
BuildAttributeBlock buildAttributes{};
DimensionTextContext textContext{};
double formDistanceOverride = 0.0;
uint16_t directionSideA = 2;
uint16_t directionSideB = 2;
uint16_t buildSwitch = 1;
host::DrawingInfoBlock sharedInfo{};

// Degrees in [0, 360) of the direction from p1 to p2.
double DirectionDegrees(Point2D p1, Point2D p2) {
    Point2D v = geometry::NormalizeVector(geometry::VectorBetween(p1, p2));
    double degrees = geometry::RadiansToDegreesNormalized(geometry::VectorAngleXY(v.x, v.y));
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// The upper bound belongs to the range and the lower does not, so of a direction and its reverse
// exactly one is leftward: 270 is, 90 is not.
bool IsLeftward(double degrees) { return degrees > 90.0 && degrees <= 270.0; }

// Steps over one character: a lead byte takes the byte after it.
const char* NextChar(const char* p) {
    // A lead byte directly before the terminator counts as one byte, so the step never passes the
    // end of the text.
    if (geometry::IsDbcsLeadByte(p) && p[1] != 0) return p + 2;
    return p + 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool EndsNumber(char c) { return c == '.' || c == 0; }

}  // namespace

// Calls must come in pairs, 1 and then another value. The old state is saved before it is changed;
// a second 1 in between would save text size mode 2 as the one to restore.
void SetDimensionBuildActive(int flag) {
    buildFlag = flag;
    host::ReadDrawingInfo(&sharedInfo);
    if (flag == 1) {
        SaveInputItemState();
        host::SetInputProperty13(kBuildItem, 32);
        host::SetInputProperty12(kBuildItem, 1);
        host::SetInputProperty12B(kBuildItem, 2);
        host::SetInputProperty31(kBuildItem, 128);
        host::SetInputModeFlags(kBuildItem, kBuildModeFlags);
        host::SetInputProperty11(kBuildItem, 3);
        savedTextSizeMode = static_cast<uint16_t>(host::GetTextSizeMode());
        host::SetTextSizeMode(2);
    } else {
        RestoreInputItemState();
        host::SetTextSizeMode(savedTextSizeMode);
    }
}

int IsDimensionBuildActive() { return buildFlag; }

void SetBuildAttributesFromElement(ElementHandle element, BuildAttributeBlock* out) {
    // Starts zeroed, so a null handle or a failed read stores zeros instead of keeping the
    // previous element's attributes.
    BuildAttributeBlock block{};
    host::ElementBuffer buffer;
    if (element != 0 && host::ReadElement(element, 0, &buffer) != 0) {
        block.layer = buffer.common.header.layer;
        block.colour = buffer.common.attributes.colour;
        block.lineType = buffer.common.attributes.lineType;
        block.lineWidth = buffer.common.attributes.lineWidth;
    }
    if (out != nullptr) *out = block;
    buildAttributes = block;
}

void GetBuildLayer(int* group, int* layer) {
    // The stored number combines both parts, 16 layers to a group: 37 is group 2, layer 5.
    if (group != nullptr) *group = buildAttributes.layer / 16;
    if (layer != nullptr) *layer = buildAttributes.layer % 16;
}

void GetBuildColour(uint16_t* colour) {
    if (colour != nullptr) *colour = buildAttributes.colour;
}

void GetBuildLineType(uint8_t* lineType) {
    if (lineType != nullptr) *lineType = buildAttributes.lineType;
}

void GetBuildLineWidth(uint8_t* lineWidth) {
    if (lineWidth != nullptr) *lineWidth = buildAttributes.lineWidth;
}

void CopyDimensionTextContext(DimensionTextContext* out) {
    if (out != nullptr) *out = textContext;
}

int StoreTextSettings(DimensionTextContext context, DimensionParameterBlock* out) {
    const char* text = context.present != 0 && context.text != nullptr ? context.text : "";
    // The number field holds 63 bytes and its zero: a longer text is cut
    // before the character that would not fit.
    char number[sizeof out->number] = {};
    const char* p = text;
    while (*p != 0) {
        const char* next = NextChar(p);
        // With 62 single bytes followed by a two-byte character, the next position would be 64, so
        // the copy stops at 62 and the character is not split.
        if (next - text > static_cast<std::ptrdiff_t>(sizeof number - 1)) break;
        p = next;
    }
    std::memcpy(number, text, static_cast<size_t>(p - text));
    int places = CountDecimalPlaces(number);
    if (out != nullptr) {
        // Whatever lies before zero68 keeps the caller's values. The clearing comes first because
        // it would wipe any field set below that lies in this part.
        std::memset(reinterpret_cast<uint8_t*>(out) + offsetof(DimensionParameterBlock, zero68), 0,
                    sizeof *out - offsetof(DimensionParameterBlock, zero68));
        out->decimalPlaces = places;
        out->one100 = 1;
        std::memcpy(out->number, number, sizeof number);
    }
    // The text pointer is kept, not its characters, so the caller's string must stay valid while
    // FitContextTextToLength may be used.
    textContext = context;
    return places;
}

void ClearTextParts(DimensionTextContext, ToleranceTextParts* out) {
    if (out == nullptr) return;
    out->mode = 0;
    out->fitSymbol[0] = 0;
    out->upper[0] = 0;
    out->lower[0] = 0;
}

// Looks for the first digit that begins three digits, or one or two digits ended by a point or the
// end of the text, and counts the characters after the next point. In "M8x1.25" the 8 is passed
// over because x follows, the 1 matches, and the result is 2. In "No.5" the point lies before the
// number, so the result is 0.
int CountDecimalPlaces(const char* text) {
    if (text == nullptr) return 0;
    // Without a match the search for the point begins at the terminator and finds none.
    const char* start = text + std::strlen(text);
    for (const char* p = text; *p != 0; ++p) {
        if (!IsDigit(p[0])) continue;
        bool threeDigits = IsDigit(p[1]) && IsDigit(p[2]);
        bool twoDigits = IsDigit(p[1]) && EndsNumber(p[2]);
        if (threeDigits || twoDigits || EndsNumber(p[1])) {
            start = p;
            break;
        }
    }
    const char* point = std::strchr(start, '.');
    if (point == nullptr) return 0;
    int count = 0;
    for (const char* p = point + 1; *p != 0; p = NextChar(p)) ++count;
    return count;
}

double ContextLengthToDrawing(double value) {
    double length = value * host::GetDrawingScale();  // 1.0 without a drawing
    host::ConvertLengthToDrawing(buildAttributes.layer, &length);
    return length;
}

// In mode 1, a is the size and b the length to fill; in mode 2, a is the length and b is divided
// by the size found. For "ABCDE" with spacing 0.5, mode 1 with a = 4 and b = 22 has 4 * 5 / 2 = 10
// to fill, so the factor is (22 - 2) / 10 = 2. Mode 2 with a = 22 and b = 4, not vertical, gives
// size 20 / 5 = 4 and factor 1.
int FitTextToLength(double a, double b, double spacing, int mode, const char* text, int vertical, double* size,
                    double* factor) {
    if (text == nullptr) text = "";
    double bytes = static_cast<double>(std::strlen(text));
    double n = geometry::CountTextChars(text);
    double s = 1.0, f = 1.0;
    int result = 1;
    // A text without characters or a size of 0 has nothing to share out: the
    // quotient that would divide by 0 stays 1.0.
    if (mode == 1) {
        s = a;
        double cells = a * bytes / 2.0;
        if (cells != 0.0) f = (b - (n - 1.0) * spacing) / cells;
    } else if (mode == 2) {
        double cells = vertical != 0 ? bytes / 2.0 : n;
        if (cells != 0.0) s = (a - (n - 1.0) * spacing) / cells;
        if (cells != 0.0 && s != 0.0) f = b / s;
    } else {
        result = 0;
    }
    if (size != nullptr) *size = s;
    if (factor != nullptr) *factor = f;
    return result;
}

double FitContextTextToLength(int which) {
    // A leading @ in a Windows font name selects the variant for vertical writing.
    int vertical = textContext.fontName[0] == '@' ? 1 : 0;
    double size = 1.0, factor = 1.0;
    FitTextToLength(textContext.height, textContext.length, textContext.spacing, textContext.writingMode,
                    textContext.text, vertical, &size, &factor);
    return which == 1 ? size : factor;
}

double GetContextTextHeight() { return FitContextTextToLength(1); }

double GetContextCharSpacing() { return ContextLengthToDrawing(textContext.spacing); }

void GetContextFontName(char* out) {
    if (out == nullptr) return;
    // Copies the whole field, so the caller's buffer must be as large as fontName; the last byte
    // is forced to zero.
    std::memcpy(out, textContext.fontName, sizeof textContext.fontName);
    out[sizeof textContext.fontName - 1] = 0;
}

int IsContextTextSlanted() { return textContext.slant != 0.0 ? 1 : 0; }

void SetFormDistanceOverride(double distance) { formDistanceOverride = distance; }
double GetFormDistanceOverride() { return formDistanceOverride; }

int ConvertTerminatorStyle(int style) { return style >= 1 && style <= 11 ? kStyleToKind[style - 1] : style; }

int TerminatorStyleOfKind(int kind) {
    // Kind 7 is not in the table and is given style 5, which itself converts to 8. The way back is
    // thus not exact for it, while kind 5 and style 3 map to each other.
    if (kind == 7) return 5;
    for (int style = 1; style <= 11; ++style)
        if (kStyleToKind[style - 1] == kind && kind >= 2 && kind <= 12) return style;
    // Also the answer for kind 1, which the range test leaves out and which the table holds at
    // style 9.
    return 9;
}

void StoreDirectionSide(Point2D p1, Point2D p2, int, int slot) {
    // Side 1 is leftward and 2 is the rest, which is also the value of both slots before any call.
    uint16_t side = IsLeftward(DirectionDegrees(p1, p2)) ? 1 : 2;
    (slot == 0 ? directionSideA : directionSideB) = side;
}

uint16_t GetDirectionSide(int slot) { return slot != 0 ? directionSideB : directionSideA; }

int IsLeftwardDirection(Point2D p1, Point2D p2) { return IsLeftward(DirectionDegrees(p1, p2)) ? 1 : 0; }

uint16_t GetBuildSwitch() { return buildSwitch; }
void SetBuildSwitch(uint16_t value) { buildSwitch = value; }

}  // namespace kovren::dimension
