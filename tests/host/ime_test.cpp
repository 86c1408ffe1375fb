// The IME state through the host's support library, help, refresh and the
// pass-through requests, through the simulated host.
#include "host/ime.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/command_state.h"
#include "host/element_storage.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "platform/standin.h"
#include "simhost/resource_requests.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
namespace res = simhost::resources;

class ImeTest : public HostTest {
protected:
    HWND Dialog() const { return host().View(); }  // any window of the host
    // Each call becomes one string of function and state, so a test can compare in one step which
    // library calls were made and in what order.
    static std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const auto& c : res::ImeCalls()) out.push_back(c.function + " " + std::to_string(c.state));
        return out;
    }
    static std::vector<simhost::Request> Logged(UINT message) {
        std::vector<simhost::Request> out;
        for (const auto& r : host().Log())
            if (r.message == message) out.push_back(r);
        return out;
    }
};

TEST_F(ImeTest, ADialogTakesTheSavedStateAndGivesItBack) {
    res::SetSavedImeState(1);
    EXPECT_EQ(RestoreImeStatus(Dialog()), 1);
    EXPECT_EQ(res::ImeOpen(Dialog()), 1);
    // The user closes the dialog with its IME open: the host keeps that.
    res::SetSavedImeState(0);
    SaveImeStatus(Dialog());
    EXPECT_EQ(res::SavedImeState(), 1);
    EXPECT_EQ(res::ImeOpen(Dialog()), 0);
    // The first call belongs to the restore, the other two to the save. The status has to be read
    // before the IME is closed; in the other order the save would store 0 instead of 1.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetIMEOpen 1", "GetIMEStatus 0", "SetIMEOpen 0"}));
    for (const auto& c : res::ImeCalls()) EXPECT_EQ(c.window, Dialog());
    auto state = Logged(msg::ImeState);
    ASSERT_EQ(state.size(), 2u);
    // wParam 0 asks the host for the saved state, wParam 1 stores the value in lParam.
    EXPECT_EQ(state[0].wParam, 0u);
    EXPECT_EQ(state[1].wParam, 1u);
    EXPECT_EQ(state[1].lParam, 1);
    // Loaded and released around every call.
    EXPECT_EQ(standin::ModuleLoadCount(res::ImeLibraryPath()), 0);
}

TEST_F(ImeTest, ASingleByteSystemLoadsNothingButStillStoresZero) {
    standin::SetSystemFontCharset(ANSI_CHARSET);
    // Starting from 1 shows that the save really writes: it has no IME to ask and overwrites the 1
    // with 0.
    res::SetSavedImeState(1);
    EXPECT_EQ(RestoreImeStatus(Dialog()), 0);
    EXPECT_EQ(SaveImeStatus(Dialog()), 0);
    EXPECT_TRUE(res::ImeCalls().empty());
    EXPECT_EQ(res::SavedImeState(), 0);
    auto state = Logged(msg::ImeState);
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(state[1].lParam, 0);
}

TEST_F(ImeTest, ALibraryWithoutItsFunctionsGivesZeroAndIsReleased) {
    // The library loads here but its status query is missing, so the save has no state to read and
    // stores 0. In the last part the library itself is absent and nothing is called.
    res::SetImeLibrary(true, false);
    res::SetSavedImeState(1);
    RestoreImeStatus(Dialog());
    EXPECT_EQ(SaveImeStatus(Dialog()), 1);  // the close still runs
    EXPECT_EQ(res::SavedImeState(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetIMEOpen 1", "SetIMEOpen 0"}));
    EXPECT_EQ(standin::ModuleLoadCount(res::ImeLibraryPath()), 0);

    res::SetImeLibrary(false, false);
    EXPECT_EQ(RestoreImeStatus(Dialog()), 0);
    EXPECT_EQ(SaveImeStatus(Dialog()), 0);
    EXPECT_EQ(res::ImeCalls().size(), 2u);
}

TEST(ImeLibraryPath, BesideTheExecutable) {
    struct Case {
        const char* executable;
        size_t size;
        int result;
        const char* path;
    };
    // 3 + 250 + 9 = 262 characters, already more than MAX_PATH (260) holds, and the folder plus
    // the library name would be 254 + 11 = 265 without the terminator.
    const std::string deep = "C:\\" + std::string(250, 'D') + "\\HOST.EXE";
    // The sizes 20 and 19 sit on either side of the limit: the folder takes 8 characters, the
    // library name 11 and the terminator 1, together 20. One byte less gives an empty string and
    // 0.
    const Case cases[] = {
        {"C:\\HOST\\HOST.EXE", MAX_PATH, 1, "C:\\HOST\\Quorvel.dll"},
        {"C:\\A\\B\\cad.exe", MAX_PATH, 1, "C:\\A\\B\\Quorvel.dll"},
        {"HOST.EXE", MAX_PATH, 1, "Quorvel.dll"},
        {"C:/HOST/HOST.EXE", MAX_PATH, 1, "Quorvel.dll"},  // only a backslash ends the folder
        {nullptr, MAX_PATH, 1, "Quorvel.dll"},
        {"C:\\HOST\\HOST.EXE", 20, 1, "C:\\HOST\\Quorvel.dll"},
        {"C:\\HOST\\HOST.EXE", 19, 0, ""},  // no path cut short
        {deep.c_str(), MAX_PATH, 0, ""},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        // The filler proves that a failing call writes the terminator itself, since an untouched
        // buffer would start with Z.
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(SupportLibraryPath(c.executable, out, c.size), c.result) << c.path;
        EXPECT_STREQ(out, c.path);
    }
}

TEST_F(ImeTest, HelpIsACommandToTheHostWindow) {
    ShowHostHelp();
    EXPECT_EQ(simhost::resources::HelpRequests(), 1);
    ASSERT_EQ(host().Log().size(), 1u);
    EXPECT_EQ(host().Log()[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(host().Log()[0].wParam, 166u);
    EXPECT_EQ(host().Log()[0].lParam, 2);
}

TEST_F(ImeTest, RefreshTakesItsThreeKinds) {
    // Six calls but three messages: 0, 4 and -1 fall outside the range 1 to 3 and are dropped
    // without a request.
    for (int kind : {0, 1, 2, 3, 4, -1}) RequestHostRefresh(kind);
    auto refresh = Logged(msg::RefreshRequest);
    ASSERT_EQ(refresh.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(refresh[i].wParam, static_cast<WPARAM>(i + 1));
}

TEST_F(ImeTest, PassThroughRequestsGoInTheirFormsAndAnswerUnchanged) {
    // A row holds a call and what the host should see of it. With wParam 0x10009 just the low word
    // 9 is passed on and the value is dropped; for 2010 the value goes with wParam 2 but becomes 0
    // with 3; unsent rows answer 0 and leave the log empty.
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM value;
        bool sent;
        WPARAM sentWParam;
        LPARAM sentLParam;
    };
    const Case cases[] = {
        {2018, 1, 55, true, 1, 55},       {2018, 0, 55, false, 0, 0},    {2008, 4, 55, true, 4, 0},
        {2009, 0, 55, true, 0, 0},        {2010, 3, 55, true, 3, 0},     {2010, 2, 55, true, 2, 55},
        {2015, 20, 55, true, 20, 55},     {2015, 7, 55, false, 0, 0},    {1929, 1, 55, true, 1, 0},
        {1930, 2, 55, false, 0, 0},       {1896, 0, 55, true, 0, 55},    {2012, 0, -3, true, 0, -3},
        {2012, 1, 55, false, 0, 0},       {1897, 0, 55, true, 0, 55},    {1897, 0x10009, 55, true, 9, 0},
        {1898, 0x10009, 55, true, 9, 0},  {1902, 1, 55, true, 1, 0},     {1902, 2, 55, false, 0, 0},
        {1903, 1, 0, true, 1, 0},         {1903, 0, 0, false, 0, 0},     {1912, 3, 55, true, 3, 55},
        {1912, 2, 55, true, 2, 0},        {1912, 5, 55, false, 0, 0},    {1912, 7, 55, false, 0, 0},
        {1879, 1, 55, true, 1, 55},       {1879, 0, 55, false, 0, 0},    {1999, 0, 55, false, 0, 0},
    };
    for (const Case& c : cases) {
        host().ClearLog();
        // The answer is filed under the message and wParam that the host should receive, and each
        // message has its own number, such as 1000 + 2018 = 3018, so an answer can be traced to
        // its request.
        res::SetPassThroughAnswer(c.message, c.sentWParam, 1000 + c.message);
        LRESULT answer = SendHostPassThrough(c.message, c.wParam, c.value);
        auto log = host().Log();
        if (!c.sent) {
            EXPECT_TRUE(log.empty()) << c.message << " " << c.wParam;
            EXPECT_EQ(answer, 0);
            continue;
        }
        ASSERT_EQ(log.size(), 1u) << c.message;
        EXPECT_EQ(log[0].message, c.message);
        EXPECT_EQ(log[0].wParam, c.sentWParam) << c.message;
        EXPECT_EQ(log[0].lParam, c.sentLParam) << c.message;
        // 2015 belongs to no handler of this host: it answers 0.
        EXPECT_EQ(answer, c.message == 2015 ? 0 : 1000 + c.message) << c.message;
    }
}

TEST_F(ImeTest, TheHostsPointComesInUserCoordinatesWhenTheyAreOn) {
    res::SetHostPoint({3.0, 4.0});
    res::SetPassThroughAnswer(msg::HostPoint1912, msg::HostPointForm, 9);
    Point2D point{};
    EXPECT_EQ(ReadHostPoint1912(&point), 9);
    EXPECT_EQ(point.x, 3.0);
    EXPECT_EQ(point.y, 4.0);
    EXPECT_EQ(Logged(msg::ConvertPoint).size(), 0u);

    auto& drawing = simhost::HostDrawingState::Get();
    drawing.conversionFlags = kUserCoordinates;
    drawing.ucsOrigin = {1.0, 1.0};
    drawing.ucsAngle = 0.0;
    // The expected point is made with the same conversion before the log is cleared, so just the
    // request from ReadHostPoint1912 is counted below.
    Point2D expected{3.0, 4.0};
    ASSERT_EQ(ConvertPointToUser(kUserCoordinates, 0, &expected), 1);
    // Guards the test itself: if the conversion changed nothing, the comparisons below would hold
    // without it.
    ASSERT_NE(expected.x, 3.0);
    host().ClearLog();
    EXPECT_EQ(ReadHostPoint1912(&point), 9);
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
    auto convert = Logged(msg::ConvertPoint);
    ASSERT_EQ(convert.size(), 1u);
    EXPECT_EQ(convert[0].wParam & 0x8000, 0u);

    host().ClearLog();
    EXPECT_EQ(ReadHostPoint1912(nullptr), 0);
    EXPECT_TRUE(host().Log().empty());
}

TEST_F(ImeTest, TheHostsPairComesAsOneValue) {
    res::SetHostPair(7, -2);
    // The first number fills the low 32 bits and the second the high 32: 7 gives 00000007 and -2
    // gives FFFFFFFE.
    EXPECT_EQ(ReadHostPair1913(), static_cast<int64_t>(0xFFFFFFFE00000007ull));
    res::SetHostPair(-1, 0);
    // The low half must be widened without its sign; sign extension of -1 would fill the high half
    // with ones and hide the 0.
    EXPECT_EQ(ReadHostPair1913(), 0xFFFFFFFFll);
}

TEST_F(ImeTest, TheHostsTextAttributesComeInWorkingSizes) {
    simhost::Setup setup;
    setup.drawingScale = 2.0;
    Start(setup);
    auto& drawing = simhost::HostDrawingState::Get();
    drawing.textAttributes.height = 5.0;
    drawing.textAttributes.spacing = 1.0;
    TextAttributeRecord expected = drawing.textAttributes;
    ConvertTextAttributeSizes(kReadingDirection, &expected);
    const double height = expected.height;
    // A scale that left 5.0 as it is would let the memcmp below pass without any conversion of the
    // height.
    ASSERT_NE(height, 5.0);

    TextAttributeRecord attributes{};
    host().ClearLog();
    EXPECT_EQ(ReadHostTextAttributes1879(&attributes, 3), 1);
    EXPECT_EQ(std::memcmp(&attributes, &expected, sizeof attributes), 0);
    auto sent = Logged(msg::HostTextAttributes1879);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 0u);

    // Nothing to fill, nothing asked; a host that does not fill changes nothing.
    host().ClearLog();
    EXPECT_EQ(ReadHostTextAttributes1879(nullptr, 3), 0);
    EXPECT_EQ(ReadHostTextAttributes1879(&attributes, 0), 0);
    EXPECT_TRUE(host().Log().empty());
    res::SetPassThroughAnswer(msg::HostTextAttributes1879, 0, 0);
    TextAttributeRecord untouched{};
    untouched.height = 1.5;
    TextAttributeRecord before = untouched;
    // On the answer 0 the size conversion must be skipped as well, or the 1.5 already in the
    // record would be scaled.
    EXPECT_EQ(ReadHostTextAttributes1879(&untouched, 3), 0);
    EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);
}

}  // namespace
