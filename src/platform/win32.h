// The Windows API as the library uses it. On Windows this is the real
// header; elsewhere our own declarations, backed by the stand-ins in this
// folder, with the same names, types and calling conventions.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else

#include <cstdint>

#if defined(__i386__)
// With stdcall the called function pops its arguments, so a definition and each pointer to it must
// both carry the macro, or the stack is off after the call.
#define WINAPI __attribute__((stdcall))
#else
#define WINAPI
#endif
#define CALLBACK WINAPI
#define APIENTRY WINAPI

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// DWORD and LONG are as wide as the target's long: four bytes in a 32-bit build, which the packed
// dialog structs below need to match the resource bytes.
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef long LONG;
typedef int INT;
typedef unsigned short ATOM;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef unsigned int UINT_PTR;
typedef long LONG_PTR;
typedef unsigned long ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* HANDLE;

// The tag structs are never defined; they only make HWND and HINSTANCE different pointer types, so
// passing one for the other does not compile. The void* handles below have no such check.
struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HBRUSH;
typedef void* HMENU;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// This type carries no parameters. Cast the pointer to the export's real signature, calling
// convention included, before calling it.
typedef int(WINAPI* FARPROC)();

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// The fields run in exactly the reverse order of the CreateWindowExA parameters, so cy comes
// before cx and y before x. Fill them by name, not by position.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Each half is cut to its own width before the shift, so a negative or oversized argument cannot
// spill into the other half: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | (((WORD)((BYTE)(b))) << 8)))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | (((DWORD)((WORD)(b))) << 16)))
// The result is unsigned, so a packed coordinate of -5 comes back as 65531; cast it to short to
// get the sign again.
#define LOWORD(l) ((WORD)(((DWORD)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD)(l)) >> 16) & 0xffff))

// Window messages.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0010
#define WM_COMMAND 0x0111
#define WM_USER 0x0400

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_POPUP 0x80000000L
// Written as a subtraction because 2147483648 does not fit an int; the value is the smallest int.
#define CW_USEDEFAULT (-2147483647 - 1)

#define SW_HIDE 0
#define SW_SHOW 5

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Message boxes and beeps.
#define MB_OK 0x00000000L
// The low four bits hold one button set and the next four one icon. They are numbers, not single
// flags: 0x30 is also 0x10 | 0x20, so mask with 0xF0 before comparing an icon.
#define MB_OKCANCEL 0x00000001L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_TASKMODAL 0x00002000L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

#define MAX_PATH 260

#define GWL_HINSTANCE (-6)
#define GWL_ID (-12)
#define GW_HWNDNEXT 2
#define GW_CHILD 5
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L

// Resources, dialogs and fonts (platform/resources.cpp).
typedef int INT_PTR;
typedef short SHORT;
// A wchar_t has four bytes on many other systems, so char16_t keeps the text of resources at two
// bytes a unit.
typedef char16_t WCHAR;  // UTF-16, as on Windows
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BOOL* LPBOOL;
struct HRSRC__;
typedef HRSRC__* HRSRC;
typedef void* HGLOBAL;
typedef void* HGDIOBJ;
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The id travels in the pointer value itself, so the result must never be read as a string. Check
// with IS_INTRESOURCE first, which is true when nothing is set above the low 16 bits.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define RT_DIALOG MAKEINTRESOURCEA(5)
// Strings are stored in blocks of sixteen, and the resource name is the block number: string 100
// is entry 4 of block 100 / 16 + 1 = 7.
#define RT_STRING MAKEINTRESOURCEA(6)
// The sublanguage takes the bits from 10 up and the primary language the ten below:
// MAKELANGID(0x11, 1) is 0x0411, which the two macros below split again.
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define PRIMARYLANGID(l) (static_cast<WORD>(static_cast<WORD>(l) & 0x3ff))
#define SUBLANGID(l) (static_cast<WORD>(static_cast<WORD>(l) >> 10))
#define LANG_NEUTRAL 0x00
#define SUBLANG_NEUTRAL 0x00
#define CP_ACP 0
#define WC_COMPOSITECHECK 0x00000200
// WM_COMMAND carries the control id in the low word and the notification code in the high one. As
// BN_CLICKED is 0, a click on IDOK gives a wParam of plain 1.
#define MAKEWPARAM(l, h) \
    (static_cast<WPARAM>(static_cast<WORD>(l)) | (static_cast<WPARAM>(static_cast<WORD>(h)) << 16))

#define WM_INITDIALOG 0x0110
#define BN_CLICKED 0
// With this style a template has a point size and a face name after its title, which code walking
// the template must step over to reach the first item.
#define DS_SETFONT 0x40L

#pragma pack(push, 2)
// Packing to two bytes keeps the size at 4 + 4 + 5 * 2 = 18 with a four-byte DWORD. Padded to 20,
// the menu, class and title that follow the header would be read two bytes too late.
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
};
// Also 18 bytes, followed by class, title and creation data of varying length. Each item starts on
// a four-byte boundary, so round the offset up before reading the next one.
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    WORD id;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

#define SYSTEM_FONT 13
// The count includes the closing null, which leaves 31 bytes for the face name.
#define LF_FACESIZE 32
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

extern "C" {
ATOM WINAPI RegisterClassA(const WNDCLASSA* wc);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
HWND WINAPI GetParent(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posting only queues the message, while SendMessageA returns after the window procedure has run.
// A pointer in a posted lParam must therefore stay valid until the message is dispatched.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
// Gives screen coordinates, whereas the rectangle of GetClientRect starts at 0, 0 in the window's
// own.
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);

HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
// Loads are counted, so each successful LoadLibraryA needs one call here; pointers from
// GetProcAddress must not be used after the last.
BOOL WINAPI FreeLibrary(HMODULE module);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// Popup menus (platform/menus.cpp).
#define MF_STRING 0x0000
#define MF_POPUP 0x0010
#define TPM_RIGHTBUTTON 0x0002
HMENU WINAPI CreatePopupMenu();
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI TranslateMessage(const MSG* msg);

// Window placement (platform/window_position.cpp).
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI MessageBeep(UINT type);

// Painting and waiting (platform/painting.cpp).
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void WINAPI Sleep(DWORD milliseconds);

// Control ids and module instances of windows (platform/control_ids.cpp).
// A window's id is the one its class records with SetWindowLongA (GWL_ID),
// for the stand-in windows do not keep the menu argument of their creation.
HWND WINAPI GetDlgItem(HWND parent, int id);
int WINAPI GetDlgCtrlID(HWND window);
HWND WINAPI GetWindow(HWND window, UINT command);
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);

// INI profile files (platform/profile.cpp).
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size,
                                      LPCSTR fileName);
// The result is unsigned: a fallback of -1 comes back as 4294967295 and needs a cast to int before
// a test for negative values.
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT fallback, LPCSTR fileName);
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// Resources, dialogs and fonts (platform/resources.cpp). A dialog runs
// without a screen: the simulated host plays its user.
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// Type comes before name here, but after it in FindResourceA. Both are LPCSTR, so swapped
// arguments compile and simply find nothing.
HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
// A length of -1 means null-terminated text and counts the null in the result; an out size of 0
// asks for the size needed.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int size,
                               LPCSTR defaultChar, LPBOOL usedDefault);
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                       DLGPROC procedure, LPARAM initParam);
// Returns the window at once, unlike the modal call above, which returns the value given to
// EndDialog. End a modeless dialog with DestroyWindow.
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                       DLGPROC procedure, LPARAM initParam);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
HGDIOBJ WINAPI GetStockObject(int object);
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out);
// Milliseconds since the platform started (platform/profile.cpp).
DWORD WINAPI GetTickCount(void);

// Files (platform/files.cpp): existing files opened for reading, on the
// paths the profile functions use.
typedef DWORD* LPDWORD;
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;
#define GENERIC_READ 0x80000000UL
#define FILE_SHARE_READ 0x00000001UL
#define OPEN_EXISTING 3
#define FILE_ATTRIBUTE_NORMAL 0x00000080UL
// CreateFileA reports failure with this value, not with null, so a null test would let a failed
// open through.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WINAPI CloseHandle(HANDLE object);
}

// The MFC application object of a dynamic library, as much as the library
// uses (platform/resources.cpp): the module's start-up sets the instance
// handle of its module state and runs InitInstance.
class CWinApp {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    // Copying is deleted because the application object is found by its address through AfxGetApp.
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;
};
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();

#endif
