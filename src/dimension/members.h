// Adding the members of a dimension to the drawing: the host's rules for
// line widths, text flags and text colours, the layer of new members, the
// text attributes of a dimension text, and the switches the command sends
// at its start and end.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_lists.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::dimension {

using host::ElementHandle;
using host::ElementList;
using host::ElementRecord;
using host::LayerCode;

// Sub-codes of the host's dimension member rules (request 2019).
constexpr WPARAM kRuleUpdateExisting = 3;
constexpr WPARAM kRuleDimensionTextColour = 6;
constexpr WPARAM kRuleMemberLineWidth = 7;
constexpr WPARAM kRuleDropBoldItalic = 8;
constexpr WPARAM kRuleFilterPickInput = 9;
constexpr uint8_t kNoLineWidth = 255;
constexpr int kPickInputItem = 3;
constexpr int kLayerInputItem = 6;

LRESULT QueryDimensionMemberRule(WPARAM subCode, LPARAM lParam);
inline LRESULT QueryInputFilterMode() { return QueryDimensionMemberRule(kRuleFilterPickInput, 0); }

// Stores the record as a dimension member; its handle, 0 when the host
// refuses it.
ElementHandle AddDimensionElement(ElementRecord* record);
LayerCode CurrentDimensionLayer();
void PrepareTextAttributes(host::TextAttributeRecord* attributes);
// Only for the host's event 10 (settings changed).
void RefreshTextStyle(int eventCode);
void InitHostLayerModes(int on);
void SetInputTypeFilter(int on);

int LayerScaleDiffers();
// Modes: 0 a window of the shared tolerance around (x1, y1), 1 the window
// (x1, y1)-(x2, y2), 2 the elements of list B and then of list A.
int LayerScaleDiffersInWindow(double x1, double y1, double x2, double y2, int mode, ElementList listA,
                              ElementList listB);

void SetNextMemberLineWidth(uint8_t width);
void SetAddTransform(int flag, geometry::AffineMatrix2D matrix);
int GetAddTransform(geometry::AffineMatrix2D* matrix);

void SetLayerOverride(int group, int layer);
// The pair and 1 when both are set; else the current layer and 0.
int GetLayerOverride(int* group, int* layer);
LayerCode LayerOverrideCode();

ElementHandle OwningGroupWithData10070(ElementHandle element);
ElementHandle OwningGroupWithData1(ElementHandle element);
ElementHandle OwningGroupOfCodedElement(ElementHandle element);
int IsInLibraryBuiltGroup(ElementHandle element);

void LimitInputToLayer(LayerCode code);
void SwitchLayerOn(LayerCode code);

}  // namespace kovren::dimension
