// Resources of modules, the ANSI conversion of their texts, headless
// dialogs, the stock system font and the application object's module state.
// There is no screen: a modal dialog's user is whoever the simulated host
// sets as the dialog handler.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/standin.h"
#include "platform/text.h"
#include "platform/win32.h"

// An HRSRC is the address of one of these. They are held by unique_ptr, so the handle stays put
// when the list of resources grows.
struct HRSRC__ {
    std::string module;  // PathKey of the module
    std::string type;    // NameKey
    std::string name;    // NameKey
    WORD language;
    std::vector<unsigned char> data;  // one zero byte more than the size
    DWORD size;
};

namespace {

// "#n" for an id (or a name spelt "#n"), the upper-case name otherwise.
std::string NameKey(LPCSTR name) {
    if (name == nullptr) return "";
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return standin::UpperAscii(name);
}

// Plans failures for calls still to come. Add(k) marks the k-th call from now: after 3 calls,
// Add(2) stores 5, and the fifth call of Next answers true and drops the mark, so each mark fires
// once.
struct Failures {
    std::vector<int> at;
    int seen = 0;
    bool Next() {
        ++seen;
        auto hit = std::find(at.begin(), at.end(), seen);
        if (hit == at.end()) return false;
        at.erase(hit);
        return true;
    }
    void Add(int k) {
        if (k >= 1) at.push_back(seen + k);
    }
};

// Shared between the dialogs map and the code running a dialog, so the result can still be read
// after the window is destroyed and its map entry erased.
struct DialogState {
    DLGPROC proc = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
};

struct ModuleState {
    CWinApp* app = nullptr;
    HINSTANCE instance = nullptr;
    bool attached = false;
};

struct ResourceState {
    std::vector<std::unique_ptr<HRSRC__>> resources;
    Failures loads;
    Failures locks;
    std::map<HWND, std::shared_ptr<DialogState>> dialogs;
    standin::DialogHandler dialogHandler;
    BYTE systemCharset = SHIFTJIS_CHARSET;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// Built on first use, so that a CWinApp object constructed during static initialization can
// already register itself here.
ModuleState& Module() {
    static ModuleState state;
    return state;
}

// The module's path key; empty for a handle that names no loaded module.
std::string ModuleKey(HMODULE module) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(module, path, sizeof path);
    if (n == 0) return "";
    std::string key = standin::PathKey(std::string(path, n));
    // GetModuleFileNameA also answers for modules that are registered but not loaded, so the load
    // count is checked as well. A null module means the executable, which needs no load.
    if (module != nullptr && standin::ModuleLoadCount(path) <= 0) return "";
    return key;
}

// Looks the handle up by address before anything reads through it; a handle whose resource was
// removed gives null.
HRSRC__* Live(HRSRC resource) {
    for (auto& r : State().resources)
        if (r.get() == resource) return r.get();
    return nullptr;
}

HRSRC__* Find(const std::string& module, const std::string& type, const std::string& name, WORD language) {
    for (auto& r : State().resources)
        if (r->module == module && r->type == type && r->name == name && r->language == language) return r.get();
    return nullptr;
}

// The resource that holds the address, for the bounds of a template.
const HRSRC__* Holding(const void* address) {
    const auto* p = static_cast<const unsigned char*>(address);
    // The bound is size, not the length of data, so the extra zero byte does not count as part of
    // the resource.
    for (auto& r : State().resources)
        if (p >= r->data.data() && p < r->data.data() + r->size) return r.get();
    return nullptr;
}

// UTF-16 to the ANSI code page (Shift-JIS). A character without a Shift-JIS
// form becomes the default character.
std::string ToAnsi(const WCHAR* text, size_t length, char defaultChar, bool& usedDefault) {
    std::string out;
    static iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    std::vector<char> in(length * 2);
    // The bytes are laid out low first to match the UTF-16LE named in iconv_open, whatever the
    // byte order of the machine.
    for (size_t i = 0; i < length; ++i) {
        in[2 * i] = static_cast<char>(text[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    char* inPtr = in.data();
    size_t inLeft = in.size();
    // The descriptor is shared by all calls, so state left by an earlier conversion is cleared
    // first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Each pass converts up to 256 bytes of output. iconv moves inPtr and inLeft itself, so after
    // E2BIG the loop simply goes on with an empty buffer. Other errors leave inPtr at the
    // character that failed, which is skipped below and replaced by the default character.
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // A character with no form here, or half a surrogate pair.
        size_t skip = 2;
        auto unit = [&](size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(inPtr[at])) |
                   (static_cast<unsigned>(static_cast<unsigned char>(inPtr[at + 1])) << 8);
        };
        // A whole surrogate pair is one character, so its four bytes are skipped together and
        // yield one default character, not two.
        if (inLeft >= 4 && unit(0) >= 0xD800 && unit(0) < 0xDC00 && unit(2) >= 0xDC00 && unit(2) < 0xE000) skip = 4;
        if (skip > inLeft) skip = inLeft;
        inPtr += skip;
        inLeft -= skip;
        out += defaultChar;
        usedDefault = true;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Bytes of a Shift-JIS text that fit in limit bytes without splitting a
// double-byte character.
size_t FittingLength(const std::string& text, size_t limit) {
    // A lead byte followed by another byte counts as one step of two. For the bytes 82 A0 41, a
    // limit of 2 gives 2, while a limit of 1 gives 0 because the pair would be split.
    size_t n = 0;
    while (n < text.size()) {
        auto b = static_cast<unsigned char>(text[n]);
        size_t step = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && n + 1 < text.size() ? 2 : 1;
        if (n + step > limit) break;
        n += step;
    }
    return n;
}

// Dialog templates.

struct Item {
    DLGITEMTEMPLATE header{};
    std::string className;
    std::string title;
};

struct Template {
    DLGTEMPLATE header{};
    std::string className;
    std::string title;
    std::vector<Item> items;
};

// Reads a template front to back within a fixed size. The first read past the end clears ok_ for
// good; from then on reads leave their target unchanged and Word gives 0, so a caller can read
// several fields and ask Ok once afterwards.
class TemplateReader {
public:
    TemplateReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    bool Ok() const { return ok_; }

    template <class T>
    void Read(T& out) {
        if (!Need(sizeof out)) return;
        std::memcpy(&out, data_ + at_, sizeof out);
        at_ += sizeof out;
    }
    WORD Word() {
        WORD w = 0;
        Read(w);
        return w;
    }
    // Rounds the offset from the start of the template up to a multiple of four: 18 becomes 20,
    // and 20 stays.
    void AlignDword() { at_ = (at_ + 3) & ~static_cast<size_t>(3); }
    void Skip(size_t n) {
        if (Need(n)) at_ += n;
    }
    // A zero-terminated UTF-16 string, as ANSI.
    std::string String(WORD first) {
        std::u16string text;
        // The first word comes from the caller, who had to read it to tell a string from an
        // ordinal. When the data runs out, Word gives 0 and the loop ends without a terminator.
        for (WORD w = first; ok_ && w != 0; w = Word()) text += static_cast<char16_t>(w);
        bool ignored = false;
        return ToAnsi(text.data(), text.size(), '?', ignored);
    }
    // None, an ordinal (as "#n"), or a string.
    std::string StringOrOrdinal() {
        WORD first = Word();
        if (first == 0) return "";
        if (first == 0xFFFF) return "#" + std::to_string(Word());
        return String(first);
    }

private:
    bool Need(size_t n) {
        if (!ok_ || at_ + n > size_) ok_ = false;
        return ok_;
    }
    const unsigned char* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The order is that of the predefined class atoms 0x80 to 0x85, which ParseTemplate uses as an
// index: atom 0x82 gives entry 2, "Static".
const char* const kControlClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

// Fills out from the template in the order its fields are stored, which is fixed because each
// field's position depends on the length of those before it. On false, out may be partly filled
// and must not be used.
bool ParseTemplate(const DLGTEMPLATE* dialogTemplate, Template& out) {
    const auto* data = reinterpret_cast<const unsigned char*>(dialogTemplate);
    // A template of ours is read within its resource; another one as far as
    // a template can reach.
    size_t size = 0x10000;
    // Counts the bytes from the template's start to the end of its resource, since the template
    // need not begin at the resource's first byte.
    if (const HRSRC__* r = Holding(data)) size = static_cast<size_t>(r->data.data() + r->size - data);
    TemplateReader in(data, size);
    in.Read(out.header);
    // The extended form starts with version 1 and 0xFFFF; not supported.
    if (!in.Ok() || (out.header.style >> 16) == 0xFFFF) return false;
    // Read just to move past it; the value is dropped.
    in.StringOrOrdinal();  // menu
    out.className = in.StringOrOrdinal();
    out.title = in.String(in.Word());
    // These fields are present only with DS_SETFONT. Reading them without it would consume the
    // start of the first item.
    if (out.header.style & DS_SETFONT) {
        in.Word();              // point size
        in.String(in.Word());   // face name
    }
    for (WORD i = 0; i < out.header.cdit && in.Ok(); ++i) {
        in.AlignDword();
        Item item;
        in.Read(item.header);
        WORD first = in.Word();
        if (first == 0xFFFF) {
            WORD atom = in.Word();
            if (atom < 0x80 || atom > 0x85) return false;
            item.className = kControlClasses[atom - 0x80];
        } else {
            item.className = in.String(first);
        }
        item.title = in.StringOrOrdinal();
        in.Skip(in.Word());  // creation data
        out.items.push_back(item);
    }
    return in.Ok();
}

// Controls have no behaviour of their own. They do not record their id either, so
// CreateDialogWindow does that for them.
LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Window procedure of the "#32770" class, passing messages on to the dialog procedure recorded for
// the window. Messages that arrive before CreateDialogWindow has recorded the state, such as those
// sent during window creation, are answered with 0.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = State().dialogs.find(window);
    if (it == State().dialogs.end()) return 0;
    // This copy keeps the state alive if the dialog procedure destroys the window, which erases
    // the map entry while the call is still running.
    std::shared_ptr<DialogState> dialog = it->second;
    INT_PTR handled = dialog->proc(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        // Erased by window and not through the iterator, because the dialog procedure may have
        // changed the map in the meantime.
        State().dialogs.erase(window);
        return 0;
    }
    // Closing a dialog is its Cancel button.
    if (message == WM_CLOSE && !handled)
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
    return handled;
}

void EnsureClass(const char* name, WNDPROC procedure) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = name;
    RegisterClassA(&wc);  // fails harmlessly when it exists
}

// Dialog units are two pixels each way.
int Pixels(SHORT units) { return units * 2; }

// Creates the dialog, then its controls, and last calls the procedure with WM_INITDIALOG, so the
// procedure finds all controls in place. On failure it returns null; state is set once the dialog
// window itself exists.
HWND CreateDialogWindow(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                        LPARAM initParam, bool modal, std::shared_ptr<DialogState>& state) {
    Template t;
    if (dialogTemplate == nullptr || procedure == nullptr || !ParseTemplate(dialogTemplate, t)) return nullptr;
    EnsureClass("#32770", &DialogProc);
    for (const char* name : kControlClasses) EnsureClass(name, &ControlProc);
    const DLGTEMPLATE& h = t.header;
    // A dialog that is not a child window gets no parent, so its owner is not passed to
    // CreateWindowExA.
    HWND parent = (h.style & WS_CHILD) ? owner : nullptr;
    HWND dialog = CreateWindowExA(h.dwExtendedStyle, t.className.empty() ? "#32770" : t.className.c_str(),
                                  t.title.c_str(), h.style, Pixels(h.x), Pixels(h.y), Pixels(h.cx), Pixels(h.cy),
                                  parent, nullptr, instance, nullptr);
    if (dialog == nullptr) return nullptr;
    state = std::make_shared<DialogState>();
    state->proc = procedure;
    state->modal = modal;
    // Recorded before the controls are created, so from here on messages to the dialog reach its
    // procedure, including those of the DestroyWindow below when a control fails.
    State().dialogs[dialog] = state;
    HWND first = nullptr;
    for (const Item& item : t.items) {
        const DLGITEMTEMPLATE& c = item.header;
        HWND control = CreateWindowExA(c.dwExtendedStyle, item.className.c_str(), item.title.c_str(),
                                       c.style | WS_CHILD, Pixels(c.x), Pixels(c.y), Pixels(c.cx), Pixels(c.cy),
                                       dialog, nullptr, instance, nullptr);
        if (control == nullptr) {  // a class nobody registered
            DestroyWindow(dialog);
            return nullptr;
        }
        // GetDlgItem finds controls by this recorded id. It looks at the latest recorded first, so
        // of two controls with the same id it returns the later one in the template.
        SetWindowLongA(control, GWL_ID, c.id);
        if (first == nullptr) first = control;
    }
    // Called directly, and the answer is ignored. The procedure may already end or destroy the
    // dialog here, which is why DialogBoxIndirectParamA tests Open before going on.
    procedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    return dialog;
}

// A dialog stops being open either by EndDialog, which leaves the window standing, or by the
// destruction of its window, so both are tested.
bool Open(HWND dialog, const std::shared_ptr<DialogState>& state) { return IsWindow(dialog) && !state->ended; }

// The address of the token serves as the font's handle; its content is never read.
HGDIOBJ SystemFont() {
    static int token;
    return &token;
}

}  // namespace

extern "C" {

HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    std::string key = ModuleKey(module);
    if (key.empty() || type == nullptr || name == nullptr) return nullptr;
    std::string t = NameKey(type), n = NameKey(name);
    // The language asked, its primary language, then the neutral one; a
    // neutral request takes the first language there is.
    const WORD tries[] = {language, MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL),
                          MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)};
    // For language 0x0411 the tries are 0x0411, 0x0011 and 0.
    for (WORD l : tries)
        if (HRSRC__* r = Find(key, t, n, l)) return r;
    if (language == 0)
        for (auto& r : State().resources)
            if (r->module == key && r->type == t && r->name == n) return r.get();
    return nullptr;
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceExA(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

// The handle returned is the address of the data itself, so there is nothing to free. It holds
// until the resource is replaced or removed.
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    HRSRC__* r = Live(resource);
    if (r == nullptr || ModuleKey(module) != r->module) return nullptr;
    // Asked after the checks, so a request with a bad handle or the wrong module does not use up a
    // planned failure.
    if (State().loads.Next()) return nullptr;
    return r->data.data();
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    if (data == nullptr || State().locks.Next()) return nullptr;
    return data;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    HRSRC__* r = Live(resource);
    if (r == nullptr || ModuleKey(module) != r->module) return 0;
    return r->size;
}

// Returns the bytes copied without the terminator. Once the buffer is usable it is emptied first,
// so a string that cannot be found leaves an empty text and the answer 0.
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = 0;
    // Strings are stored in blocks of 16, numbered from 1. Id 37 is in block (37 >> 4) + 1 = 3, at
    // entry 37 & 15 = 5.
    HRSRC block = FindResourceA(instance, MAKEINTRESOURCEA(((id & 0xFFFF) >> 4) + 1), RT_STRING);
    if (block == nullptr) return 0;
    // This counts as one load and one lock for the planned failures. A failed load passes null on,
    // which LockResource returns without counting.
    const auto* p = static_cast<const unsigned char*>(LockResource(LoadResource(instance, block)));
    if (p == nullptr) return 0;
    const DWORD bytes = SizeofResource(instance, block);
    size_t at = 0;
    WORD length = 0;
    // Each entry is a length word followed by that many UTF-16 units, so the earlier entries have
    // to be walked. On the last pass the text is not skipped, which leaves at on its first byte
    // and length holding its size in units.
    for (UINT entry = 0; entry <= (id & 15); ++entry) {
        if (at + 2 > bytes) return 0;
        std::memcpy(&length, p + at, 2);
        at += 2;
        if (entry < (id & 15)) at += 2u * length;
    }
    if (at + 2u * length > bytes) return 0;
    std::u16string text(length, u'\0');
    std::memcpy(text.data(), p + at, 2u * length);
    bool ignored = false;
    std::string ansi = ToAnsi(text.data(), text.size(), '?', ignored);
    // One byte is kept for the terminator, and a text too long is cut between whole characters.
    size_t n = FittingLength(ansi, static_cast<size_t>(size) - 1);
    std::memcpy(buffer, ansi.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int size,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
    if ((codePage != CP_ACP && codePage != 932) || text == nullptr || length == 0 || length < -1 || size < 0)
        return 0;
    size_t count = 0;
    if (length == -1) {
        while (text[count] != 0) ++count;
        ++count;  // the terminator goes along
    } else {
        count = static_cast<size_t>(length);
    }
    bool used = false;
    std::string ansi = ToAnsi(text, count, defaultChar ? *defaultChar : '?', used);
    if (usedDefault) *usedDefault = used ? TRUE : FALSE;
    // Size 0 asks for the number of bytes needed and writes nothing to out.
    if (size == 0) return static_cast<int>(ansi.size());
    // Too small a buffer fails as a whole.
    if (ansi.size() > static_cast<size_t>(size) || out == nullptr) return 0;
    // No zero is added here. The output is terminated only if the count took in the terminator, as
    // it does with length -1.
    std::memcpy(out, ansi.data(), ansi.size());
    return static_cast<int>(ansi.size());
}

// Runs a modal dialog without a message loop: the dialog handler acts as the user and returns when
// it is done. A dialog still open after that is closed, and one that never called EndDialog
// answers IDCANCEL. If the dialog cannot be created the answer is -1.
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                       DLGPROC procedure, LPARAM initParam) {
    std::shared_ptr<DialogState> state;
    HWND dialog = CreateDialogWindow(instance, dialogTemplate, owner, procedure, initParam, true, state);
    if (dialog == nullptr) return -1;
    // Remembers whether the owner was enabled, so that an owner already disabled, for instance by
    // an outer dialog, is not enabled at the end.
    const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);
    if (Open(dialog, state) && State().dialogHandler) {
        // Calls a copy, because the handler may set another handler or none while it runs.
        standin::DialogHandler handler = State().dialogHandler;
        handler(dialog);
    }
    if (Open(dialog, state)) SendMessageA(dialog, WM_CLOSE, 0, 0);
    // Reached with ended still false when the procedure ignored the closing or destroyed the
    // window without EndDialog.
    if (!state->ended) {
        state->ended = true;
        state->result = IDCANCEL;
    }
    DestroyWindow(dialog);
    if (disableOwner) EnableWindow(owner, TRUE);
    return state->result;
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                       DLGPROC procedure, LPARAM initParam) {
    std::shared_ptr<DialogState> state;
    // The local state goes away on return; the dialogs map keeps the state for as long as the
    // dialog is recorded there.
    return CreateDialogWindow(instance, dialogTemplate, owner, procedure, initParam, false, state);
}

// Records the result and does not destroy the window. For a modal dialog DialogBoxIndirectParamA
// does that once the handler has returned.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    auto it = State().dialogs.find(dialog);
    if (it == State().dialogs.end()) return FALSE;
    it->second->ended = true;
    it->second->result = result;
    // A modeless dialog is only hidden; its owner destroys it.
    if (!it->second->modal) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int object) { return object == SYSTEM_FONT ? SystemFont() : nullptr; }

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    if (object != SystemFont()) return 0;
    // A null buffer asks for the size needed.
    if (out == nullptr) return static_cast<int>(sizeof(LOGFONTA));
    if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
    LOGFONTA font{};
    font.lfHeight = 16;
    font.lfWeight = 700;
    font.lfCharSet = State().systemCharset;
    std::strcpy(font.lfFaceName, "System");
    std::memcpy(out, &font, sizeof font);
    return static_cast<int>(sizeof font);
}

}  // extern "C"

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName), m_hInstance(nullptr) {
    // The first object constructed becomes the application; later ones do not replace it, and
    // their destructors leave it in place.
    if (Module().app == nullptr) Module().app = this;
}

CWinApp::~CWinApp() {
    if (Module().app == this) Module().app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return Module().app; }

HINSTANCE AfxGetInstanceHandle() { return Module().instance; }

namespace standin {

// A resource with the same module, type, name and language is replaced in place. Its HRSRC stays
// valid, but an address obtained earlier from LoadResource does not.
void AddResource(const std::string& modulePath, LPCSTR type, LPCSTR name, WORD language,
                 std::vector<unsigned char> data) {
    std::string key = PathKey(modulePath), t = NameKey(type), n = NameKey(name);
    HRSRC__* r = Find(key, t, n, language);
    if (r == nullptr) {
        State().resources.push_back(std::make_unique<HRSRC__>());
        r = State().resources.back().get();
        r->module = key;
        r->type = t;
        r->name = n;
        r->language = language;
    }
    // The size must be taken before the data is moved away and before the extra zero is added.
    r->size = static_cast<DWORD>(data.size());
    r->data = std::move(data);
    r->data.push_back(0);
}

void RemoveResources(const std::string& modulePath) {
    std::string key = PathKey(modulePath);
    auto& all = State().resources;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& r) { return r->module == key; }), all.end());
}

void FailLoadResource(int k) { State().loads.Add(k); }
void FailLockResource(int k) { State().locks.Add(k); }

// Detaches what was attached, loads the module and starts the application object. The module stays
// attached when there is no application object or InitInstance answers FALSE, until DetachLibrary
// is called.
BOOL AttachLibrary(const std::string& path) {
    DetachLibrary();
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) return FALSE;
    ModuleState& m = Module();
    m.instance = module;
    m.attached = true;
    if (m.app == nullptr) return FALSE;
    // Set before InitInstance, so that the application can already use its instance handle there.
    m.app->m_hInstance = module;
    return m.app->InitInstance();
}

void DetachLibrary() {
    ModuleState& m = Module();
    if (!m.attached) return;
    // ExitInstance runs before the module is freed, while its resources can still be found.
    if (m.app) m.app->ExitInstance();
    FreeLibrary(m.instance);
    m.instance = nullptr;
    m.attached = false;
}

void SetDialogHandler(DialogHandler handler) { State().dialogHandler = std::move(handler); }

void SetSystemFontCharset(BYTE charset) { State().systemCharset = charset; }

void ResetResources() {
    // Comes first, because ExitInstance may still need the resources cleared below.
    DetachLibrary();
    ResourceState& s = State();
    s.resources.clear();
    s.loads = Failures{};
    s.locks = Failures{};
    s.dialogHandler = nullptr;
    s.systemCharset = SHIFTJIS_CHARSET;
}

}  // namespace standin
