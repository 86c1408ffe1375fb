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

}  // namespace kovren::host::msg
