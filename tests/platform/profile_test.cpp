// INI profile files under the mapped root folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/standin.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {

// Points the profile functions at a private root that holds only C/Data. A test that needs another
// folder must make it, since neither Put nor the profile writer creates one.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kovren_profile_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "C" / "Data");
        saved_ = standin::ProfileRoot();
        standin::SetProfileRoot(root_.string());
    }
    void TearDown() override {
        standin::SetProfileRoot(saved_);
        fs::remove_all(root_);
    }
    // Binary mode here and in Get keeps line ends as they are, so a test can compare \r\n byte for
    // byte.
    void Put(const std::string& relative, const std::string& text) {
        std::ofstream out(root_ / relative, std::ios::binary);
        out << text;
    }
    // Returns the whole file as one string; a file that cannot be opened gives an empty string,
    // not a failure.
    std::string Get(const std::string& relative) {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path root_;
    std::string saved_;
};

TEST_F(ProfileTest, MapsWindowsPathsIntoTheRoot) {
    fs::create_directories(root_ / "D" / "Mixed");
    struct Case {
        const char* windows;
        std::string real;  // relative to the root; empty: no mapping
    } cases[] = {
        {"C:\\Data\\A.INI", "C/Data/A.INI"},
        {"c:/data/a.ini", "C/Data/a.ini"},  // existing folders are found in any case
        {"d:\\MIXED\\x.ini", "D/Mixed/x.ini"},
        {"\\Data\\B.ini", "C/Data/B.ini"},
        {"PLAIN.INI", "C/WINDOWS/PLAIN.INI"},
        {"C:\\Data\\..\\..\\..\\etc\\passwd", "C/etc/passwd"},  // never above the drive
        {"C:\\.\\Data\\.\\A.ini", "C/Data/A.ini"},
        {"\\\\server\\share\\a.ini", ""},
        {"", ""},
        {"C:\\", ""},
    };
    for (const Case& c : cases) {
        // An empty expectation must stay empty; joined to the root it would name the root folder
        // itself.
        std::string expected = c.real.empty() ? "" : (root_ / c.real).string();
        EXPECT_EQ(standin::MapProfilePath(c.windows), expected) << c.windows;
    }
    // Now that the file exists, its own name is matched without case too, where the names in the
    // table above kept the caller's letters.
    Put("C/Data/Lower.ini", "[s]\r\nk=v\r\n");
    EXPECT_EQ(standin::MapProfilePath("C:\\DATA\\LOWER.INI"), (root_ / "C/Data/Lower.ini").string());
    // Without a root, drive C is the machine's own file system.
    standin::SetProfileRoot("");
    // The "c:" prefix is simply dropped here, and a drive other than C has no mapping.
    std::string real = root_.string() + "/C/Data/Lower.ini";
    EXPECT_EQ(standin::MapProfilePath(real), real);
    EXPECT_EQ(standin::MapProfilePath("c:" + real), real);
    EXPECT_EQ(standin::MapProfilePath("D:\\Data\\A.INI"), "");
}

// The text mixes CRLF and LF ends and repeats a section in another case. Blanks around a name and
// its value are dropped, but a pair of quotes protects the blanks inside it: "  two  " gives 7
// characters.
TEST_F(ProfileTest, ReadsValuesWithWindowsRules) {
    Put("C/Data/A.INI",
        "; comment\r\n[Proportion]\r\nDimComma_Qty = 1 \r\nQuoted=\"  two  \"\r\nEmpty=\r\n"
        "Long=abcdefghij\r\n[OTHER]\nKey=other\n[proportion]\nLate=yes\nDimComma_Qty=9\n");
    const char* file = "C:\\DATA\\A.INI";
    // The answer counts the characters copied, without the closing zero. The size is what the call
    // is told; the real buffer is larger, so a byte written too far can be seen.
    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        DWORD size;
        const char* text;
        DWORD answer;
    } cases[] = {
        {"PROPORTION", "dimcomma_qty", "0", 5, "1", 1},  // names without case, the first key wins
        {"proportion", "Quoted", "", 32, "  two  ", 7},
        {"Proportion", "Empty", "x", 8, "", 0},
        {"Proportion", "Missing", "0", 5, "0", 1},
        {"Proportion", "Missing", "dflt   ", 16, "dflt", 4},  // trailing blanks of the default go
        {"Proportion", "Missing", nullptr, 4, "", 0},
        {"Proportion", "Long", "", 5, "abcd", 4},  // cut to the buffer: size - 1
        {"Proportion", "Long", "", 11, "abcdefghij", 10},
        {"Proportion", "Late", "", 8, "yes", 3},  // a second section of the name
        {"Other", "KEY", "", 8, "other", 5},      // LF line ends
        {"Nowhere", "Key", "def", 8, "def", 3},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The fill makes the byte just after the stated size a guard: it must still be '#' after
        // the call.
        std::memset(buffer, '#', sizeof buffer);
        DWORD answer = GetPrivateProfileStringA(c.section, c.key, c.fallback, buffer, c.size, file);
        EXPECT_EQ(answer, c.answer) << c.section << "/" << c.key;
        EXPECT_STREQ(buffer, c.text) << c.section << "/" << c.key;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    }
    // With size 0 nothing is written, not even a closing zero.
    char buffer[8] = "xx";
    EXPECT_EQ(GetPrivateProfileStringA("Proportion", "Long", "", buffer, 0, file), 0u);
    EXPECT_STREQ(buffer, "xx");
    // A missing file acts like a missing key: the fallback is copied and its length, 3, returned.
    EXPECT_EQ(GetPrivateProfileStringA("S", "K", "def", buffer, sizeof buffer, "C:\\NONE\\X.INI"), 3u);
    EXPECT_STREQ(buffer, "def");
}

// A null section lists the section names, a null key the keys of one section. Each name ends in a
// zero and one more zero ends the list. The answer leaves out that last zero, so n + 1 bytes are
// compared: "One", "Two" and their zeros are 8, the last makes 9.
TEST_F(ProfileTest, ListsSectionsAndKeys) {
    Put("C/Data/L.ini", "[One]\r\na=1\r\nb=2\r\n[Two]\r\nc=3\r\n[one]\r\nA=4\r\nd=5\r\n");
    char buffer[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, "C:\\Data\\L.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("One\0Two\0\0", 9));
    // Both sections named "one" are read as one list. The second one's A repeats a in another case
    // and is left out, while d is added.
    n = GetPrivateProfileStringA("ONE", nullptr, "", buffer, sizeof buffer, "C:\\Data\\L.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("a\0b\0d\0\0", 7));
    std::memset(buffer, '#', sizeof buffer);
    // Four bytes cannot hold the three keys. The last two become zeros, which leaves "a" with its
    // own zero, and the answer is 4 - 2 = 2.
    n = GetPrivateProfileStringA("ONE", nullptr, "", buffer, 4, "C:\\Data\\L.ini");  // cut: size - 2
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buffer, 5), std::string("a\0\0\0#", 5));
    // A first name that leaves room only for its own zero: the list is cut
    // after it, and nothing lands past the buffer.
    Put("C/Data/F.ini", "[Abcdefgh]\r\nk=1\r\n[B]\r\nk=2\r\n");
    // Eight letters and two zeros fill the 10 bytes exactly; B is dropped and the answer is again
    // size - 2.
    std::memset(buffer, '#', sizeof buffer);
    n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 10, "C:\\Data\\F.ini");
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(std::string(buffer, 11), std::string("Abcdefgh\0\0#", 11));
}

// Leading blanks are skipped and digits are read up to the first other character, so "  42abc"
// gives 42. A word without digits gives 0, but an empty value counts as missing and gives the
// fallback. Negative values come back wrapped into the unsigned answer.
TEST_F(ProfileTest, ReadsIntegers) {
    Put("C/Data/I.ini", "[S]\r\nOne=1\r\nNeg=-5\r\nBlank=  42abc\r\nWord=abc\r\nEmpty=\r\n");
    const char* file = "C:\\Data\\I.ini";
    struct Case {
        const char* key;
        int fallback;
        UINT answer;
    } cases[] = {
        {"One", 7, 1u},   {"Neg", 7, static_cast<UINT>(-5)}, {"Blank", 7, 42u},
        {"Word", 7, 0u},  {"Empty", 7, 7u},                  {"Missing", 9, 9u},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("s", c.key, c.fallback, file), c.answer) << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("S", "One", 3, "C:\\Data\\Absent.ini"), 3u);
}

TEST_F(ProfileTest, WritesCreateTheFileAndSectionAndKeepTheRest) {
    const char* file = "C:\\Data\\W.INI";
    ASSERT_TRUE(WritePrivateProfileStringA("First", "Key", "1", file));
    EXPECT_EQ(Get("C/Data/W.INI"), "[First]\r\nKey=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("first", "KEY", "22", file));  // replaced, spelling kept
    ASSERT_TRUE(WritePrivateProfileStringA("FIRST", "Other", " 5", file));
    ASSERT_TRUE(WritePrivateProfileStringA("Second", "K", "v", file));
    // A new section is set off by a blank line. The blank before 5 is stored as given and dropped
    // only on reading, as the next check shows.
    EXPECT_EQ(Get("C/Data/W.INI"), "[First]\r\nKey=22\r\nOther= 5\r\n\r\n[Second]\r\nK=v\r\n");
    char buffer[8];
    GetPrivateProfileStringA("First", "Other", "", buffer, sizeof buffer, file);
    EXPECT_STREQ(buffer, "5");

    // A null value removes one key and a null key the whole section. The blank line that stood
    // before [Second] stays behind, hence the last \r\n below.
    ASSERT_TRUE(WritePrivateProfileStringA("First", "Key", nullptr, file));  // a key removed
    ASSERT_TRUE(WritePrivateProfileStringA("second", nullptr, nullptr, file));  // a section removed
    EXPECT_EQ(Get("C/Data/W.INI"), "[First]\r\nOther= 5\r\n\r\n");

    Put("C/Data/C.ini", "; keep me\r\n[S]\r\n; and me\r\na=1\r\n\r\n[T]\r\nb=2\r\n");
    // The new key goes after the last entry of its section and before the blank line, so that line
    // still parts [S] from [T]; comments stay in place.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "n", "new", "C:\\Data\\C.ini"));
    EXPECT_EQ(Get("C/Data/C.ini"), "; keep me\r\n[S]\r\n; and me\r\na=1\r\nn=new\r\n\r\n[T]\r\nb=2\r\n");
}

// A failed write must leave no trace: the missing folder is not created. A null section and a
// share path fail as well.
TEST_F(ProfileTest, WritesFailWithoutAFolder) {
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", "C:\\Missing\\W.INI"));
    EXPECT_FALSE(fs::exists(root_ / "C" / "Missing"));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "K", "V", "C:\\Data\\W.INI"));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", "\\\\server\\x.ini"));
    // Without a root only drive C maps to a file, so the write to E has nowhere to go.
    standin::SetProfileRoot("");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", "E:\\Data\\W.INI"));
}

}  // namespace
