/*
 * Stores with a dimension text its value, number format, tolerance data and links to other
 * elements, as one fixed-width text. A write stamps ids on the linked elements, converts lengths
 * to real ones and formats the record; a read parses it, converts back and looks the ids up among
 * the members of the text's group. Kinds that store no ids have their links found by element code
 * instead. The old-tag flag is shared: a read sets it and a write uses it, so read, change and
 * write must follow each other without another read in between.
 */
#include "relations/relation_records.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "dimension/attribute_file.h"
#include "dimension/element_codes.h"
#include "dimension/settings_override.h"
#include "host/command_state.h"
#include "host/element_lists.h"
#include "host/element_properties.h"
#include "host/element_storage.h"
#include "host/groups.h"
#include "host/layers.h"
#include "host/named_data.h"
#include "host/resources.h"
#include "relations/fixed_fields.h"
#include "relations/relation_data.h"
#include "relations/relation_settings.h"

namespace kovren::relations {

namespace {

// The widths fix where each field stands, for FormatRelationText and ParseRelationText alike and
// for the texts already stored.
constexpr int kValueWidth = 24;
constexpr int kFormDistanceWidth = 12;
constexpr int kDecimalsWidth = 2;
constexpr int kIdWidth = 12;
constexpr int kFitSymbolWidth = 4;
constexpr int kPlusMinusMark = 100;  // string of the multilingual library
constexpr size_t kMarkSize = 32;

// When 1, the next write goes under the old tag with lengths left unconverted, and then clears it.
// Besides its setter, every successful parse in ReadRelationRecord sets it, so even the plain
// queries below change it.
int oldTagFlag = 0;
ElementHandle lastRelationText = 0;
// Used for chamfer texts by WriteValueTextRelationRecord. It is not cleared after use and stays
// until WriteValueTextRelationRecord2 sets it again.
double pendingSecondValue = 0.0;

// The text's code and layer, read through the host; false when it cannot
// be read.
struct TextFacts {
    int kind = 0;
    // 1 when records of this kind carry the ids of linked elements.
    int capable = 0;
    LayerCode layer = 0;
};
bool ReadTextFacts(ElementHandle text, TextFacts* facts) {
    if (text == 0) return false;
    host::ElementBuffer buffer{};
    if (host::ReadElement(text, 0, &buffer) == 0) return false;
    facts->kind = dimension::GetDimensionKind(buffer.common.header.code);
    facts->capable = IsRelationCapableKind(facts->kind);
    facts->layer = buffer.common.header.layer;
    return true;
}

// Packed fields are converted through a local.
double ConvertLength(int (*convert)(LayerCode, double*), LayerCode layer, double length) {
    convert(layer, &length);
    return length;
}

int32_t AsOwner(ElementHandle element) { return static_cast<int32_t>(element); }

// The text of a member, 0 when it is no text or cannot be read.
const char* MemberText(ElementHandle member, host::ElementBuffer* buffer) {
    if (host::ReadElement(member, 0, buffer) == 0 || buffer->common.header.type != host::kText) return nullptr;
    return buffer->text.string;
}

}  // namespace

// The answer decides whether ids appear in the stored text, so the list is part of the format.
// With the related flag set, kind 5 has ids of 12 characters each behind the flags, while kind 3
// goes straight on to the tolerance mode.
int IsRelationCapableKind(int kind) {
    switch (kind) {
        case 1: case 5: case 6: case 7: case 9: case 10: case 12: case 13: case 14: return 1;
        default: return 0;
    }
}

int IsLayerScaleDifferent(LayerCode code) {
    // A margin instead of equality keeps scales that differ only by rounding from counting as
    // different.
    return std::fabs(host::GetLayerGroupScale(code) - host::GetCurrentLayerGroupScale()) > 1e-7 ? 1 : 0;
}

void SetOldRelationTagFlag(int flag) { oldTagFlag = flag; }
int GetOldRelationTagFlag() { return oldTagFlag; }
void SetRelationTextElement(ElementHandle text) { lastRelationText = text; }
ElementHandle GetRelationTextElement() { return lastRelationText; }

// Gives the element its own handle as id and reads it back, so the answer is what the host holds.
// 0 stands for no link: it is what an element of 0 and an unset property give, and
// FindGroupMemberById finds nothing for it.
int32_t StampElementId(ElementHandle element) {
    if (element == 0) return 0;
    host::SetElementId(element, 0, static_cast<int32_t>(element));
    int32_t id = host::GetElementId(element, 0);
    return id == host::kPropertyNotSet ? 0 : id;
}

// Several elements can carry the same id, so only one with the same owning group as the text is
// taken.
ElementHandle FindGroupMemberById(ElementHandle text, int32_t id) {
    if (text == 0 || id == 0) return 0;
    ElementHandle group = host::GetOwningGroup(text);
    host::ElementList list = host::FindElementsById(id);
    if (list == 0) return 0;
    ElementHandle found = 0;
    host::BeginElementListRead(list);
    for (ElementHandle e = host::NextListElement(list); e != 0 && e != host::kListNotBeingRead;
         e = host::NextListElement(list)) {
        if (host::GetOwningGroup(e) == group) {
            found = e;
            // Leaves the loop rather than the function, because the list still has to be ended and
            // freed.
            break;
        }
    }
    host::EndElementListRead(list);
    host::FreeElementList(list);
    return found;
}

// Matters when a text changes over to a current record: ReplaceStoredRecord deletes only its own
// tag, and an old record left beside the new one makes ReadRelationRecord treat the lengths as
// unconverted.
void DeleteOldRelationRecord(ElementHandle element) {
    if (element != 0) DeleteStoredRecord(host::kOwnerElement, AsOwner(element), kRelationDataId, kOldRelationTag);
}

// The text cannot be read without the kind it was written for. For a kind without second value,
// the value stands at 0, the form distance at 24, the decimals at 36 and the five flags at 38 to
// 42; without related ids the tolerance mode follows at 43.
int FormatRelationText(const RelationRecord& r, const RelationIds& ids, int kind, char* text, size_t size) {
    int capable = IsRelationCapableKind(kind);
    FieldWriter out(text, size);
    out.Real(r.value, kValueWidth);
    if (kind == dimension::kKindChamfer) out.Real(r.secondValue, kValueWidth);
    out.Real(r.formDistance, kFormDistanceWidth);
    out.Integer(r.decimalsCode, kDecimalsWidth);
    // Each flag has one character and so keeps its value only from 0 to 9.
    for (int32_t flag : {r.groupingKind, r.zeroSuppression, r.layerScaleFlag, r.spareFlag, r.relatedFlag})
        out.Integer(flag, 1);
    // The flag itself is already written, so the reader knows from it and the kind whether ids
    // follow.
    if (r.relatedFlag != 0 && capable)
        for (int32_t id : ids.related) out.Integer(id, kIdWidth);
    out.Integer(r.toleranceMode, 1);
    if (r.toleranceMode != 0) {
        out.Integer(r.plusMinusFlag, 1);
        if (capable) {
            out.Integer(ids.upperText, kIdWidth);
            out.Integer(ids.lowerText, kIdWidth);
        }
    }
    if (r.toleranceMode >= 2) {
        // One byte longer than the symbol field, so a symbol that fills the field still ends in a
        // zero for the writer.
        char symbol[kRelationFitSymbolSize + 1] = {};
        std::memcpy(symbol, r.fitSymbol, sizeof r.fitSymbol);
        out.Text(symbol, kFitSymbolWidth);
        if (capable) out.Integer(ids.fitSymbolText, kIdWidth);
        // A name that fills the whole field has no zero: it cannot be stored.
        size_t length = strnlen(r.fitFileName, sizeof r.fitFileName);
        // Written at its own length, without padding. It has to stay the last field, because the
        // reader takes everything up to the end as the name.
        if (length < sizeof r.fitFileName) out.Text(r.fitFileName, static_cast<int>(length));
    }
    return out.ok;
}

// Follows the writer's order and conditions step by step. Links come back as ids only; the element
// handles in the record are cleared and left for ReadRelationRecord to fill.
void ParseRelationText(const char* text, int kind, RelationRecord* r, RelationIds* ids) {
    int capable = IsRelationCapableKind(kind);
    FieldReader in(text);
    *ids = RelationIds{};
    r->value = in.Real(kValueWidth);
    r->secondValue = kind == dimension::kKindChamfer ? in.Real(kValueWidth) : 0.0;
    r->formDistance = in.Real(kFormDistanceWidth);
    r->decimalsCode = in.Integer(kDecimalsWidth);
    r->groupingKind = in.Integer(1);
    r->zeroSuppression = in.Integer(1);
    r->layerScaleFlag = in.Integer(1);
    r->spareFlag = in.Integer(1);
    r->relatedFlag = in.Integer(1);
    for (ElementHandle& e : r->related) e = 0;
    if (r->relatedFlag != 0 && capable)
        for (int32_t& id : ids->related) id = in.Integer(kIdWidth);
    r->toleranceMode = in.Integer(1);
    // The fields from here on are in the text only for some tolerance modes, so they are cleared
    // first and the caller's earlier values cannot show through.
    r->plusMinusFlag = 0;
    r->upperText = r->lowerText = r->fitSymbolText = 0;
    std::memset(r->fitSymbol, 0, sizeof r->fitSymbol);
    std::memset(r->fitFileName, 0, sizeof r->fitFileName);
    if (r->toleranceMode != 0) {
        r->plusMinusFlag = in.Integer(1);
        if (capable) {
            ids->upperText = in.Integer(kIdWidth);
            ids->lowerText = in.Integer(kIdWidth);
        }
    }
    if (r->toleranceMode >= 2) {
        // The reader drops blanks, so a symbol padded by the writer as "H7  " comes back as "H7".
        in.Text(r->fitSymbol, sizeof r->fitSymbol, kFitSymbolWidth);
        if (capable) ids->fitSymbolText = in.Integer(kIdWidth);
        in.Text(r->fitFileName, sizeof r->fitFileName, -1);
    }
}

int WriteRelationRecord(RelationRecord record) { return WriteRelationRecordFrom(&record); }

// Stamps ids, chooses the tag, converts lengths, formats and replaces. The ids must be stamped
// before formatting because the text holds ids and not handles.
int WriteRelationRecordFrom(const RelationRecord* source) {
    TextFacts facts;
    if (source == nullptr || !ReadTextFacts(source->text, &facts)) return 0;
    // Works on a copy, since the length conversion and the filled-in file name must not show in
    // the caller's record.
    RelationRecord r = *source;
    RelationIds ids{};
    if (facts.capable) {
        if (r.toleranceMode != 0) {
            ids.fitSymbolText = StampElementId(r.fitSymbolText);
            ids.upperText = StampElementId(r.upperText);
            ids.lowerText = StampElementId(r.lowerText);
        }
        if (r.relatedFlag != 0)
            for (int i = 0; i < kRelatedElements; ++i) ids.related[i] = StampElementId(r.related[i]);
    }
    const char* tag = kCurrentRelationTag;
    // An old record keeps its form: the lengths are stored just as the caller gives them, and
    // ReadRelationRecord will not convert them either.
    if (oldTagFlag == 1) {
        DeleteOldRelationRecord(r.text);
        tag = kOldRelationTag;
    } else {
        // Current records keep real lengths; older ones drawing lengths.
        r.value = ConvertLength(host::ConvertLengthToReal, facts.layer, r.value);
        if (facts.kind == dimension::kKindChamfer)
            r.secondValue = ConvertLength(host::ConvertLengthToReal, facts.layer, r.secondValue);
    }
    // A tolerance with a fit symbol but no file name gets the name from the current settings.
    if (r.toleranceMode >= 2 && r.fitFileName[0] == '\0') GetFitToleranceFileName(r.fitFileName, sizeof r.fitFileName);
    char text[kRecordTextSize];
    if (FormatRelationText(r, ids, facts.kind, text, sizeof text) == 0) return 0;
    int result = ReplaceStoredRecord(host::kOwnerElement, AsOwner(r.text), kRelationDataId, tag, text,
                                     static_cast<int32_t>(std::strlen(text)));
    // Reached only after the host was asked to store the record. A return further up, for instance
    // for a text that cannot be read, leaves the flag set.
    if (oldTagFlag == 1) oldTagFlag = 0;
    return result;
}

// Builds a new record from the current settings and the caller's value. The old-tag flag still
// applies to it, so it must be 0 if a current record is wanted.
int WriteValueTextRelationRecord(ElementHandle text, int decimalsCode, double value, int layerScaleFlag) {
    TextFacts facts;
    if (!ReadTextFacts(text, &facts)) return 0;
    // A text on a layer with a scale other than the current one gets the flag whatever the caller
    // passed; kKindAngular keeps the caller's flag.
    if (IsLayerScaleDifferent(facts.layer) == 1 && facts.kind != dimension::kKindAngular) layerScaleFlag = 1;
    int zeroSuppression = 0, grouping = 0;
    dimension::GetDimensionTextSettings(0, &zeroSuppression, nullptr, nullptr, nullptr, nullptr, nullptr, &grouping,
                                        nullptr);
    // Zeroed, so the related flag and the tolerance mode are 0 and the text is written without any
    // ids.
    RelationRecord r{};
    r.text = text;
    r.value = value;
    r.secondValue = facts.kind == dimension::kKindChamfer ? pendingSecondValue : 0.0;
    r.formDistance = GetFormDistance(1);
    r.decimalsCode = decimalsCode;
    r.groupingKind = grouping;
    r.zeroSuppression = zeroSuppression;
    r.layerScaleFlag = layerScaleFlag;
    // The text is remembered as the last relation text only after its record was stored.
    if (WriteRelationRecord(r) != 1) return 0;
    SetRelationTextElement(text);
    return 1;
}

// Passes the second value on through pendingSecondValue; it reaches the record only for a chamfer
// text.
int WriteValueTextRelationRecord2(ElementHandle text, int decimalsCode, double value, double secondValue,
                                  int layerScaleFlag) {
    pendingSecondValue = secondValue;
    return WriteValueTextRelationRecord(text, decimalsCode, value, layerScaleFlag);
}

// Parses the last stored text, undoes the length conversion and turns ids into elements. The
// caller's record is assigned at the very end, so it is unchanged when the answer is 0.
int ReadRelationRecord(RelationRecord* record) {
    TextFacts facts;
    if (record == nullptr || !ReadTextFacts(record->text, &facts)) return 0;
    StoredRelationText stored;
    if (ScanStoredRecords(host::kOwnerElement, AsOwner(record->text), kRelationDataId, &stored) == 0) return 0;
    host::ElementBuffer group{};
    ElementHandle owner = host::GetOwningGroup(record->text);
    bool hasGroup = owner != 0 && host::ReadElement(owner, 0, &group) != 0 &&
                    group.common.header.type == host::kDimensionGroup;
    // Set for the conversion below and for a later WriteRelationRecordFrom, which thereby keeps
    // the record's tag. The returns above leave the flag at its earlier value.
    oldTagFlag = stored.oldTag;

    RelationRecord r = *record;
    RelationIds ids;
    ParseRelationText(stored.text, facts.kind, &r, &ids);
    // Older records hold drawing lengths already.
    if (oldTagFlag == 0) {
        r.value = ConvertLength(host::ConvertLengthToDrawing, facts.layer, r.value);
        if (facts.kind == dimension::kKindChamfer)
            r.secondValue = ConvertLength(host::ConvertLengthToDrawing, facts.layer, r.secondValue);
    }
    // Old records may have no decimals code of their own; the code of the dimension group then
    // stands in.
    if (oldTagFlag == 1 && r.decimalsCode <= 0 && hasGroup) r.decimalsCode = group.dimension.decimalsCode;
    // Maps the negative codes to positive ones: -1 becomes 10, -2 becomes 11 and -3 becomes 12.
    // This also covers a code just taken from the group.
    if (r.decimalsCode >= -3 && r.decimalsCode <= -1) r.decimalsCode = 9 - r.decimalsCode;

    if (r.relatedFlag != 0) {
        if (facts.capable) {
            for (int i = 0; i < kRelatedElements; ++i) r.related[i] = FindGroupMemberById(r.text, ids.related[i]);
        } else {
            // Texts of this kind hold only the flag and no ids, so the lines are looked for in the
            // group.
            FindCharacterBoxLineMembers(&r);
        }
    }
    if (r.toleranceMode != 0) {
        if (facts.capable) {
            r.upperText = FindGroupMemberById(r.text, ids.upperText);
            r.lowerText = FindGroupMemberById(r.text, ids.lowerText);
            // The symbol's id is in the text only from mode 2 on.
            if (r.toleranceMode >= 2) r.fitSymbolText = FindGroupMemberById(r.text, ids.fitSymbolText);
        } else {
            FindTolerancePartsByCode(&r);
        }
    }
    *record = r;
    return 1;
}

// Goes through the group of the text and assigns its members by element code. When two members
// have codes for the same part, the later one stays.
void FindTolerancePartsByCode(RelationRecord* record) {
    if (record == nullptr) return;
    char mark[kMarkSize] = {};
    host::LoadMultilingualString(kPlusMinusMark, mark, static_cast<int>(sizeof mark));
    ElementHandle group = host::GetOwningGroup(record->text);
    if (group == 0) return;
    for (ElementHandle m = host::FirstGroupMember(group); m != 0; m = host::NextGroupMember(m)) {
        host::ElementBuffer buffer{};
        if (host::ReadElement(m, 0, &buffer) == 0) continue;
        switch (buffer.common.header.code) {
            case dimension::kCodeUpperDeviation: {
                record->upperText = m;
                const char* s = buffer.common.header.type == host::kText ? buffer.text.string : nullptr;
                // Compares only the first two bytes with the mark. The test for an empty mark is
                // needed because an empty text would otherwise match a mark that was not loaded.
                record->plusMinusFlag = s != nullptr && mark[0] != '\0' && std::strncmp(s, mark, 2) == 0 ? 1 : 0;
                break;
            }
            case dimension::kCodeUpperDeviationB: record->upperText = m; break;
            case dimension::kCodeLowerDeviation:
            case dimension::kCodeLowerDeviationB: record->lowerText = m; break;
            case dimension::kCodeFitSymbol: record->fitSymbolText = m; break;
            default: break;
        }
    }
}

// Fills the related elements from the front in the order of the group's members. Places without a
// line keep their value, which is 0 after ParseRelationText.
void FindCharacterBoxLineMembers(RelationRecord* record) {
    if (record == nullptr) return;
    ElementHandle group = host::GetOwningGroup(record->text);
    if (group == 0) return;
    int n = 0;
    // The count ends the walk as well, so further lines cannot run past the array.
    for (ElementHandle m = host::FirstGroupMember(group); m != 0 && n < kRelatedElements;
         m = host::NextGroupMember(m)) {
        host::ElementBuffer buffer{};
        if (host::ReadElement(m, 0, &buffer) == 0) continue;
        if (buffer.common.header.type == host::kLine && buffer.common.header.code == dimension::kCodeCharacterBoxLine)
            record->related[n++] = m;
    }
}

int ReadStoredDimensionValues(ElementHandle text, double* value, double* secondValue) {
    RelationRecord r{};
    r.text = text;
    int found = ReadRelationRecord(&r);
    if (value != nullptr) *value = found ? r.value : 0.0;
    if (secondValue != nullptr) *secondValue = found ? r.secondValue : 0.0;
    return found;
}

int HasCurrentRelationRecord(ElementHandle text) {
    RelationRecord r{};
    r.text = text;
    // The read must come first, as it sets oldTagFlag for the test behind it. After an old record
    // the flag stays 1, and the next write would go under the old tag.
    return ReadRelationRecord(&r) == 1 && oldTagFlag == 0 ? 1 : 0;
}

int GetStoredZeroSuppression(ElementHandle text, int* flag) {
    RelationRecord r{};
    r.text = text;
    int found = ReadRelationRecord(&r);
    int value = 0;
    if (found) {
        // Stored values from 3 up carry an offset of 3, so 4 is reported as 1.
        value = r.zeroSuppression >= 3 ? r.zeroSuppression - 3 : r.zeroSuppression;
    } else {
        // Without a record the flag comes from the current settings, or is 0 if these cannot be
        // read; the answer stays 0 either way.
        dimension::DimensionSettingsBlocks settings;
        if (settings.ReadHost() != 0) value = settings.format.zeroSuppression;
    }
    if (flag != nullptr) *flag = value;
    return found;
}

namespace {

// Reads the text's record, lets `change` alter it and writes it back.
template <class Change>
int ChangeRelationRecord(ElementHandle text, Change change) {
    // The change sees drawing lengths, since the read converts them and the write converts them
    // back. The links go through the same round: an element no longer found in the group is 0
    // after the read and is written without its link.
    RelationRecord r{};
    r.text = text;
    if (ReadRelationRecord(&r) == 0) return 0;
    change(r);
    return WriteRelationRecordFrom(&r);
}

}  // namespace

int SetRelationLayerScaleFlag(ElementHandle text, int flag) {
    return ChangeRelationRecord(text, [&](RelationRecord& r) { r.layerScaleFlag = flag; });
}

int GetRelationLayerScaleFlag(ElementHandle text, int* flag) {
    RelationRecord r{};
    r.text = text;
    int found = ReadRelationRecord(&r);
    if (flag != nullptr) *flag = found ? r.layerScaleFlag : 0;
    return found;
}

int SetRelationSpareFlag(ElementHandle text, int flag) {
    return ChangeRelationRecord(text, [&](RelationRecord& r) { r.spareFlag = flag; });
}

int SetRelationNumberFormat(ElementHandle text, int decimalsCode, int zeroSuppression, int grouping) {
    return ChangeRelationRecord(text, [&](RelationRecord& r) {
        r.decimalsCode = decimalsCode;
        r.zeroSuppression = zeroSuppression;
        r.groupingKind = grouping;
    });
}

// Both values are drawing lengths. A negative second value means that the stored one is kept.
int SetRelationValues(ElementHandle text, double value, double secondValue) {
    return ChangeRelationRecord(text, [&](RelationRecord& r) {
        r.value = value;
        if (secondValue >= 0.0) r.secondValue = secondValue;
    });
}

// As SetRelationValues, but the record no longer counts as having a differing layer scale.
int SetRelationValuesClearScaleFlag(ElementHandle text, double value, double secondValue) {
    return ChangeRelationRecord(text, [&](RelationRecord& r) {
        r.value = value;
        if (secondValue >= 0.0) r.secondValue = secondValue;
        r.layerScaleFlag = 0;
    });
}

// Passes over the group's first member and answers with the first text of code 170 or 370 that has
// a readable record. 0.0 means either none or a stored value of 0.
double GetBaseTextStoredValue(ElementHandle group) {
    ElementHandle first = host::FirstGroupMember(group);
    if (first == 0) return 0.0;
    for (ElementHandle m = host::NextGroupMember(first); m != 0; m = host::NextGroupMember(m)) {
        host::ElementBuffer buffer{};
        if (MemberText(m, &buffer) == nullptr) continue;
        int code = buffer.common.header.code;
        if (code != 170 && code != 370) continue;
        RelationRecord r{};
        r.text = m;
        // A matching text without a record does not end the search; the next members are tried.
        if (ReadRelationRecord(&r) == 1) return r.value;
    }
    return 0.0;
}

}  // namespace kovren::relations
