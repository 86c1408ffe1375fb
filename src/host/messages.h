// Numbers of the host requests, shared by the library and the simulated host.
#pragma once

#include "platform/win32.h"

namespace kovren::host::msg {

// Command acceptance.
constexpr UINT CurrentCommand = 1766;
constexpr UINT CommandValue = 1767;
constexpr UINT AcceptCommand = 1772;
constexpr UINT CommandStart = 1986;

// Tolerances, scale and text switches.
constexpr UINT ToleranceRecord = 2164;
constexpr UINT HalfWidthSingleByte = 2117;
constexpr UINT HostDouble1939 = 1939;
constexpr UINT HostDouble1840 = 1840;

// Host memory.
constexpr UINT HostAlloc = 2224;
constexpr UINT HostFree = 2225;

// Temporary marks.
constexpr UINT TemporaryMarkCount = 1695;
constexpr UINT EraseTemporaryMark = 1698;

// Views.
constexpr UINT ActiveView = 1824;
constexpr UINT ViewToDrawing = 1794;
constexpr UINT HostWindowOf = 2017;  // wParam 98: the drawing-area parent
constexpr WPARAM DrawingAreaParent = 98;

// Documents.
constexpr UINT CurrentDocument = 1842;
constexpr UINT ReadDrawingInfo = 2085;
constexpr UINT WriteDrawingInfo = 2086;

// Element lists and searches.
constexpr UINT SearchWindow = 2048;
constexpr UINT SearchPoint = 2053;
constexpr UINT NewList = 2055;
constexpr UINT BeginListRead = 2056;
constexpr UINT EndListRead = 2057;
constexpr UINT FreeList = 2058;
constexpr UINT NextInList = 2059;
constexpr UINT ListCount = 2060;
constexpr UINT ListRequest2061 = 2061;
constexpr UINT ListValues2062 = 2062;
constexpr UINT AppendToList = 2064;
constexpr UINT ListPair2065 = 2065;
constexpr UINT ListRequest2066 = 2066;
constexpr UINT ListQuery2067 = 2067;
constexpr UINT ListQuery2069 = 2069;
constexpr UINT ListReadHandle = 2073;
constexpr UINT SearchCircle = 2119;
constexpr UINT ListRequest2476 = 2476;
constexpr UINT SearchPolygon = 2484;
constexpr UINT SearchPolygon2485 = 2485;
constexpr UINT ListSwitch2502 = 2502;

// Groups.
constexpr UINT CreateGroup = 2174;
constexpr UINT DissolveGroup = 2175;
constexpr UINT FirstGroupMember = 2176;
constexpr UINT NextGroupMember = 2177;
constexpr UINT AddToGroup = 2178;
constexpr UINT RemoveFromGroup = 2179;
constexpr UINT OwningGroup = 2180;
constexpr UINT GroupMemberCount = 2181;
constexpr UINT GroupRequest2182 = 2182;

// Element properties.
constexpr UINT SetProperty = 2040;
constexpr UINT GetProperty = 2041;
constexpr UINT SetDataProperty = 2042;
constexpr UINT GetDataProperty = 2043;
constexpr UINT DeleteDataProperty = 2044;
constexpr UINT FindByProperty = 2049;
constexpr UINT FindByPropertyIn = 2143;

// Input events, input items, the sub-bar and input assistance.
constexpr UINT WaitForInput = 1592;
constexpr UINT CurrentInputItem = 1593;
constexpr UINT SelectInputItem = 1594;  // wParam 0: for properties, 1: the active item
constexpr WPARAM SelectForProperties = 0;
constexpr WPARAM SelectActive = 1;
constexpr UINT GetInputProperty = 1595;
constexpr UINT SetInputProperty = 1596;
constexpr UINT ModalSelection = 1894;
constexpr UINT ModalSelectionProperty = 1895;
constexpr UINT SubBarParent = 1528;
constexpr UINT SubBarItemEvent = 1875;
constexpr UINT InputAssist = 1614;
constexpr UINT RemoveInputCallback = 1615;
constexpr UINT InputAssist1616 = 1616;
constexpr UINT TemporaryFigure = 1621;
constexpr UINT HostValue2020 = 2020;

}  // namespace kovren::host::msg
