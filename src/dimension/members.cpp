/*
 * Completes the records of dimension members and hands them to the host, and answers which layer,
 * scale or owning group applies to them. File-level switches steer this: a pending line width, a
 * layer override and an add transform, each set by its own function and read by later calls. The
 * build flag and the settings override mode decide whether the host's member rules are applied or
 * the record keeps the attributes it came with. Layer codes pack a group and a layer as group * 16
 * + layer throughout.
 */
#include "dimension/members.h"

#include <cstring>

#include "dimension/attribute_file.h"
#include "dimension/build_context.h"
#include "dimension/element_codes.h"
#include "dimension/search_support.h"
#include "dimension/settings_override.h"
#include "geometry/element_transform.h"
#include "host/drawing_info.h"
#include "host/element_storage.h"
#include "host/further_requests.h"
#include "host/groups.h"
#include "host/host_settings.h"
#include "host/input_items.h"
#include "host/layers.h"
#include "host/messages.h"
#include "host/named_data.h"
#include "host/request.h"

namespace kovren::dimension {

namespace {

constexpr uint16_t kTextStyleFlagBits = 0x1E;  // bits 1-4 come with the style
constexpr int kFilterItemSearch = 4;
constexpr int kOneResultList = 2;

// Holds a width for one use; kNoLineWidth means none is pending and the host is asked instead.
uint8_t nextMemberLineWidth = kNoLineWidth;
// The override counts only while both numbers differ from -1.
int layerOverrideGroup = -1;
int layerOverrideLayer = -1;
int addTransformFlag = 0;
geometry::AffineMatrix2D addTransform{};
// Shared buffer: each user reads the table again first, so no content is relied on between calls.
host::LayerTableRecord layerTable{};
// The host is given the address of this table, so it has static storage and does not vanish when
// LimitInputToLayer returns.
uint16_t inputLayerTable[host::kLayerGroupCount];

bool IsText(const ElementRecord* record) { return record->header.type == host::kText; }

host::TextRecord* AsText(ElementRecord* record) { return reinterpret_cast<host::TextRecord*>(record); }

// Gives layer 0 when the table cannot be read, the same value as a real layer 0.
LayerCode CurrentLayerOfTable() {
    if (!host::ReadLayerTable(&layerTable)) return 0;
    return layerTable.currentLayer;
}

// 1 as soon as an element of the list lies on a layer group of another scale.
int ListHasOtherScale(ElementList list, double scale) {
    if (list == 0) return 0;
    int found = 0;
    host::BeginElementListRead(list);
    // Stops at the first difference, but still falls through to the end call that closes the read.
    // Elements that cannot be read are passed over, and an empty list handle counts as no
    // difference.
    for (ElementHandle e = host::NextListElement(list); e != 0 && e != host::kListNotBeingRead && !found;
         e = host::NextListElement(list)) {
        host::ElementBuffer buffer;
        if (host::ReadElement(e, 0, &buffer) != 0 && host::GetLayerGroupScale(buffer.common.header.layer) != scale)
            found = 1;
    }
    host::EndElementListRead(list);
    return found;
}

// Frees the list that a find of every record of an id answers.
bool HasNamedData(uint16_t ownerClass, ElementHandle owner, host::UserAttributeId id) {
    // The empty value goes with the id as the search key. The answer is taken from the found
    // field, so freeing the list first does not affect it.
    host::UserAttributeRecord key = host::MakeUserAttributeRecord(id, "");
    host::UserAttributeFindResult result{};
    host::FindUserAttribute(&result, ownerClass, static_cast<int32_t>(owner), &key);
    if (result.record != 0) host::FreeElementList(result.record);
    return result.found != 0;
}

bool IsCodedForGroup(uint16_t code) {
    return (code >= 534 && code <= 629) || code == 640 || (code >= 700 && code <= 799) ||
           (code >= 15801 && code <= 15900);
}

}  // namespace

// The meaning of lParam depends on the sub-code: the bold and italic rule gets the address of a
// font name, the others used here get 0.
LRESULT QueryDimensionMemberRule(WPARAM subCode, LPARAM lParam) { return host::SendHost(host::msg::HostOption, subCode, lParam); }

// Changes the caller's record in place before adding it, except for the transform, which goes to a
// copy. The order of the tests matters: the bold and italic rule reaches every text, while an
// active transform, a library build or a stored settings override each return before the text
// colour rule.
ElementHandle AddDimensionElement(ElementRecord* record) {
    if (record == nullptr) return 0;
    if (IsText(record) &&
        QueryDimensionMemberRule(kRuleDropBoldItalic, host::AddressOf(AsText(record)->attributes.fontName)) == 1)
        AsText(record)->attributes.flags &= static_cast<uint16_t>(~(host::kTextBold | host::kTextItalic));
    // Only flag value 1 transforms. This path leaves line width and colour as the record has them
    // and does not use up a pending line width.
    if (addTransformFlag == 1) {
        host::ElementBuffer transformed;
        geometry::TransformElement(&transformed, record, &addTransform);
        return host::AddElement(&transformed.common);
    }
    if (IsDimensionBuildActive()) return host::AddElement(record);
    if (!IsStoredSettingsOverrideOn()) {
        uint8_t width;
        // The pending width is used up by the first member that gets this far, a text included,
        // although a text keeps its own line width.
        if (nextMemberLineWidth != kNoLineWidth) {
            width = nextMemberLineWidth;
            nextMemberLineWidth = kNoLineWidth;
        } else {
            width = static_cast<uint8_t>(QueryDimensionMemberRule(kRuleMemberLineWidth, 0));
        }
        if (!IsText(record)) record->attributes.lineWidth = width;
    } else {
        return host::AddElement(record);
    }
    // The colour comes from the dimension settings when the flag is nonzero, else from the host's
    // current text attributes; if those cannot be read, the record's own colour stays.
    if (QueryDimensionMemberRule(kRuleDimensionTextColour, 0) == 1 && IsText(record)) {
        DimensionSettingsBlocks settings;
        settings.ReadHost();
        int textColourFlag = 1;
        ReadTextFlagSettings(nullptr, nullptr, &textColourFlag, nullptr, nullptr);
        if (textColourFlag != 0) {
            AsText(record)->attributes.colour = settings.text.colour;
        } else {
            host::TextAttributeRecord current{};
            if (host::GetTextAttributes(&current) != 0) AsText(record)->attributes.colour = current.colour;
        }
    }
    return host::AddElement(record);
}

// A library build wins over a settings override, and both bypass the dimension settings. Otherwise
// group and layer are replaced independently: with current layer 35 (group 2, layer 3), dimension
// layer 18 (group 1, layer 2) and only the group option set, the result is 1 * 16 + 3 = 19.
LayerCode CurrentDimensionLayer() {
    int group = 0, layer = 0;
    if (GetSettingsOverrideMode() != 0 || IsDimensionBuildActive()) {
        if (IsDimensionBuildActive())
            GetBuildLayer(&group, &layer);
        else
            GetLayerOverride(&group, &layer);
        return static_cast<LayerCode>(group * 16 + layer);
    }
    DimensionSettingsBlocks settings;
    settings.ReadHost();
    LayerCode current = CurrentLayerOfTable();
    group = current / 16;
    layer = current % 16;
    LayerCode dimension = settings.geometry.dimensionLayer;
    if (settings.geometry.options & host::kDimUseGroupNumber) group = dimension / 16;
    if (settings.geometry.options & host::kDimUseLayerNumber) layer = dimension % 16;
    return static_cast<LayerCode>(group * 16 + layer);
}

// The offsets and the paper-units flag are set in every case; the style bits are merged only if
// the style flag is on and the style can be read.
void PrepareTextAttributes(host::TextAttributeRecord* attributes) {
    if (attributes == nullptr) return;
    attributes->offsetX = 0.0;
    attributes->offsetY = 0.0;
    if (IsDimensionBuildActive())
        attributes->flags &= static_cast<uint16_t>(~host::kTextPaperUnits);
    else
        attributes->flags |= host::kTextPaperUnits;
    int styleFlag = 1;
    ReadTextFlagSettings(&styleFlag, nullptr, nullptr, nullptr, nullptr);
    if (styleFlag == 0) return;
    host::TextStyleEntry style{};
    if (host::ReadTextStyle(attributes->style, &style) == 0) return;
    uint16_t flags = attributes->flags;
    // Only bits 1-4 are taken from the style, the rest stay. The vertical flag is cleared after
    // the merge, so it ends up off whatever the style or the earlier flags held.
    flags = static_cast<uint16_t>((flags & ~kTextStyleFlagBits) | (style.flags & kTextStyleFlagBits));
    attributes->flags = static_cast<uint16_t>(flags & ~host::kTextVertical);
}

void RefreshTextStyle(int eventCode) {
    if (eventCode != 10) return;
    DimensionSettingsBlocks settings;
    // All five blocks are written back together below, so a failed read must stop here or unread
    // blocks would overwrite the host's settings.
    if (!settings.ReadHost()) return;
    // Without the style nothing is written back.
    host::TextStyleEntry style{};
    if (host::ReadTextStyle(settings.text.style, &style) == 0) return;
    settings.text.colour = style.colour;
    settings.text.height = style.height;
    settings.text.widthFactor = style.widthFactor;
    settings.text.spacing = style.spacing;
    std::memcpy(settings.text.fontName, style.fontName, sizeof settings.text.fontName);
    host::SetDimensionSettings(&settings.extensionLines, &settings.dimensionLine, &settings.text, &settings.format,
                               &settings.geometry);
}

void InitHostLayerModes(int on) {
    host::SetLayerOverrideOption4(on);
    host::SetLayerOverrideOption11(on);
}

// Nothing is sent when the host's filter mode is 0. A value of 1 narrows the pick item to code 14
// alone, and any other value passes an empty filter.
void SetInputTypeFilter(int on) {
    if (QueryInputFilterMode() == 0) return;
    if (on == 1) {
        host::CodeRange range{14, 14};
        host::SetInputCodeRangeFilter(kPickInputItem, -1, &range);
    } else {
        host::SetInputCodeFilter(kPickInputItem, 0, nullptr);
    }
}

int LayerScaleDiffers() { return 0; }

// Compares with the scale of the current layer's group. In mode 2 the lists stay the caller's to
// free, whereas lists found by the window search are freed here.
int LayerScaleDiffersInWindow(double x1, double y1, double x2, double y2, int mode, ElementList listA,
                              ElementList listB) {
    int group = 1, layer = 1;
    host::GetCurrentLayer(&group, &layer);
    // The host counts group and layer from 1, the layer code from 0: group 3, layer 4 becomes 2 *
    // 16 + 3 = 35.
    double scale = host::GetLayerGroupScale(static_cast<LayerCode>((group - 1) * 16 + (layer - 1)));
    if (mode == 2) return ListHasOtherScale(listB, scale) || ListHasOtherScale(listA, scale) ? 1 : 0;
    if (mode != 0 && mode != 1) return 0;
    geometry::Point2D corner1{x1, y1}, corner2{x2, y2};
    if (mode == 0) {
        RefreshSharedTolerances();
        double drawingScale = host::GetDrawingScale();
        // The tolerance is divided by the drawing scale, with 1.0 in place of a scale that is not
        // positive. A tolerance of 0.5 at scale 2 gives t = 0.25, a window 0.5 wide; x2 and y2 are
        // not used in this mode.
        double t = SharedLengthTolerance() / (drawingScale > 0.0 ? drawingScale : 1.0);
        corner1 = {x1 - t, y1 - t};
        corner2 = {x1 + t, y1 + t};
    }
    // The search below changes the selected item and its settings, so every path from here must
    // reach RestoreInputItemState.
    SaveInputItemState();
    host::SelectInputItem(kFilterItemSearch);
    host::SetInputSearchMode(kOneResultList);
    host::SetInputProperty11(kFilterItemSearch, 1);
    ElementList first = 0, second = 0;
    int differs = 0;
    if (host::SearchElementsInWindow(corner1, corner2, &first, &second)) {
        differs = ListHasOtherScale(first, scale) || ListHasOtherScale(second, scale) ? 1 : 0;
        if (first != 0) host::FreeElementList(first);
        if (second != 0) host::FreeElementList(second);
    }
    RestoreInputItemState();
    return differs;
}

void SetNextMemberLineWidth(uint8_t width) { nextMemberLineWidth = width; }

void SetAddTransform(int flag, geometry::AffineMatrix2D matrix) {
    addTransformFlag = flag;
    addTransform = matrix;
}

// The matrix is handed out even when the flag is off, so callers must look at the returned flag
// before using it.
int GetAddTransform(geometry::AffineMatrix2D* matrix) {
    if (matrix != nullptr) *matrix = addTransform;
    return addTransformFlag;
}

void SetLayerOverride(int group, int layer) {
    layerOverrideGroup = group;
    layerOverrideLayer = layer;
}

// Either output may be null. The fallback is read from the layer table at each call, so it follows
// a change of the current layer.
int GetLayerOverride(int* group, int* layer) {
    int g, l, set;
    if (layerOverrideGroup != -1 && layerOverrideLayer != -1) {
        g = layerOverrideGroup;
        l = layerOverrideLayer;
        set = 1;
    } else {
        LayerCode current = CurrentLayerOfTable();
        g = current / 16;
        l = current % 16;
        set = 0;
    }
    if (group != nullptr) *group = g;
    if (layer != nullptr) *layer = l;
    return set;
}

LayerCode LayerOverrideCode() {
    int group = 0, layer = 0;
    GetLayerOverride(&group, &layer);
    return static_cast<LayerCode>(group * 16 + layer);
}

// The data is looked for on the element itself, while OwningGroupWithData1 looks for it on the
// group.
ElementHandle OwningGroupWithData10070(ElementHandle element) {
    if (element == 0 || !HasNamedData(host::kOwnerElement, element, 10070)) return 0;
    return host::GetOwningGroup(element);
}

ElementHandle OwningGroupWithData1(ElementHandle element) {
    ElementHandle group = element == 0 ? 0 : host::GetOwningGroup(element);
    if (group == 0 || !HasNamedData(host::kOwnerGroup, group, 1)) return 0;
    return group;
}

// The code tested is that of the element, not of its group; an unreadable element gives 0.
ElementHandle OwningGroupOfCodedElement(ElementHandle element) {
    host::ElementBuffer buffer;
    if (element == 0 || host::ReadElement(element, 0, &buffer) == 0) return 0;
    if (!IsCodedForGroup(buffer.common.header.code)) return 0;
    return host::GetOwningGroup(element);
}

// Both type and code must match, so a dimension group coded 302-304 by CurrentGroupCode gives 0.
int IsInLibraryBuiltGroup(ElementHandle element) {
    ElementHandle group = element == 0 ? 0 : host::GetOwningGroup(element);
    host::ElementBuffer buffer;
    if (group == 0 || host::ReadElement(group, 0, &buffer) == 0) return 0;
    return buffer.common.header.type == host::kDimensionGroup && buffer.common.header.code == kCodeLibraryBuiltGroup
               ? 1
               : 0;
}

// The table has one word for each layer group and one bit for each layer. Code 35 sets bit 3 of
// word 2, value 8, and leaves the other bits 0. An invalid code returns early and keeps the
// previous limit.
void LimitInputToLayer(LayerCode code) {
    if (code >= host::kFirstInvalidLayer) return;
    std::memset(inputLayerTable, 0, sizeof inputLayerTable);
    inputLayerTable[code / 16] = static_cast<uint16_t>(1u << (code % 16));
    host::SetInputProperty11(kLayerInputItem, static_cast<int32_t>(host::AddressOf(inputLayerTable)));
}

// Reads the whole table, sets one bit and writes it back, so the other layers keep their
// visibility. If the read fails nothing is written, since the buffer could hold older content.
void SwitchLayerOn(LayerCode code) {
    if (code >= host::kFirstInvalidLayer || !host::ReadLayerTable(&layerTable)) return;
    layerTable.visibility[code / 16] = static_cast<uint16_t>(layerTable.visibility[code / 16] | (1u << (code % 16)));
    host::WriteLayerTable(&layerTable);
}

}  // namespace kovren::dimension
