/*
 * Tests window messages and geometry, module loading and message boxes through the Win32 calls,
 * with the standin functions setting up what those calls find. The window tests share a procedure
 * that appends each message to a list, so the order of delivery can be checked along with the
 * answers. Their fixture registers the class and creates one top window; the other tests have no
 * fixture and call standin::Reset themselves at both ends, so that one test's modules, paths and
 * handlers do not reach the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/standin.h"
#include "platform/win32.h"

namespace {

// Kept at file level because a window procedure is a plain function and cannot reach the test
// object. SetUp renews both.
std::vector<UINT> seen;
HWND self = nullptr;

LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM) {
    seen.push_back(message);
    // A request answered from inside another one, as the host does.
    if (message == WM_USER + 1) return SendMessageA(window, WM_USER + 2, wParam + 1, 0) + 100;
    if (message == WM_USER + 2) return static_cast<LRESULT>(wParam);
    return 0;
}

// An answer of -1 to WM_CREATE makes the creation fail.
LRESULT CALLBACK RefuseCreation(HWND, UINT message, WPARAM, LPARAM) { return message == WM_CREATE ? -1 : 0; }

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        seen.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Recorder;
        wc.lpszClassName = "Recorder";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // Class names match without case. The creation already sends WM_CREATE, so a test starts
        // with one entry in the list.
        self = CreateWindowExA(0, "RECORDER", "top", 0, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(self, nullptr);
    }
    void TearDown() override { standin::Reset(); }
};

TEST_F(Windows, SendIsSynchronousAndReentrant) {
    // The outer message passes 5 + 1 = 6 to the inner one, which returns it, and the outer adds
    // 100: 106. The inner call has to finish before the outer can answer.
    EXPECT_EQ(SendMessageA(self, WM_USER + 1, 5, 0), 106);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(SendMessageA(nullptr, WM_USER, 0, 0), 0);
}

TEST_F(Windows, PostedMessagesWaitForTheirWindow) {
    ASSERT_TRUE(PostMessageA(self, WM_USER + 2, 9, 0));
    // Only WM_CREATE so far: posting just queues the message. The procedure runs inside
    // DispatchMessageA, which hands back its answer.
    EXPECT_EQ(seen.size(), 1u);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&m), 9);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // A destroyed window takes its queued messages with it.
    PostMessageA(self, WM_USER + 2, 1, 0);
    DestroyWindow(self);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(self, WM_USER, 0, 0));
}

// A child's position counts from its parent's client area, so inner starts at 10 + 50 + 5 = 65
// across and 20 + 40 + 5 = 65 down the screen. The point 68, 69 is therefore 3, 4 within it.
TEST_F(Windows, GeometryOfNestedWindows) {
    HWND child = CreateWindowExA(0, "Recorder", "child", WS_CHILD, 50, 40, 100, 80, self, nullptr, nullptr, nullptr);
    HWND inner = CreateWindowExA(0, "Recorder", "inner", WS_CHILD, 5, 5, 10, 10, child, nullptr, nullptr, nullptr);
    POINT p{10 + 50 + 5 + 3, 20 + 40 + 5 + 4};
    ASSERT_TRUE(ScreenToClient(inner, &p));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    struct Case {
        POINT at;
        HWND expected;
    };
    // The child covers 50 to 149 across and 40 to 119 down; its far edges are outside. The point
    // 60, 50 also lies on inner, yet the answer is child, as only direct children are searched.
    // Points outside the parent give null.
    const Case cases[] = {{{60, 50}, child}, {{10, 10}, self}, {{149, 119}, child}, {{150, 120}, self},
                          {{-1, 5}, nullptr}, {{300, 5}, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(ChildWindowFromPoint(self, c.at), c.expected) << c.at.x << "," << c.at.y;
    RECT r{};
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 80);
    DestroyWindow(self);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_EQ(standin::LiveWindowCount(), 0);
}

TEST_F(Windows, CreateRefusedByTheProcedureOrForAnUnknownClass) {
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RefuseCreation;
    wc.lpszClassName = "Refuser";
    RegisterClassA(&wc);
    // A refused creation must not leave a half-made window in the count.
    int before = standin::LiveWindowCount();
    EXPECT_EQ(CreateWindowExA(0, "Refuser", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(standin::LiveWindowCount(), before);
}

int WINAPI Answer() { return 42; }

TEST(Modules, LoadedByNameOrPathOnlyWhenPresent) {
    standin::Reset();
    standin::RegisterModule("C:\\Host\\Quorvel.dll", {{"GetIMEStatus", &Answer}});
    // The name is matched without case and with either slash. A full path must match the folder
    // too, so the same file name under D:\Other is not found, and failed loads do not raise the
    // count.
    HMODULE byName = LoadLibraryA("quorvel.DLL");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(LoadLibraryA("c:/host/QUORVEL.dll"), byName);
    EXPECT_EQ(LoadLibraryA("D:\\Other\\Quorvel.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA("morvia.dll"), nullptr);
    EXPECT_EQ(standin::ModuleLoadCount("C:\\HOST\\QUORVEL.DLL"), 2);
    FARPROC f = GetProcAddress(byName, "GetIMEStatus");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(), 42);
    EXPECT_EQ(GetProcAddress(byName, "SetIMEOpen"), nullptr);
    // Two loads need two frees. The third free fails, and the handle finds no more functions.
    EXPECT_TRUE(FreeLibrary(byName));
    EXPECT_TRUE(FreeLibrary(byName));
    EXPECT_FALSE(FreeLibrary(byName));
    EXPECT_EQ(GetProcAddress(byName, "GetIMEStatus"), nullptr);
    standin::Reset();
}

TEST(Modules, ExecutablePathIsCutToTheBuffer) {
    standin::Reset();
    standin::SetExecutablePath("C:\\Prog\\Host.exe");
    char buffer[8];
    // The answer is the number of characters copied: 7 and a closing zero fill the 8 bytes.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "C:\\Prog");
    char whole[64];
    EXPECT_EQ(GetModuleFileNameA(nullptr, whole, sizeof whole), 16u);
    EXPECT_STREQ(whole, "C:\\Prog\\Host.exe");
    standin::Reset();
}

TEST(MessageBoxes, AnsweredByTheHandlerOrTheFirstButton) {
    standin::Reset();
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OKCANCEL), IDOK);
    std::string text;
    // The handler's answer is passed on unchanged, even IDCANCEL for a box with only an OK button.
    // Both handlers hold references to locals of this test, so they must not be called after it
    // returns.
    standin::SetMessageBoxHandler([&](HWND, const char* t, const char*, UINT) {
        text = t;
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Dialog Not Found.", "c", MB_OK), IDCANCEL);
    EXPECT_EQ(text, "Dialog Not Found.");
    std::vector<UINT> beeps;
    standin::SetBeepHandler([&](UINT type) { beeps.push_back(type); });
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONHAND}));
    standin::Reset();
}

}  // namespace
