// The stand-in platform's resources, conversion and headless dialogs on bad
// input: truncated blocks and templates, freed modules, small buffers.
#include <cstring>
#include <string>
#include <vector>

#include "command/application.h"
#include "host/resources.h"
#include "host_fixture.h"
#include "platform/standin.h"
#include "simhost/resource_requests.h"

namespace {

namespace res = simhost::resources;
using kovren::command::ModuleInstance;

// Gives each test a registered but empty module with one load reference. Tests add resources under
// kModule and read them back through module_. TearDown drops that reference before unregistering
// the module, so a test that frees module_ itself has to load it again.
class ResourcesPlatformTest : public HostTest {
protected:
    static constexpr const char* kModule = "C:\\HOST\\broken.dll";
    void SetUp() override {
        HostTest::SetUp();
        standin::RegisterModule(kModule, {});
        module_ = LoadLibraryA(kModule);
    }
    void TearDown() override {
        FreeLibrary(module_);
        standin::UnregisterModule(kModule);
        HostTest::TearDown();
    }
    HMODULE module_ = nullptr;
};

// Ends the dialog from within WM_INITDIALOG, so the modal call returns without waiting for input.
// The result 42 cannot be mistaken for the -1 of a failed dialog.
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 42);
    return TRUE;
}

TEST_F(ResourcesPlatformTest, LoadStringCutsToTheBufferAndMissesCleanly) {
    char buffer[16];
    std::memset(buffer, 'Z', sizeof buffer);
    // The size includes the terminator, so 10 leaves 9 bytes: three two-byte characters, each
    // followed by a space. The whole text takes 17.
    EXPECT_EQ(LoadStringA(ModuleInstance(), 7000, buffer, 10), 9);
    EXPECT_STREQ(buffer, "\x95\xBD \x8Ds \x90\xA1 ");
    EXPECT_EQ(LoadStringA(ModuleInstance(), 7001, buffer, 10), 0);  // an empty entry
    EXPECT_STREQ(buffer, "");
    std::strcpy(buffer, "unchanged");
    // A missing id empties the buffer here, whereas the library's own look-up leaves it as it was.
    EXPECT_EQ(LoadStringA(ModuleInstance(), 9999, buffer, 10), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadStringA(ModuleInstance(), 7000, buffer, 0), 0);
}

TEST_F(ResourcesPlatformTest, TruncatedBlocksReadNothingPastTheirEnd) {
    // Entry 0 claims 40 characters that the block does not hold.
    std::vector<unsigned char> block = {40, 0, 'a', 0, 'b', 0};
    standin::AddResource(kModule, RT_STRING, MAKEINTRESOURCEA(1), 0, block);
    char buffer[64] = "unchanged";
    EXPECT_EQ(LoadStringA(module_, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // The library's look-up: found, but nothing to read.
    EXPECT_EQ(kovren::host::LoadResourceString(module_, 0, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    // Ids 0 to 15 share block 1. Entry 5 is reached by stepping over entry 0, whose claimed 80
    // bytes already lead past the end, so it reads as empty too.
    EXPECT_EQ(kovren::host::LoadResourceString(module_, 5, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(res::Boxes().empty());
}

TEST_F(ResourcesPlatformTest, ResourcesOfAFreedModuleAreGone) {
    standin::AddResource(kModule, RT_STRING, MAKEINTRESOURCEA(1), 0, std::vector<unsigned char>(32, 0));
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(1), RT_STRING);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(module_, found), 32u);
    EXPECT_EQ(SizeofResource(ModuleInstance(), found), 0u);  // another module's
    // Releases the reference taken in SetUp, the last one, after which neither a new search nor
    // the old handle yields anything.
    FreeLibrary(module_);
    EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(1), RT_STRING), nullptr);
    EXPECT_EQ(LoadResource(module_, found), nullptr);
    // Loading again gives TearDown a reference to release and shows that registered resources
    // outlive an unload.
    module_ = LoadLibraryA(kModule);
    EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(1), RT_STRING), found);
}

TEST_F(ResourcesPlatformTest, LanguagesFallBackToTheNeutralOne) {
    standin::AddResource(kModule, RT_DIALOG, "NAMED", 0x0411, {1});
    standin::AddResource(kModule, RT_DIALOG, "NAMED", 0x0009, {2});  // English, no sub-language
    standin::AddResource(kModule, RT_DIALOG, MAKEINTRESOURCEA(7), 0, {3});
    // The first data byte tells which entry was picked. 0 stands for not found, so the entries
    // hold 1, 2 and 3.
    auto first = [&](LPCSTR name, WORD language) {
        HRSRC r = FindResourceExA(module_, RT_DIALOG, name, language);
        return r ? static_cast<const unsigned char*>(LoadResource(module_, r))[0] : 0;
    };
    EXPECT_EQ(first("named", 0x0411), 1);  // names ignore case
    // 0x0409 has no exact match, but its low 10 bits, the primary language, give 0x0009, which
    // exists. 0x0412 reduces to 0x0012 and finds neither that nor a neutral entry.
    EXPECT_EQ(first("NAMED", 0x0409), 2);
    EXPECT_EQ(first("NAMED", 0x0412), 0);
    EXPECT_EQ(first("NAMED", 0), 1);  // neutral: the first there is
    EXPECT_EQ(first("#7", 0x0412), 3);
}

TEST(WideCharToMultiByteStandIn, ConvertsWholeOrFails) {
    const char16_t text[] = u"a平";
    char out[8];
    std::memset(out, 'Z', sizeof out);
    // 'a' takes one byte and 平 two, hence 3. A length of -1 counts the terminator as well, hence
    // 4.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), 4);
    // Two bytes would hold 'a' and half of 平, so the call fails before writing anything.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(out[0], 'Z');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, out, 3, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(out, 3), "a\x95\xBD");
    BOOL used = FALSE;
    const char16_t odd[] = {u'\xDC00', u'b'};  // half a surrogate pair
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, odd, 2, out, 8, "*", &used), 2);
    EXPECT_EQ(std::string(out, 2), "*b");
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 0, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(65001, 0, text, 2, out, 8, nullptr, nullptr), 0);
}

TEST_F(ResourcesPlatformTest, BadTemplatesMakeNoDialog) {
    kovren::resources::DialogControl controls[] = {
        {5, kovren::resources::ControlClass::Button, u"OK", 0x10000000u, 0, 0, 10, 10},
    };
    kovren::resources::DialogDefinition good{1, u"t", 0x80000000u, 50, 50, 9, u"font", controls};
    std::vector<unsigned char> bytes = kovren::resources::EncodeDialogTemplate(good);
    standin::AddResource(kModule, RT_DIALOG, MAKEINTRESOURCEA(1), 0, bytes);
    // Cut inside the control.
    standin::AddResource(kModule, RT_DIALOG, MAKEINTRESOURCEA(2), 0,
                         std::vector<unsigned char>(bytes.begin(), bytes.end() - 6));
    // A control whose class atom names no class.
    std::vector<unsigned char> custom = bytes;
    // Counted back from the end: 2 bytes of data count, 6 for "OK" with its terminator in UTF-16,
    // and 2 for the atom itself. The write below changes the atom's low byte.
    const size_t atom = custom.size() - 2 - 2 * 3 - 2;  // before the title "OK" and the data count
    custom[atom] = 0x90;
    standin::AddResource(kModule, RT_DIALOG, MAKEINTRESOURCEA(3), 0, custom);

    auto run = [&](int id) {
        HRSRC r = FindResourceA(module_, MAKEINTRESOURCEA(id), RT_DIALOG);
        auto* t = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module_, r)));
        return DialogBoxIndirectParamA(module_, t, nullptr, &EndAtOnce, 0);
    };
    // Taken before the runs, so that the comparison at the end catches windows left by a finished
    // dialog or by one that failed half-way.
    const int windows = standin::LiveWindowCount();
    EXPECT_EQ(run(1), 42);
    EXPECT_EQ(run(2), -1);
    EXPECT_EQ(run(3), -1);
    EXPECT_EQ(DialogBoxIndirectParamA(module_, nullptr, nullptr, &EndAtOnce, 0), -1);
    EXPECT_EQ(CreateDialogIndirectParamA(module_, nullptr, nullptr, &EndAtOnce, 0), nullptr);
    EXPECT_EQ(standin::LiveWindowCount(), windows);
    EXPECT_TRUE(res::Dialogs().empty());  // each ended in its initialisation
}

}  // namespace
