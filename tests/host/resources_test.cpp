// String-table entries, dialog templates, error boxes, the language's
// character set and the confirmation boxes, through the simulated host.
#include "host/resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "command/application.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "platform/standin.h"
#include "simhost/resource_requests.h"
#include "simhost/scenario.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
namespace res = simhost::resources;
using kovren::command::ModuleInstance;

// 17 bytes in Shift-JIS: six two-byte characters and five spaces. Some second bytes are plain
// ASCII, such as the 's' of 行 and the '@' of 法, so a cut has to follow lead bytes from the start
// of the text.
constexpr const char* kSheetTitle = "\x95\xBD \x8Ds \x90\xA1 \x96@ \x90\xDD \x92\xE8";  // 平 行 寸 法 設 定
// Shown when the library, the block or the language's version of it is not found. The next text is
// for a block that was found but could not be loaded.
constexpr const char* kNotLocated = "The location of the specified resource cannot be determined.(ZuGetCmdString)";
constexpr const char* kNoHandle = "A handle to the resource cannot be obtained.(ZuGetCmdString)";

// Adds short-cuts over the simulated host. Boxes, dialogs and the language are state shared
// through that host, so tests that loop over cases call Start first to begin each one with an
// empty list of boxes.
class ResourcesTest : public HostTest {
protected:
    // Writes straight into the host's state, so the next look-up sees the new language without a
    // restart.
    static void SetLanguage(int language) { simhost::HostDrawingState::Get().language = language; }
    // Runs a look-up on a buffer filled with 'Z'. An untouched buffer comes back as 599 times 'Z',
    // which tells "left alone" from "set to empty". max must not exceed the 600 bytes of the
    // buffer.
    static std::string Load(HINSTANCE module, UINT id, int max = 256, int* result = nullptr) {
        char buffer[600];
        std::memset(buffer, 'Z', sizeof buffer);
        buffer[sizeof buffer - 1] = 0;
        int r = LoadResourceString(module, id, buffer, max);
        if (result) *result = r;
        return buffer;
    }
    // Adds a load reference that the caller has to give back with FreeLibrary.
    static HINSTANCE Morvia() { return LoadLibraryA(kMultilingualLibrary); }
    // The boxes shown so far, as "caption|text".
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& b : res::Boxes()) out.push_back(b.caption + "|" + b.text);
        return out;
    }
};

TEST_F(ResourcesTest, TheApplicationObjectKeepsTheLibrarysModuleFromItsStartUp) {
    // A second load returns the handle of the module already in memory and raises its count. The
    // FreeLibrary below undoes that, so the final count of 1 is the host's own.
    HMODULE library = LoadLibraryA(res::LibraryPath().c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(ModuleInstance(), library);
    EXPECT_EQ(AfxGetInstanceHandle(), library);
    ASSERT_NE(AfxGetApp(), nullptr);
    EXPECT_STREQ(AfxGetApp()->m_pszAppName, "extrcmd.dll");
    FreeLibrary(library);
    // The host's start-up loaded it once and keeps it loaded.
    EXPECT_EQ(standin::ModuleLoadCount(res::LibraryPath()), 1);
}

TEST_F(ResourcesTest, LibraryStringsLoadInEveryHostLanguage) {
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {7000, kSheetTitle},
        {7851, "\x93o  \x98^"},
        {7852, "\x8E\xE6  \x8F\xC1"},
        {7853, "\x88\xEA  \x8E\x9E"},
        {1131, "\x95W  \x8F\x80"},
        {1132, "\x97\xBC\x8AO\x90\xA1"},
        {7000 + 0x10000, kSheetTitle},  // the id counts by its low 16 bits
    };
    // The library's texts are the same under all three languages, unlike those of the multilingual
    // library.
    for (int language : {1041, 1033, 1042}) {
        SetLanguage(language);
        for (const Case& c : cases) {
            int result = 0;
            EXPECT_EQ(Load(ModuleInstance(), c.id, 256, &result), c.text) << c.id << " in " << language;
            EXPECT_EQ(result, 1);
        }
    }
    EXPECT_TRUE(res::Boxes().empty());
    // The look-up still asks the host for its language first, although the answer makes no
    // difference to these texts.
    EXPECT_EQ(messages().front(), msg::HostLanguage);
}

// A block holds 16 strings and blocks count from 1: 7000 / 16 is 437 with 8 left over, which gives
// block 438, entry 8.
TEST_F(ResourcesTest, StringSevenThousandIsEntryEightOfBlock438) {
    HRSRC block = FindResourceExA(ModuleInstance(), RT_STRING, MAKEINTRESOURCEA(438), 0);
    ASSERT_NE(block, nullptr);
    const auto* p = static_cast<const unsigned char*>(LockResource(LoadResource(ModuleInstance(), block)));
    ASSERT_NE(p, nullptr);
    size_t at = 0;
    uint16_t length = 0;
    // Entries have no terminator, just a 16-bit length and that many UTF-16 units, so entry 8 is
    // found by walking over the eight before it. In the last round only the length is read, which
    // leaves the offset on the first character.
    for (int i = 0; i <= 8; ++i) {
        std::memcpy(&length, p + at, 2);
        at += 2;
        if (i < 8) at += 2u * length;
    }
    EXPECT_EQ(length, 11u);  // 平 行 寸 法 設 定
    char16_t first = 0;
    std::memcpy(&first, p + at, 2);
    EXPECT_EQ(first, u'平');
}

TEST_F(ResourcesTest, MultilingualStringsFollowTheHostLanguage) {
    struct Case {
        int language;
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {1041, 100, "\x81}"},
        {1041, 110, "\x91\xB1\x8Ds\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H"},
        {1041, 1001, "\x92\xB7\x82\xB3\x90\xA1\x96@"},
        {1033, 110, "Do you want to continue?"},
        {1033, 1001, "Length"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        char buffer[256] = "unchanged";
        EXPECT_EQ(LoadMultilingualString(c.id, buffer, sizeof buffer), 1);
        EXPECT_STREQ(buffer, c.text) << c.id << " in " << c.language;
    }
    // LoadMultilingualString loads the library for the call and releases it again, so no reference
    // remains after five look-ups.
    EXPECT_EQ(standin::ModuleLoadCount(res::MultilingualPath()), 0);
    EXPECT_TRUE(res::Boxes().empty());
}

TEST_F(ResourcesTest, MissingStringsShowTheErrorBoxAndLeaveTheBuffer) {
    struct Case {
        const char* what;
        int language;
        UINT id;
        bool removeLibrary;
    };
    // String 110 exists in Japanese and English but not in Korean, and 9999 lies in a block that
    // does not exist. All three cases end in the same box and result.
    const Case cases[] = {
        {"no Korean texts", 1042, 110, false},
        {"no such block", 1041, 9999, false},
        {"no library", 1041, 110, true},
    };
    for (const Case& c : cases) {
        Start(simhost::Setup{});
        SetLanguage(c.language);
        if (c.removeLibrary) res::RemoveMultilingualLibrary();
        char buffer[32] = "unchanged";
        EXPECT_EQ(LoadMultilingualString(c.id, buffer, sizeof buffer), 0) << c.what;
        EXPECT_STREQ(buffer, "unchanged") << c.what;
        ASSERT_EQ(res::Boxes().size(), 1u) << c.what;
        const res::ShownBox& box = res::Boxes()[0];
        EXPECT_EQ(box.caption, "Error in Multilingual");
        EXPECT_EQ(box.text, kNotLocated);
        EXPECT_EQ(box.owner, host().Window());
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
        // The library is released on the failing path too.
        EXPECT_EQ(standin::ModuleLoadCount(res::MultilingualPath()), 0) << c.what;
    }
}

TEST_F(ResourcesTest, AResourceThatCannotBeLoadedOrLocked) {
    int result = -1;
    // Makes one load fail; the look-up after it gets its block again.
    standin::FailLoadResource(1);
    // The look-up was offered 32 bytes and wrote none of them, not even a terminator.
    EXPECT_EQ(Load(ModuleInstance(), 7000, 32, &result), std::string(599, 'Z'));  // unchanged
    EXPECT_EQ(result, 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("Error in Multilingual|") + kNoHandle}));

    // A block that cannot be locked reads as the empty string.
    standin::FailLockResource(1);
    // Once the block is loaded the look-up counts as successful, so a failed lock gives result 1
    // with an empty text and adds no box.
    EXPECT_EQ(Load(ModuleInstance(), 7000, 32, &result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(res::Boxes().size(), 1u);
}

// The limit is 511 bytes plus a terminator, whatever the caller's buffer holds: 255 kana make 510
// bytes and pass, 256 make 512 and give an empty text. In ASCII the border lies between 511 and
// 512 characters. The 600 bytes offered rule out the caller's buffer as the cause.
TEST_F(ResourcesTest, EntriesAreConvertedWholeOrNotAtAll) {
    const std::u16string kana510(255, u'あ'), kana512(256, u'あ');
    const std::u16string ascii511(511, u'a'), ascii512(512, u'a');
    // Ids 4000 to 4015 share one block, so adding 4001 to 4005 also makes 4000 exist as an empty
    // entry. The emoji is two UTF-16 units but becomes a single '?'.
    const kovren::resources::StringEntry entries[] = {
        {4001, kana510.c_str()}, {4002, kana512.c_str()}, {4003, ascii511.c_str()}, {4004, ascii512.c_str()},
        {4005, u"\U0001F600x"},  // no Shift-JIS form: the default character
    };
    res::AddModuleStrings(res::MultilingualPath(), res::kJapanese, entries);
    HINSTANCE morvia = Morvia();
    std::string kana;
    for (int i = 0; i < 255; ++i) kana += "\x82\xA0";
    struct Case {
        UINT id;
        std::string text;
    };
    const Case cases[] = {
        {4000, ""},  // an empty entry of a block that exists
        {4001, kana},
        {4002, ""},
        {4003, std::string(511, 'a')},
        {4004, ""},
        {4005, "?x"},
    };
    for (const Case& c : cases) {
        int result = 0;
        std::string text = Load(morvia, c.id, 600, &result);
        EXPECT_EQ(result, 1) << c.id;
        EXPECT_EQ(text, c.text) << c.id;
    }
    FreeLibrary(morvia);
    EXPECT_TRUE(res::Boxes().empty());
}

TEST_F(ResourcesTest, TextsAreCutToTheBufferWithoutSplittingACharacter) {
    struct Case {
        int max;
        const char* text;
    };
    // max includes the terminator, so the 17-byte title needs 18. With 17 there is room for 16
    // bytes, but the sixteenth would be the first half of 定, so the text stops after 15. With 2
    // the single free byte cannot hold 平 and the result is empty.
    const Case cases[] = {
        {256, kSheetTitle},
        {18, kSheetTitle},
        {17, "\x95\xBD \x8Ds \x90\xA1 \x96@ \x90\xDD "},
        {10, "\x95\xBD \x8Ds \x90\xA1 "},  // at most 9 bytes
        {9, "\x95\xBD \x8Ds \x90\xA1"},
        {8, "\x95\xBD \x8Ds "},  // the next character would not fit whole
        {2, ""},
        {1, ""},
    };
    for (const Case& c : cases) {
        char buffer[300];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(LoadResourceString(ModuleInstance(), 7000, buffer, c.max), 1);
        EXPECT_STREQ(buffer, c.text) << c.max;
        // The first byte beyond max must still be the filler, also when max is larger than the
        // text needs.
        EXPECT_EQ(buffer[c.max], 'Z') << "written past " << c.max;
    }
    // No buffer: nothing to fill, nothing asked.
    host().ClearLog();
    char one = 'Z';
    // A size of 0 or a null buffer is turned away before the host is asked for its language, hence
    // the empty log.
    EXPECT_EQ(LoadResourceString(ModuleInstance(), 7000, &one, 0), 0);
    EXPECT_EQ(LoadResourceString(ModuleInstance(), 7000, nullptr, 10), 0);
    EXPECT_EQ(one, 'Z');
    EXPECT_TRUE(messages().empty());
}

// A dialog procedure that records what it gets and ends on OK and Cancel.
struct DialogProbe {
    // A dialog procedure is a bare function pointer, so what it sees has to be kept in statics.
    // They outlast a dialog, and a test calls Reset before a run whose records it checks.
    static inline std::vector<UINT> messages;
    static inline LPARAM initParam = 0;
    // Starts as true, so a false value proves that the procedure ran while the owner was disabled.
    static inline bool ownerEnabled = true;
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        messages.push_back(message);
        if (message == WM_INITDIALOG) initParam = lParam;
        // The low word of wParam is the control's id; the high word carries the notification code
        // and is masked off.
        if (message == WM_COMMAND && ((wParam & 0xFFFF) == IDOK || (wParam & 0xFFFF) == IDCANCEL)) {
            // Read before EndDialog, while the dialog still holds its owner disabled.
            ownerEnabled = IsWindowEnabled(simhost::Host::Get().Window()) != 0;
            EndDialog(dialog, static_cast<INT_PTR>(wParam & 0xFFFF));
            return TRUE;
        }
        return FALSE;
    }
    // Records messages but never calls EndDialog, so the dialog has to be brought to an end from
    // outside.
    static INT_PTR CALLBACK Stubborn(HWND, UINT message, WPARAM, LPARAM) {
        messages.push_back(message);
        return FALSE;
    }
    static void Reset() {
        messages.clear();
        initParam = 0;
        ownerEnabled = true;
    }
};

TEST_F(ResourcesTest, ModalDialogsRunFromTheLibrarysTemplate) {
    DialogProbe::Reset();
    // The press has to be queued beforehand, because the modal call below does not return until
    // the dialog has ended.
    res::QueueDialogPress(IDOK);
    HWND owner = host().Window();
    EXPECT_EQ(ResourceDialogBox(ModuleInstance(), MAKEINTRESOURCEA(301), owner, &DialogProbe::Proc), IDOK);
    ASSERT_EQ(res::Dialogs().size(), 1u);
    std::vector<int> ids = res::Dialogs()[0].controls;
    // Sorted so that the check covers which controls exist and not the order in which they were
    // created.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 9, 1241, 1242, 1251, 1252}));
    ASSERT_FALSE(DialogProbe::messages.empty());
    EXPECT_EQ(DialogProbe::messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_FALSE(DialogProbe::ownerEnabled);  // modal: the owner waits
    EXPECT_TRUE(IsWindowEnabled(owner));
    // "#32770" is the window class of Windows dialogs; an empty list means the modal dialog was
    // destroyed.
    EXPECT_TRUE(standin::WindowsOfClass("#32770").empty());

    // With an initialisation value; a user who only closes the dialog.
    DialogProbe::Reset();
    EXPECT_EQ(ResourceDialogBoxParam(ModuleInstance(), MAKEINTRESOURCEA(301), owner, &DialogProbe::Proc, 77),
              IDCANCEL);
    EXPECT_EQ(DialogProbe::initParam, 77);
    EXPECT_NE(std::find(DialogProbe::messages.begin(), DialogProbe::messages.end(), static_cast<UINT>(WM_CLOSE)),
              DialogProbe::messages.end());

    // A procedure that never ends its dialog still returns.
    EXPECT_EQ(ResourceDialogBox(ModuleInstance(), MAKEINTRESOURCEA(301), owner, &DialogProbe::Stubborn), IDCANCEL);
    EXPECT_TRUE(res::Boxes().empty());
    EXPECT_TRUE(standin::WindowsOfClass("#32770").empty());
}

TEST_F(ResourcesTest, TemplatesFollowTheHostLanguage) {
    const DLGTEMPLATE* shape = LoadResourceDialogTemplate(ModuleInstance(), MAKEINTRESOURCEA(301));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->cdit, 7);
    EXPECT_EQ(shape->cx, 140);
    EXPECT_EQ(shape->cy, 83);
    // This style bit says that a font size and name follow in the template.
    EXPECT_NE(shape->style & DS_SETFONT, 0u);

    HINSTANCE morvia = Morvia();
    for (int language : {1041, 1033}) {
        SetLanguage(language);
        const DLGTEMPLATE* question = LoadResourceDialogTemplate(morvia, MAKEINTRESOURCEA(100));
        ASSERT_NE(question, nullptr) << language;
        EXPECT_EQ(question->cdit, 3);
        DialogProbe::Reset();
        res::QueueDialogPress(IDCANCEL);
        EXPECT_EQ(ResourceDialogBox(morvia, MAKEINTRESOURCEA(100), host().Window(), &DialogProbe::Proc), IDCANCEL);
    }
    SetLanguage(1042);
    // The multilingual library has this dialog in Japanese and English but not in Korean. The
    // result is null and the box has its own wording, "does not find", where the calls that open a
    // dialog say "Not Found".
    EXPECT_EQ(LoadResourceDialogTemplate(morvia, MAKEINTRESOURCEA(100)), nullptr);
    FreeLibrary(morvia);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Multilingual|Dialog does not find."}));
}

TEST_F(ResourcesTest, MissingTemplatesShowTheirBoxAndGiveTheirResult) {
    HWND owner = host().Window();
    LPCSTR missing = MAKEINTRESOURCEA(999);
    DialogProbe::Reset();
    // The failure results differ and callers have to test for the right one: 0 from
    // ResourceDialogBox, -1 from the variant with a parameter, and null from the two calls that
    // return a handle or a template.
    EXPECT_EQ(ResourceDialogBox(ModuleInstance(), missing, owner, &DialogProbe::Proc), 0);
    EXPECT_EQ(ResourceDialogBoxParam(ModuleInstance(), missing, owner, &DialogProbe::Proc, 5), -1);
    EXPECT_EQ(CreateResourceDialog(ModuleInstance(), missing, owner, &DialogProbe::Proc, 5), nullptr);
    EXPECT_EQ(LoadResourceDialogTemplate(ModuleInstance(), missing), nullptr);
    // A template that cannot be loaded counts as missing.
    standin::FailLoadResource(1);
    EXPECT_EQ(ResourceDialogBoxParam(ModuleInstance(), MAKEINTRESOURCEA(301), owner, &DialogProbe::Proc, 5), -1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Multilingual|Dialog Not Found.", "Multilingual|Dialog Not Found.",
                                                    "Multilingual|Dialog Not Found.", "Multilingual|Dialog does not find.",
                                                    "Multilingual|Dialog Not Found."}));
    EXPECT_EQ(res::Boxes()[0].owner, owner);
    // The procedure was not called once, so it cannot count on a WM_INITDIALOG when the template
    // is missing.
    EXPECT_TRUE(DialogProbe::messages.empty());
    EXPECT_TRUE(res::Dialogs().empty());
}

TEST_F(ResourcesTest, ModelessDialogsStayUntilDestroyed) {
    DialogProbe::Reset();
    HWND dialog = CreateResourceDialog(ModuleInstance(), MAKEINTRESOURCEA(301), host().Window(), &DialogProbe::Proc, 9);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogProbe::initParam, 9);
    EXPECT_TRUE(res::Dialogs().empty());  // nobody plays a modeless dialog
    EXPECT_NE(GetDlgItem(dialog, 1241), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host().Window()));
    // The probe answers OK with EndDialog, which merely hides a modeless dialog. The window lives
    // on until DestroyWindow, and the owner is not disabled meanwhile.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(DestroyWindow(dialog));
    EXPECT_FALSE(EndDialog(dialog, 1));
}

TEST_F(ResourcesTest, CharacterSetOfTheHostLanguage) {
    // English shares the Japanese character set 0x80, while Korean and simplified Chinese have
    // their own. Languages outside these, such as 1031 or 0, get 1, the default character set.
    const std::pair<int, int> cases[] = {{1033, 0x80}, {1041, 0x80}, {1042, 0x81}, {2052, 0x86}, {1031, 1}, {0, 1}};
    for (auto [language, charset] : cases) {
        SetLanguage(language);
        EXPECT_EQ(LanguageCharset(), charset) << language;
    }
}

TEST_F(ResourcesTest, ConfirmationBoxesAskWithMultilingualTexts) {
    struct Case {
        int language;
        int (*confirm)();
        int answer;
        int result;
        const char* text;
        const char* caption;
    };
    // The caption is written as two literals because an F directly after \x94 would be read as
    // another hexadecimal digit.
    const Case cases[] = {
        {1041, &ConfirmMultilingual110, IDOK, 1, "\x91\xB1\x8Ds\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H", "\x8Am\x94" "F"},
        {1041, &ConfirmMultilingual110, IDCANCEL, 0, "\x91\xB1\x8Ds\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H", "\x8Am\x94" "F"},
        {1033, &ConfirmMultilingual112, IDOK, 1, "Do you want to discard the changes?", "Confirm"},
        {1033, &ConfirmMultilingual112, IDCANCEL, 0, "Do you want to discard the changes?", "Confirm"},
    };
    for (const Case& c : cases) {
        Start(simhost::Setup{});
        SetLanguage(c.language);
        // Queued before the question, since the box takes its answer while the call is still
        // running.
        res::QueueBoxAnswer(c.answer);
        EXPECT_EQ(c.confirm(), c.result);
        ASSERT_EQ(res::Boxes().size(), 1u);
        const res::ShownBox& box = res::Boxes()[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.owner, nullptr);
        // The box has no owner to disable, so MB_TASKMODAL is what blocks the thread's other
        // top-level windows.
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OKCANCEL | MB_TASKMODAL));
        EXPECT_EQ(standin::ModuleLoadCount(res::MultilingualPath()), 0);
    }
}

TEST_F(ResourcesTest, ConfirmationWithoutItsTextsAsksNothing) {
    SetLanguage(1042);
    res::QueueBoxAnswer(IDOK);
    // Without its texts the question counts as declined, even with an OK queued. A single error
    // box appears, so the first failed look-up ends the attempt and the other text is not tried.
    EXPECT_EQ(ConfirmMultilingual110(), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("Error in Multilingual|") + kNotLocated}));
    EXPECT_EQ(standin::ModuleLoadCount(res::MultilingualPath()), 0);

    Start(simhost::Setup{});
    res::RemoveMultilingualLibrary();
    EXPECT_EQ(ConfirmMultilingual112(), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("Error in Multilingual|") + kNotLocated}));
}

// Packs both answers into decimal digits, 110 in the tens and 112 in the units: 10 means that just
// 110 was accepted, 1 just 112, and 11 both.
int WINAPI TwoQuestions(HWND, const char*) { return ConfirmMultilingual110() * 10 + ConfirmMultilingual112(); }

TEST_F(ResourcesTest, ScenarioAnswersGoToTheBoxesInOrder) {
    const std::pair<const char*, int> cases[] = {{"answer ok\nanswer cancel\n", 10},
                                                 {"answer cancel\nanswer ok\n", 1},
                                                 {"", 11}};  // nobody answers: the first button
    for (auto [text, expected] : cases) {
        simhost::Scenario scenario;
        simhost::ParseError error;
        ASSERT_TRUE(simhost::ParseScenario(text, scenario, error)) << error.message;
        EXPECT_EQ(simhost::RunScenario(scenario, &TwoQuestions).result, expected) << text;
    }
    // Leaves a started host for the fixture's tear-down, whatever state the scenario runs ended
    // in.
    Start(simhost::Setup{});
}

TEST_F(ResourcesTest, BeepsAreHeardWithTheirKind) {
    MessageBeep(MB_ICONHAND);
    MessageBeep(MB_OK);
    // Beeps are recorded in the order they were made, each with the type it was given.
    EXPECT_EQ(res::Beeps(), (std::vector<UINT>{MB_ICONHAND, MB_OK}));
}

}  // namespace
