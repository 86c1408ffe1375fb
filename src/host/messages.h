// Numbers of the host requests, shared by the library and the simulated host.
#pragma once

#include "platform/win32.h"

namespace kovren::host::msg {

// Command acceptance.
constexpr UINT CurrentCommand = 1766;
// The request numbers lie between 1524 and 2502, in the Win32 range for messages private to a
// window class (WM_USER, 1024, up to 0x7FFF). Windows does not carry over the data behind a
// pointer in such a message, so a record sent by address is readable only if the sender and the
// host window share a process, and it must stay alive until the request has been handled.
constexpr UINT CommandValue = 1767;
constexpr UINT AcceptCommand = 1772;
// Sits between numbers that layers.cpp sends as literals, 1984 and 1987, so a free-looking
// neighbour may already be in use there.
constexpr UINT CommandStart = 1986;

// Tolerances, scale and text switches.
constexpr UINT ToleranceRecord = 2164;
constexpr UINT HalfWidthSingleByte = 2117;
// Where a name ends in four digits, they repeat the value, so name and number have to change
// together.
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
// Constants of type WPARAM are values for a request's first word, not request numbers. The
// compiler converts freely between WPARAM and UINT, so passing one in place of the other is not
// reported.
constexpr WPARAM DrawingAreaParent = 98;

// Documents.
constexpr UINT CurrentDocument = 1842;
constexpr UINT ReadDrawingInfo = 2085;
constexpr UINT WriteDrawingInfo = 2086;

// Element lists and searches.
constexpr UINT SearchWindow = 2048;
// The numbers from 2048 to 2073 do not all belong to this group: 2049 is FindByProperty, 2050 to
// 2052 handle temporary elements and 2054 is ChangeNotice. The grouping is by subject, so look
// through the whole header before taking a gap for a free number.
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
// SendHost fills a word left out with 0, so a call without wParam selects for properties; the
// active item has to be asked for with SelectActive.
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

// Drawing information, tolerances, layers, attributes, settings, command
// state, conversions, attribute tables and named data.
constexpr UINT ReadDrawingTolerances = 2111;
constexpr UINT WriteDrawingTolerances = 2112;
constexpr UINT ReadDocumentRecord2113 = 2113;
constexpr UINT WriteDocumentRecord2114 = 2114;
constexpr UINT ReadDocumentRecord2115 = 2115;
constexpr UINT WriteDocumentRecord2116 = 2116;
// The two forms use lParam differently. With LayerRecordCopy it is the address of a
// DocumentRequest naming the document and the buffer to fill; with LayerRecordAddress it is the
// document itself, and the answer is the address of the host's record, which layers.cpp only
// reads.
constexpr UINT LayerRecord = 2093;  // wParam 0: copy, 1: the host's own copy
constexpr WPARAM LayerRecordCopy = 0;
constexpr WPARAM LayerRecordAddress = 1;
// Takes the same DocumentRequest as the copying form of LayerRecord, with wParam 0, but the buffer
// is now the source. WriteLayerTable sends RefreshLayers straight after it.
constexpr UINT WriteLayerRecord = 2094;
constexpr UINT RefreshLayers = 1808;
constexpr UINT EditedSubDocument = 2391;
// The first word picks the form: 1 comes with the address of two 32-bit values, 0 and a layer
// code, while 2 and 3 are sent with nothing else.
constexpr UINT LayerState2100 = 2100;
constexpr UINT CurrentAttributes = 1826;
constexpr UINT SetCurrentAttributes = 1827;
constexpr UINT CurrentTextAttributes = 1828;
constexpr UINT SetCurrentTextAttributes = 1829;
constexpr UINT FlushHost = 1798;
constexpr UINT DocumentQuery1994 = 1994;
constexpr UINT OpenDocument1999 = 1999;
constexpr UINT OpenDocument2015 = 2015;
constexpr UINT NewDocumentWindow2000 = 2000;
constexpr UINT NewDocumentWindow2026 = 2026;
constexpr UINT DropDocument2027 = 2027;
constexpr UINT ActivateDocument = 2025;
constexpr UINT DocumentUpdate = 2098;
constexpr UINT CreateDocument2385 = 2385;
constexpr UINT DocumentQuery2404 = 2404;
constexpr UINT DocumentRequest2406 = 2406;
constexpr UINT DocumentValues2095 = 2095;
constexpr UINT DocumentValues2096 = 2096;
constexpr UINT DocumentValue2101 = 2101;
constexpr UINT DocumentValue2103 = 2103;
constexpr UINT DocumentValue2105 = 2105;
constexpr UINT DocumentRequest2107 = 2107;
constexpr UINT DocumentRequest2157 = 2157;
constexpr UINT DocumentRequest2158 = 2158;
constexpr UINT DocumentRequest1809 = 1809;
constexpr UINT HostWindow1524 = 1524;
constexpr UINT ShowDocumentWindow = 1797;

constexpr UINT ReadSetting = 1853;
constexpr UINT ReadProfileSetting = 1854;
constexpr UINT WriteSetting = 1855;
constexpr UINT HostValue1769 = 1769;
constexpr UINT HostValue1770 = 1770;
constexpr UINT GetDimFormat = 1832;
constexpr UINT SetDimFormat = 1833;
constexpr UINT GetDimGeometry = 1834;
constexpr UINT SetDimGeometry = 1835;
constexpr UINT GetDimDraw = 1848;
constexpr UINT SetDimDraw = 1849;
constexpr UINT TextStyle = 1874;
constexpr WPARAM TextStyleCount = 4093;
constexpr WPARAM TextStyleSelect = 4094;
constexpr WPARAM TextStyleCurrent = 4095;
// Answers the layer code counted from 0, which GetCurrentLayer splits into a group and a layer
// counted from 1. A negative answer, or one of 1072 and above, is taken as no layer.
constexpr UINT CurrentLayer = 1954;
// Takes the same code in wParam. The function of this name in kovren::host differs only by
// namespace, so the msg qualifier is needed to reach the number; the same holds for
// FindUserAttribute, AddUserAttribute and DeleteUserAttribute.
constexpr UINT SetCurrentLayer = 1955;
constexpr UINT DefaultAttribute = 2007;  // wParam 0 colour, 1 line type, 2 line width

constexpr UINT CommandFlag = 1677;
constexpr UINT ConfirmCandidate = 1568;
constexpr UINT HostLanguage = 1724;
constexpr UINT ConversionFlags = 1773;
constexpr UINT SetHostMode = 1774;
constexpr UINT TextSizeMode = 1860;
constexpr UINT HostUnits = 1907;
constexpr UINT ConvertPoint = 2195;
constexpr UINT ConvertDirection = 2196;
constexpr UINT ConvertLength = 2197;
constexpr UINT ConvertRecordToWorld = 2198;
constexpr UINT ConvertRecordToUser = 2199;
constexpr WPARAM ToWorld = 0x8000;

constexpr UINT ColourEntry = 2267;
constexpr UINT ColourTable = 2268;
constexpr UINT ColourWord2269 = 2269;
constexpr UINT WriteColourEntry = 2270;
constexpr UINT ColourNumber2271 = 2271;
constexpr UINT ColourLookup2272 = 2272;
constexpr UINT ColourLookup2273 = 2273;
constexpr UINT LineTypeEntry = 2281;
constexpr UINT LineTypeTable = 2282;
constexpr UINT LineTypeName = 2283;
constexpr UINT LineTypeNames = 2284;
constexpr UINT LineTypeIndex2285 = 2285;
constexpr UINT LineTypeWords2286 = 2286;
constexpr UINT AddLineType = 2287;
constexpr UINT WriteLineType = 2288;
constexpr UINT RenameLineType = 2289;
constexpr UINT FindLineType = 2290;
constexpr UINT LineWidthEntry = 2291;
constexpr UINT LineWidthTable = 2292;
constexpr UINT WriteLineWidth = 2293;
constexpr UINT LineWidthIndex2294 = 2294;
constexpr UINT FindLineWidth = 2296;
constexpr UINT AddLineWidth = 2297;
constexpr UINT LineWidthWord2298 = 2298;
constexpr UINT LineWidthWord2299 = 2299;
constexpr UINT ColourLookup2300 = 2300;
constexpr UINT TerminatorScalingOn = 2301;
constexpr UINT TableLookup2306 = 2306;
constexpr UINT TableRecord2307 = 2307;
constexpr UINT TableRecord2308 = 2308;
constexpr UINT TableRecord2309 = 2309;

// This request and the next two take the address of a UserAttributeRequest in lParam. The find
// answers with the address of a result, or 0 for none, which named_data.cpp turns into a cleared
// result.
constexpr UINT FindUserAttribute = 2324;
constexpr UINT AddUserAttribute = 2325;
constexpr UINT DeleteUserAttribute = 2326;
// This one and 2328 share a different record, UserAttributeRequest2327: 14 bytes, with six zero
// bytes ahead of the two values.
constexpr UINT UserAttribute2327 = 2327;
constexpr UINT UserAttribute2328 = 2328;

// Element storage, drawing, highlighting and element flags, composite
// regions, terminator scaling and further requests.
constexpr UINT ElementDocument = 2031;
constexpr UINT StoreElement = 2034;
constexpr UINT ReplaceElement = 2035;
constexpr UINT DeleteElement = 2036;
constexpr UINT ResolveElement = 2037;
constexpr UINT OverwriteElement = 2038;
// Set is 0, the value SendHost puts in for a missing wParam, so a release must pass its 2
// explicitly.
constexpr UINT TextString = 2039;  // wParam 0 set, 2 release
constexpr UINT StoreTemporary = 2050;
constexpr UINT DeleteTemporary = 2051;
constexpr UINT TemporaryTextString = 2052;
constexpr UINT ChangeNotice = 2054;
constexpr UINT RecordedAddition = 2239;
constexpr UINT RecordedChange = 2240;
constexpr UINT ChangeRecording = 2241;
constexpr UINT RecordedStep = 2242;
constexpr UINT SplineArrays = 2487;     // wParam 0 set, 2 release, 4 set temporary, 5 release temporary
constexpr UINT BoxedDataBlocks = 2490;  // wParam 0 set, 4 set temporary, 5 release temporary
// Release is 2 above set for stored elements (0 and 2) but 1 above it for temporary ones (4 and
// 5), so one cannot be computed from the other by a fixed step.
constexpr WPARAM PartsSet = 0;
constexpr WPARAM PartsRelease = 2;
constexpr WPARAM PartsSetTemporary = 4;
constexpr WPARAM PartsReleaseTemporary = 5;
constexpr UINT TextExtent = 2165;
constexpr UINT LayerOverride = 2405;
constexpr WPARAM LayerOverrideCode = 3;
constexpr UINT TerminatorDefinition = 1941;
constexpr UINT ElementTerminatorRequest = 2310;  // wParam 4 read, 5 store an end's scale
constexpr UINT TerminatorScaleFactor = 2311;
constexpr UINT DrawElement = 2074;
constexpr UINT DrawRequest2075 = 2075;
constexpr UINT DrawRequest2076 = 2076;
constexpr UINT DrawRequest2077 = 2077;
constexpr UINT DrawUnstored = 2078;
constexpr UINT DrawRecord2080 = 2080;
constexpr UINT DrawConverted = 2083;
constexpr UINT SetElementFlags = 2264;
constexpr UINT ClearElementFlags = 2265;
constexpr UINT ToggleElementFlags = 2266;
constexpr UINT Highlight = 2204;
constexpr UINT DrawWithOverrides = 2205;
constexpr UINT DisplayOverride = 2206;  // wParam 1 first, 11 second
constexpr UINT DisplayRequest2200 = 2200;
constexpr UINT DisplayRequest1705 = 1705;
constexpr UINT DisplayRecord1711 = 1711;
constexpr UINT DisplayRequest2167 = 2167;
constexpr UINT MessageLine = 1554;  // wParam 0 message line, 2 title, 6 alternative
constexpr UINT MessageRequest = 1985;
constexpr UINT MessageOwner = 1716;
constexpr UINT ViewCount = 1525;
constexpr UINT NextView = 1526;
constexpr UINT RedrawView = 1704;
constexpr UINT RefreshDocument2033 = 2033;
constexpr UINT RefreshDocument2090 = 2090;
constexpr UINT RefreshViews1557 = 1557;
constexpr UINT RunStart2234 = 2234;
constexpr UINT DocumentRunEnd = 2235;
constexpr UINT RunEnd = 2236;
constexpr UINT DocumentNotice2254 = 2254;
constexpr UINT DocumentChanged = 2156;
constexpr UINT HostObject2350 = 2350;
constexpr UINT HostObject2351 = 2351;
constexpr UINT DrawObject2352 = 2352;
constexpr UINT HostObject2353 = 2353;
constexpr UINT DrawObject2354 = 2354;
constexpr UINT HostObject2355 = 2355;
constexpr UINT CompositeState = 2346;
constexpr UINT SetCompositeValue = 2344;
constexpr UINT CompositeRefresh = 2347;  // wParam 0 refresh, 1 set the mode
constexpr UINT HostOption = 2019;

// IME state, refresh and the pass-through requests that fill a record.
constexpr UINT ImeState = 1989;  // wParam 0 read, 1 store
constexpr UINT RefreshRequest = 1587;
constexpr UINT HostTextAttributes1879 = 1879;
constexpr UINT HostPoint1912 = 1912;
constexpr WPARAM HostPointForm = 5;
constexpr UINT HostPair1913 = 1913;

}  // namespace kovren::host::msg
