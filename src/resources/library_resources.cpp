// The string table and dialog templates of this library.
#include "resources/resource_data.h"

namespace kovren::resources {

namespace {

// Window and control styles of the templates.
constexpr uint32_t kPopup = 0x80000000u;
constexpr uint32_t kVisible = 0x10000000u;
constexpr uint32_t kCaption = 0x00C00000u;
constexpr uint32_t kSystemMenu = 0x00080000u;
constexpr uint32_t kModalFrame = 0x80u;
// On a captioned window this bit and the next mean the maximize and minimize boxes, so they belong
// in control styles only.
constexpr uint32_t kTabStop = 0x00010000u;
constexpr uint32_t kGroup = 0x00020000u;
// The button kinds are values of one low field, not flags: 0x1 | 0x9 is just 0x9, so a control
// takes one of them.
constexpr uint32_t kPushButton = 0x0u;
constexpr uint32_t kDefaultPushButton = 0x1u;
constexpr uint32_t kAutoRadioButton = 0x9u;
constexpr uint32_t kOwnerDraw = 0xBu;
constexpr uint32_t kNotify = 0x4000u;

constexpr StringEntry kStrings[] = {
    {1131, u"標  準"},            // shape dialog: standard form
    {1132, u"両外寸"},            // shape dialog: both-outer form
    {7000, u"平 行 寸 法 設 定"},  // settings sheet title
    {7851, u"登  録"},
    {7852, u"取  消"},
    {7853, u"一  時"},
};

// Array order is tab order. 1252 must follow 1251, which opens the group, so that checking one
// radio button clears the other. Ids 1 and 2 are the standard OK and Cancel, which Enter and
// Escape send.
constexpr DialogControl kShapeControls[] = {
    {1241, ControlClass::Button, u"Button1", kVisible | kTabStop | kOwnerDraw | kNotify, 4, 4, 66, 44},
    {1242, ControlClass::Button, u"Button2", kVisible | kTabStop | kOwnerDraw | kNotify, 72, 4, 66, 44},
    {1251, ControlClass::Button, u"標  準", kVisible | kTabStop | kGroup | kAutoRadioButton, 16, 51, 44, 10},
    {1252, ControlClass::Button, u"両外寸", kVisible | kAutoRadioButton, 84, 51, 44, 10},
    {1, ControlClass::Button, u"登  録", kVisible | kTabStop | kDefaultPushButton, 4, 65, 42, 14},
    {2, ControlClass::Button, u"取  消", kVisible | kTabStop | kPushButton, 49, 65, 42, 14},
    {9, ControlClass::Button, u"ヘルプ", kVisible | kTabStop | kPushButton, 94, 65, 42, 14},
};

// The style leaves out the font bit because the encoder adds it when a font is named.
const DialogDefinition kDialogs[] = {
    {301, u"平行寸法形状選択", kPopup | kCaption | kSystemMenu | kModalFrame, 140, 83, 10, u"ＭＳ Ｐゴシック",
     kShapeControls},
};

}  // namespace

std::span<const StringEntry> LibraryStrings() { return kStrings; }
std::span<const DialogDefinition> LibraryDialogs() { return kDialogs; }

}  // namespace kovren::resources
