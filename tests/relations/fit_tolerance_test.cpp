// Fit-tolerance tables read from the simulated host's data directory.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dimension/dimension_fixture.h"
#include "relations/fit_tolerance.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::relations;

// Three symbols over the ranges (0,3], (3,6], (6,10].
constexpr const char* kTable =
    "FitToler\r\n3 6\r\n"
    "H7 h7//shaft g6\r\n"
    "0 3  3 6  6 10\r\n"
    "10 0   12 0   15 0\r\n"
    "0 -10  0 -12  0 -15\r\n"
    "-2 -8  -4 -12 -5 -14\r\n";

// Adds a fresh table name to the simulated host. The library keeps the name of the current table
// between calls, so it is reset on both sides of a test; otherwise a name chosen in one test would
// decide which file the next one reads.
class FitToleranceTest : public DimensionHostTest {
protected:
    void SetUp() override {
        DimensionHostTest::SetUp();
        ResetFitToleranceFileName();
    }
    void TearDown() override {
        ResetFitToleranceFileName();
        DimensionHostTest::TearDown();
    }

    // A key that is not stored gives an empty string, so callers need no null check.
    static std::string Setting(const char* key) {
        const std::string* value = simhost::SettingsStore::Get().Find(simhost::Store::First, "SYSTEM", key);
        return value == nullptr ? std::string() : *value;
    }
    // An empty name leaves the closing backslash, which gives the folder itself; two tests below
    // use that.
    static std::string DataPath(const std::string& name) {
        return Setting("HOMEDIR") + "\\" + Setting("SYSDATADIR") + "\\" + name;
    }
    // This is the settings file in which the library looks up the current table's name.
    static void WriteIni(const std::string& text) { WriteDataFile("CMDDLGLO.INI", text); }

    // The query as the dialog fills it: a path, a symbol and a size.
    static FitToleranceQuery Query(const std::string& file, const char* symbol, double size) {
        FitToleranceQuery q;
        // Results start as empty texts and zero values, so a test can tell whether a failed lookup
        // left them alone.
        std::memset(&q, 0, sizeof q);
        // One byte less than the field is copied into zeroed memory, so the text keeps its closing
        // zero and a longer one is cut. Tests that need a field filled to its last byte write to
        // it directly.
        std::strncpy(q.path, DataPath(file).c_str(), sizeof q.path - 1);
        std::strncpy(q.symbol, symbol, sizeof q.symbol - 1);
        q.size = size;
        return q;
    }
    // Writes the text as T.DAT and looks it up by its full path, so the current table name plays
    // no part. The file stays on disk afterwards, and the test of malformed tables opens it a
    // second time.
    static int Lookup(const std::string& text, const char* symbol, double size, FitToleranceQuery* out = nullptr) {
        WriteDataFile("T.DAT", text);
        FitToleranceQuery q = Query("T.DAT", symbol, size);
        int result = LookupFitToleranceFile(&q);
        if (out != nullptr) *out = q;
        return result;
    }
};

// Zeros are cut from the end, but three decimals stay: +0.10000 becomes +0.100. A value that is
// zero throughout shrinks to its sign place and one 0, and an empty text stays empty.
TEST_F(FitToleranceTest, DeviationTextsAreTrimmed) {
    struct Case {
        const char* printed;
        const char* trimmed;
    } cases[] = {{"+0.02500", "+0.025"}, {"+0.10000", "+0.100"}, {"-0.00500", "-0.005"}, {" 0.000000", " 0"},
                 {"+12.34500", "+12.345"}, {"-0.01200", "-0.012"}, {"+0.00000", "+0"},     {"", ""}};
    for (const Case& c : cases) {
        // The text is trimmed in place, so each case needs a writable copy.
        char text[16];
        std::strcpy(text, c.printed);
        TrimDeviationZeros(text);
        EXPECT_STREQ(text, c.trimmed) << c.printed;
    }
}

// The header "3 6" announces three symbols and six bounds, that is three ranges. Each symbol then
// has one row with an upper and a lower deviation per range, in thousandths of a millimetre. For
// g6 at 8.0 the third range applies, and its pair -5 -14 gives -0.005 and -0.014.
TEST_F(FitToleranceTest, SymbolsAndSizesAtTheRangeBorders) {
    WriteDataFile("TolerDim.dat", kTable);
    struct Case {
        const char* symbol;
        double size;
        int result;
        const char* upper;
        const char* lower;
        double upperMm;
        double lowerMm;
    } cases[] = {
        {"H7", 2.0, 0, "+0.010", " 0", 0.010, 0.0},
        {"H7", 3.0, 0, "+0.010", " 0", 0.010, 0.0},           // a "to" bound belongs to its range
        {"H7", 3.0 + 5e-11, 0, "+0.010", " 0", 0.010, 0.0},   // and a hair beyond it
        {"H7", 3.0 + 1e-9, 0, "+0.012", " 0", 0.012, 0.0},    // a "from" bound belongs to the range before
        {"h7", 10.0, 0, " 0", "-0.015", 0.0, -0.015},         // the name's comment is cut off
        {"g6", 8.0, 0, "-0.005", "-0.014", -0.005, -0.014},
        {"g6", 0.5, 0, "-0.002", "-0.008", -0.002, -0.008},
        {"H7", 0.0, kFitNoRange, "", "", 0, 0},               // no range starts at or below 0
        {"H7", 10.5, kFitNoRange, "", "", 0, 0},
        {"h6", 5.0, kFitNoSymbol, "", "", 0, 0},
        {"H", 5.0, kFitNoSymbol, "", "", 0, 0},               // names are compared whole
        {"HH7", 5.0, kFitNoSymbol, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.size));
        // Each case goes both ways: by a query with an explicit path, which reports the exact
        // reason for a failure, and by the current table name, which is TolerDim.dat by default
        // and turns each of these failures into 1.
        FitToleranceQuery q = Query("TolerDim.dat", c.symbol, c.size);
        ASSERT_EQ(LookupFitToleranceFile(&q), c.result);
        // Both texts start as "x" to show that a failed lookup empties them and does not leave old
        // deviations in the caller's buffers.
        char upper[kDeviationTextSize] = "x", lower[kDeviationTextSize] = "x";
        EXPECT_EQ(LookupFitTolerance(c.size, c.symbol, upper, lower), c.result == 0 ? 0 : 1);
        EXPECT_STREQ(upper, c.upper);
        EXPECT_STREQ(lower, c.lower);
        if (c.result != 0) continue;
        EXPECT_STREQ(q.upperText, c.upper);
        EXPECT_STREQ(q.lowerText, c.lower);
        EXPECT_DOUBLE_EQ(double{q.upper}, c.upperMm);
        EXPECT_DOUBLE_EQ(double{q.lower}, c.lowerMm);
    }
    // Case counts in symbol names: H7 and h7 are separate rows of the table, so G6 must not find
    // g6.
    EXPECT_EQ(IsFitSymbolInCurrentFile("g6"), 1);
    EXPECT_EQ(IsFitSymbolInCurrentFile("G6"), 0);
}

// A token is a number of thousandths: 25 becomes 0.025 and prints with its sign. A leading * gives
// an empty text with the value 0, which differs from the " 0" of a real zero, and // cuts off the
// rest of the token. Values must print below 100 mm: 99999 gives 99.999 and passes, 100000 is
// refused.
TEST_F(FitToleranceTest, DeviationTokens) {
    struct Case {
        const char* token;
        int result;
        const char* text;
        double mm;
    } cases[] = {
        {"0", 0, " 0", 0.0},          {"25", 0, "+0.025", 0.025},   {"-5", 0, "-0.005", -0.005},
        {"100", 0, "+0.100", 0.100},  {"*", 0, "", 0.0},            {"*none", 0, "", 0.0},
        {"12//um", 0, "+0.012", 0.012}, {"99999", 0, "+99.999", 99.999}, {"-99999", 0, "-99.999", -99.999},
        {"abc", 0, " 0", 0.0},         // read as the C library reads it
        {"100000", kFitBadDeviation, "", 0}, {"-100000", kFitBadDeviation, "", 0},
        {"99999.999999", kFitBadDeviation, "", 0},  // rounds up to 100 mm
        {"1e300", kFitBadDeviation, "", 0},  {"inf", kFitBadDeviation, "", 0}, {"nan", kFitBadDeviation, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        FitToleranceQuery q;
        // One symbol, the single range from 0 to 10 and the size 5 leave the token as the only
        // variable. It is used for both deviations, so the upper and lower results must agree.
        ASSERT_EQ(Lookup(std::string("FitToler 1 2 H7 0 10 ") + c.token + " " + c.token, "H7", 5, &q), c.result);
        EXPECT_STREQ(q.upperText, c.text);
        EXPECT_STREQ(q.lowerText, c.text);
        EXPECT_DOUBLE_EQ(double{q.upper}, c.mm);
        EXPECT_DOUBLE_EQ(double{q.lower}, c.mm);
    }
    // One unusable deviation leaves both untouched.
    FitToleranceQuery q;
    EXPECT_EQ(Lookup("FitToler 1 2 H7 0 10 5 100000", "H7", 5, &q), kFitBadDeviation);
    EXPECT_STREQ(q.upperText, "");
    EXPECT_EQ(double{q.upper}, 0.0);
}

TEST_F(FitToleranceTest, MalformedTables) {
    // A table of 201 symbols, S1 to S201, with one range from 0 to 10. Symbol number i has the
    // upper deviation i and the lower 0, so a result shows which row was read.
    std::string many = "FitToler 201 2 ";
    for (int i = 1; i <= 201; ++i) many += "S" + std::to_string(i) + " ";
    many += "0 10";
    for (int i = 1; i <= 201; ++i) many += " " + std::to_string(i) + " 0";
    // Too long for one name, so it is read as two and uses up the announced count of 2 before H7
    // is reached.
    const std::string longName(300, 'x');
    // The first code comes from the full lookup, the second from the search for the symbol alone.
    // The search stops at a match, so it reports kFitFound even when names, bounds or deviations
    // after it are missing, while the full lookup runs on into the gap. Counts that are not
    // numbers or are negative leave no names to search; huge ones just run into the end of the
    // text.
    struct Case {
        std::string text;
        const char* symbol;
        int parse;
        int find;
    } cases[] = {
        {"", "H7", kFitEarlyEnd, kFitEarlyEnd},
        {"  \r\n\t ", "H7", kFitEarlyEnd, kFitEarlyEnd},
        {"FitToler", "H7", kFitEarlyEnd, kFitEarlyEnd},
        {"FitToler 1", "H7", kFitEarlyEnd, kFitEarlyEnd},
        {"FitTol 1 2 H7 0 10 5 0", "H7", kFitBadHeader, kFitBadHeader},
        {"fittoler 1 2 H7 0 10 5 0", "H7", kFitBadHeader, kFitBadHeader},
        {"FitTolerance 1 2 H7 0 10 5 0", "H7", kFitNoSymbol, kFitNoSymbol},  // N reads "ance"
        {"FitToler x 2 H7 0 10 5 0", "H7", kFitNoSymbol, kFitNoSymbol},
        {"FitToler -4 2 H7 0 10 5 0", "H7", kFitNoSymbol, kFitNoSymbol},
        {"FitToler 3 2 H7", "h7", kFitNoSymbol, kFitEarlyEnd},   // ended among the names
        {"FitToler 3 2 H7", "H7", kFitEarlyEnd, kFitFound},      // the other names are missing
        {"FitToler 1 4 H7 0 3", "H7", kFitNoRange, kFitFound},   // the bounds end early
        {"FitToler 1 2 H7 0 10", "H7", kFitEarlyEnd, kFitFound},  // no deviations
        {"FitToler 1 2 H7 0 10 5", "H7", kFitEarlyEnd, kFitFound},
        {"FitToler 1 -2 H7 0 10 5 0", "H7", kFitNoRange, kFitFound},
        {"FitToler 2147483647 2147483647 H7 0 10 5 0", "H7", kFitEarlyEnd, kFitFound},
        {"FitToler 99999999999999 2 H7 0 10 5 0", "H7", kFitEarlyEnd, kFitFound},
        {"FitToler 2 2 //H7 H7 0 10 1 0 2 0", "H7", kFitFound, kFitFound},
        {many, "S200", kFitFound, kFitFound},
        {many, "S201", kFitNoSymbol, kFitNoSymbol},   // past the 200 names searched
        {"FitToler 2 2 " + longName + " H7 0 10 1 0 2 0", "H7", kFitNoSymbol, kFitNoSymbol},  // two names
        {std::string("FitToler 1 2 H\0007 0 10 5 0", 25), "H", kFitFound, kFitFound},
    };
    for (const Case& c : cases) {
        // The trace is cut to 40 characters because the table with 201 symbols would flood it.
        SCOPED_TRACE(c.text.substr(0, 40) + " / " + c.symbol);
        FitToleranceQuery q;
        EXPECT_EQ(Lookup(c.text, c.symbol, 5.0, &q), c.parse);
        // T.DAT still holds this case's text. A newly opened handle starts at its beginning, which
        // the search needs to see the header.
        HANDLE file = CreateFileA(DataPath("T.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(FindFitSymbol(file, &q), c.find);
        // The search leaves the handle open; closing it is up to the caller, and the TRUE shows it
        // was not closed already.
        EXPECT_EQ(CloseHandle(file), TRUE);
    }
    FitToleranceQuery q;
    // T.DAT now holds the last case of the loop, so the large table is written again. S200 is the
    // last name searched, and its upper deviation of 200 thousandths must come from its own row.
    ASSERT_EQ(Lookup(many, "S200", 5.0, &q), kFitFound);
    EXPECT_STREQ(q.upperText, "+0.200");
}

TEST_F(FitToleranceTest, MissingTableFileAndQueryPaths) {
    // No table has been written yet. The "x" texts must be emptied by the failure.
    char upper[kDeviationTextSize] = "x", lower[kDeviationTextSize] = "x";
    EXPECT_EQ(LookupFitTolerance(5.0, "H7", upper, lower), 1);
    EXPECT_STREQ(upper, "");
    EXPECT_STREQ(lower, "");
    EXPECT_EQ(IsFitSymbolInCurrentFile("H7"), 0);

    FitToleranceQuery q = Query("NONE.DAT", "H7", 5.0);
    EXPECT_EQ(LookupFitToleranceFile(&q), kFitCannotOpen);
    q = Query("", "H7", 5.0);  // the folder itself
    EXPECT_EQ(LookupFitToleranceFile(&q), kFitCannotOpen);
    // A path that fills the whole field is not read.
    WriteDataFile("TolerDim.dat", kTable);
    q = Query("TolerDim.dat", "H7", 5.0);
    std::memset(q.path, 'a', sizeof q.path);
    EXPECT_EQ(LookupFitToleranceFile(&q), kFitCannotOpen);
    // A null query and, below, a null symbol count as failed lookups.
    EXPECT_EQ(LookupFitToleranceFile(nullptr), kFitCannotOpen);
    EXPECT_EQ(LookupFitTolerance(5.0, nullptr, upper, lower), 1);

    // A symbol filling its field without a zero is read as its ten bytes.
    WriteDataFile("T.DAT", "FitToler 1 2 ABCDEFGHIJ 0 10 5 0");
    q = Query("T.DAT", "", 5.0);
    // Copied straight into the field because Query would cut the text to nine letters to keep a
    // closing zero.
    std::memcpy(q.symbol, "ABCDEFGHIJ", 10);
    EXPECT_EQ(LookupFitToleranceFile(&q), kFitFound);
}

// The name comes from one of three places: the one already kept, the settings file, or the default
// TolerDim.dat. The steps below go through them in an order that shows which wins.
TEST_F(FitToleranceTest, CurrentFileNameFromTheSettingsFile) {
    char name[kFitFileNameSize];
    GetFitToleranceFileName(name, sizeof name);
    EXPECT_STREQ(name, "TolerDim.dat");  // no settings file

    // Drops whatever the call above kept, so that the settings written next are read.
    ResetFitToleranceFileName();
    // The number picks the key: DIM_CURRENT_FITFILENO=2 leads to the entry 2=Two.dat.
    WriteIni("[DIM_FITFILE]\r\nDIM_CURRENT_FITFILENO=2\r\n[DIM_FITFILE_NAME]\r\n1=One.dat\r\n2=Two.dat\r\n");
    GetFitToleranceFileName(name, sizeof name);
    EXPECT_STREQ(name, "Two.dat");
    // Kept once read.
    WriteIni("[DIM_FITFILE]\r\nDIM_CURRENT_FITFILENO=1\r\n[DIM_FITFILE_NAME]\r\n1=One.dat\r\n");
    GetFitToleranceFileName(name, sizeof name);
    EXPECT_STREQ(name, "Two.dat");
    // A name set directly replaces the kept one without a look at the settings file, which still
    // says One.dat.
    EXPECT_EQ(SetCurrentFitFileName("Three.dat"), 1);
    GetFitToleranceFileName(name, sizeof name);
    EXPECT_STREQ(name, "Three.dat");
    char small[4];
    // Four bytes hold three letters and the closing zero; the kept name itself is not shortened.
    GetFitToleranceFileName(small, sizeof small);
    EXPECT_STREQ(small, "Thr");

    char path[MAX_PATH];
    // Kind 1 follows the current table name, while 2 and 3 have fixed names. Other kinds still
    // succeed but give only the folder, with its closing backslash.
    struct Case {
        int kind;
        const char* file;
    } kinds[] = {{1, "Three.dat"}, {2, "USERTOL1.DAT"}, {3, "ANGLETOL.DAT"}, {0, ""}, {7, ""}};
    for (const Case& k : kinds) {
        EXPECT_EQ(GetToleranceFilePath(k.kind, path, sizeof path), 1);
        EXPECT_EQ(std::string(path), DataPath(k.file)) << k.kind;
    }
    // A path that does not fit gives an empty text, not a cut path that could name some other
    // file.
    EXPECT_EQ(GetToleranceFilePath(1, path, 8), 0);  // does not fit
    EXPECT_STREQ(path, "");

    // The lookup reads the chosen file.
    WriteDataFile("Three.dat", "FitToler 1 2 K6 0 10 2 -7");
    char upper[kDeviationTextSize], lower[kDeviationTextSize];
    // K6 stands only in Three.dat, so a result proves that the chosen file was read: 2 and -7
    // thousandths.
    EXPECT_EQ(LookupFitTolerance(4.0, "K6", upper, lower), 0);
    EXPECT_STREQ(upper, "+0.002");
    EXPECT_STREQ(lower, "-0.007");
}

// A name can come from the settings file or from a drawing's record, and both ways must accept
// only a plain file name. Each refused name is tried on both, and then a lookup shows which table
// is really read.
TEST_F(FitToleranceTest, StoredFileNamesNeverLeaveTheDataDirectory) {
    // A table outside the data directory that a name might lead to.
    std::filesystem::path outside = std::filesystem::path(simhost::SettingsStore::Get().DataDirectory()).parent_path();
    // A valid table with its own values for H7: if a name led here, the lookup would give +0.999
    // in place of +0.012.
    std::ofstream(outside / "Out.dat") << "FitToler 1 2 H7 0 10 999 -999";
    WriteDataFile("TolerDim.dat", kTable);
    // One letter too many: the 15-letter name among the plain ones below is still accepted.
    const std::string tooLong(16, 'a');
    const char* refused[] = {"..\\Out.dat", "../Out.dat", "SYSDATA\\..\\..\\Out.dat", "C:\\Out.dat", "C:Out.dat",
                             "\\Out.dat", "..", ".", "...", "", "Tab\tName.dat", tooLong.c_str(),
                             // devices, not files of the folder
                             "CON", "nul", "Aux.dat", "PRN.x.y", "COM1", "lpt9.DAT", "CON .dat"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IsPlainFitFileName(name), 0);
        // From the settings file: the default table is read instead.
        ResetFitToleranceFileName();
        // No DIM_CURRENT_FITFILENO is written, so the number is 0 and the entry 0 is read.
        WriteIni(std::string("[DIM_FITFILE_NAME]\r\n0=") + name + "\r\n");
        char kept[kFitFileNameSize];
        GetFitToleranceFileName(kept, sizeof kept);
        EXPECT_STREQ(kept, "TolerDim.dat");
        // From a drawing's record: refused, the current name stays.
        EXPECT_EQ(SetCurrentFitFileName(name), 0);
        GetFitToleranceFileName(kept, sizeof kept);
        EXPECT_STREQ(kept, "TolerDim.dat");
        char upper[kDeviationTextSize], lower[kDeviationTextSize];
        // At size 5 the second range of kTable applies, whose upper deviation for H7 is 12
        // thousandths.
        EXPECT_EQ(LookupFitTolerance(5.0, "H7", upper, lower), 0);
        EXPECT_STREQ(upper, "+0.012");
    }
    EXPECT_EQ(SetCurrentFitFileName(nullptr), 0);
    // Tested apart from the list above because in the settings file the line feed would end the
    // entry, leaving the plain name "Line".
    EXPECT_EQ(SetCurrentFitFileName("Line\nName"), 0);
    // Plain names, double-byte ones among them, whose trail byte may be a
    // backslash.
    const char* plain[] = {"TolerDim.dat", "a", "a..b", ".hidden", "\x95\x5C.dat", "\x83\x5C\x83\x5C", "123456789012345",
                           "CONS.dat", "COM0", "COM10", "LPT", "NUL_", "xCON"};
    // Device names count only as a whole, up to the first dot: CON is refused, but CONS.dat, COM10
    // and xCON are ordinary names. Dots are fine as long as the name has something else in it.
    for (const char* name : plain) EXPECT_EQ(IsPlainFitFileName(name), 1) << name;
    EXPECT_EQ(IsPlainFitFileName("\x95"), 1);  // a lone lead byte is a byte of its own
}

// The record's own size and symbol drive the lookup: 4.0 lies in the range from 3 to 6, where g6
// has -4 and -12. Unlike LookupFitTolerance, a failure here keeps the record's old text.
TEST_F(FitToleranceTest, RecordLookupReplacesTheDeviationTexts) {
    WriteDataFile("TolerDim.dat", kTable);
    ToleranceTextRecord r;
    std::memset(&r, 0, sizeof r);
    r.fitFlag = 1;
    r.size = 4.0;
    std::strcpy(r.fitSymbol, "g6");
    std::strcpy(r.upperText, "old");
    EXPECT_EQ(LookupRecordFitTolerance(&r), 1);
    EXPECT_STREQ(r.upperText, "-0.004");
    EXPECT_STREQ(r.lowerText, "-0.012");

    std::strcpy(r.upperText, "old");
    // Only the flag 1 asks for a lookup. With 0 or 2 the text stays, although g6 is still a symbol
    // the table has.
    for (int flag : {0, 2}) {
        r.fitFlag = static_cast<int16_t>(flag);
        EXPECT_EQ(LookupRecordFitTolerance(&r), 0);
        EXPECT_STREQ(r.upperText, "old");
    }
    r.fitFlag = 1;
    // The flag is right again, so this failure comes from the unknown symbol alone.
    std::strcpy(r.fitSymbol, "X9");
    EXPECT_EQ(LookupRecordFitTolerance(&r), 0);
    EXPECT_STREQ(r.upperText, "old");
    EXPECT_EQ(LookupRecordFitTolerance(nullptr), 0);
}

TEST_F(FitToleranceTest, NoDataDirectoryMeansNoTable) {
    WriteDataFile("TolerDim.dat", kTable);
    // The table file stays on disk; only the setting that leads to it is gone, so no path can be
    // built and the lookup fails.
    simhost::SettingsStore::Get().Remove(simhost::Store::First, "SYSTEM", "HOMEDIR");
    char path[MAX_PATH] = "x";
    EXPECT_EQ(GetToleranceFilePath(1, path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    char upper[kDeviationTextSize], lower[kDeviationTextSize];
    EXPECT_EQ(LookupFitTolerance(5.0, "H7", upper, lower), 1);
    // The default name is not kept: a host that names its directory later
    // has its settings file read.
    char name[kFitFileNameSize];
    GetFitToleranceFileName(name, sizeof name);
    EXPECT_STREQ(name, "TolerDim.dat");
    // The home directory is the parent of the data directory, because DataPath appends the folder
    // name from SYSDATADIR to it.
    simhost::SettingsStore::Get().Set(simhost::Store::First, "SYSTEM", "HOMEDIR",
                                      std::filesystem::path(simhost::SettingsStore::Get().DataDirectory())
                                          .parent_path()
                                          .string());
    WriteIni("[DIM_FITFILE_NAME]\r\n0=Later.dat\r\n");
    // There is no reset before this call: Later.dat can appear only if the default returned above
    // was not kept.
    GetFitToleranceFileName(name, sizeof name);
    EXPECT_STREQ(name, "Later.dat");
}

}  // namespace
