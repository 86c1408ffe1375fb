// Scenario set-up lines for the host's drawing, its settings stores and its
// data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "simhost/drawing_file.h"
#include "simhost/drawing_model.h"
#include "simhost/scenario.h"
#include "simhost/settings_store.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so the text can be compared byte for byte. A file that
// cannot be opened gives an empty string, which then fails the caller's comparison.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the entry point found in the host when the scenario ran.
struct Seen {
    size_t elements = 0;
    std::string setting, second, dataFile, nested;
};
// Observe is passed as a plain function pointer and returns just an int, so what it reads goes to
// the test through this global.
Seen g_seen;

// Stands in for a command's entry point. It reads the host while the run is going on, and its
// return value 1 comes back as RunResult::result.
int WINAPI Observe(HWND, const char*) {
    using simhost::SettingsStore;
    using simhost::Store;
    g_seen.elements = simhost::DrawingModel::Get().Order().size();
    // The scenario writes CONFIG DIMATTRFILE in capitals and this asks in lower case, so the test
    // also holds the lookup to ignoring case. Find gives null for a missing key, which becomes an
    // empty string here.
    const std::string* v = SettingsStore::Get().Find(Store::First, "config", "dimattrfile");
    g_seen.setting = v ? *v : "";
    v = SettingsStore::Get().Find(Store::Second, "CHARMODE", "MODE");
    g_seen.second = v ? *v : "";
    fs::path folder(SettingsStore::Get().DataDirectory());
    g_seen.dataFile = ReadFile(folder / "dimattr.ini");
    g_seen.nested = ReadFile(folder / "sub" / "x.txt");
    return 1;
}

TEST(DrawingFileScenario, DrawingSettingsAndDataFilesAreInTheHostWhenTheRunStarts) {
    const fs::path folder = fs::path(::testing::TempDir()) / "files-scenario";
    fs::create_directories(folder);
    // The temporary folder can outlive a test run, and copy_file without this option reports an
    // error when the target exists. The copy lies beside run.scn because the scenario names d.json
    // without a folder.
    fs::copy_file(fs::path(KOVREN_SOURCE_DIR) / "examples" / "all-elements.json", folder / "d.json",
                  fs::copy_options::overwrite_existing);
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before it is loaded. Escapes are undone twice: the compiler turns \\x93 into \x93 in
    // the file, and the scenario parser turns that into the single byte 0x93.
    std::ofstream(folder / "run.scn") << "scale 50\ndrawing d.json\nsetting CONFIG DIMATTRFILE \"dim attr.ini\"\n"
                                         "setting2 CHARMODE MODE 2\n"
                                         "datafile dimattr.ini \"[DIM]\\nA=\\x93\\xFA\\\\\\tB\"\n"
                                         "datafile sub/x.txt \"x\"\n";
    simhost::Scenario s;
    simhost::ParseError e;
    ASSERT_TRUE(simhost::LoadScenarioFile((folder / "run.scn").string(), s, e)) << e.line << ": " << e.message;
    EXPECT_EQ(s.setup.drawingScale, 1.0);  // the drawing's scale, not the line's
    std::string saved;
    // The drawing is saved in the callback, while the host still holds it, and compared after the
    // run.
    simhost::RunResult r = simhost::RunScenario(s, &Observe, [&] { saved = simhost::SaveDrawingText(); });
    EXPECT_TRUE(r.setupError.empty()) << r.setupError;
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(g_seen.elements, 22u);
    EXPECT_EQ(g_seen.setting, "dim attr.ini");
    EXPECT_EQ(g_seen.second, "2");
    EXPECT_EQ(g_seen.dataFile, "[DIM]\nA=\x93\xFA\\\tB");
    // The sub folder is named by the datafile line alone, so the set-up has to create it.
    EXPECT_EQ(g_seen.nested, "x");
    EXPECT_EQ(saved, ReadFile(folder / "d.json"));  // the run's afterRun sees the drawing
}

TEST(DrawingFileScenario, BadSetUpLinesNameTheirLine) {
    const fs::path folder = fs::path(::testing::TempDir()) / "files-scenario-bad";
    fs::create_directories(folder);
    // Valid JSON with the right format and version but no scale. The second case expects the
    // drawing loader's own message, with its place, under the line number of the scenario.
    std::ofstream(folder / "broken.json") << "{\"format\": \"kovren-drawing\", \"version\": 1}";
    struct Case {
        const char* text;
        int line;
        const char* message;  // part of it
    } cases[] = {
        {"drawing missing.json\n", 1, "cannot read drawing"},
        {"# a\ndrawing broken.json\n", 2, "scale: missing"},
        {"drawing\n", 1, "takes 1 value"},
        {"setting CONFIG KEY\n", 1, "takes 3 values"},
        {"datafile ../up.ini \"x\"\n", 1, "inside the data directory"},
        {"datafile /etc/x \"x\"\n", 1, "inside the data directory"},
        {"datafile a/./b \"x\"\n", 1, "inside the data directory"},
        {"datafile a\\b \"x\"\n", 1, "inside the data directory"},
        {"datafile a.ini \"\\q\"\n", 1, "escapes"},
    };
    for (const Case& c : cases) {
        // Opening the stream truncates bad.scn, so nothing of the previous case is left in it.
        std::ofstream(folder / "bad.scn") << c.text;
        simhost::Scenario s;
        simhost::ParseError e;
        EXPECT_FALSE(simhost::LoadScenarioFile((folder / "bad.scn").string(), s, e)) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_NE(e.message.find(c.message), std::string::npos) << c.text << ": " << e.message;
    }
}

// The command line: a run saves its drawing and its picture.
TEST(DrawingFileScenario, RunSavesTheDrawingAndThePicture) {
    const fs::path out = fs::path(::testing::TempDir()) / "files-run";
    fs::create_directories(out);
    const std::string scenario = std::string(KOVREN_SOURCE_DIR) + "/examples/all-elements.scn";
    std::string command = std::string(SIMHOST_EXE) + " run " + scenario + " --save " + (out / "after.json").string() +
                          " --svg " + (out / "after.svg").string() + " > " + (out / "stdout.txt").string();
    // The output is redirected to a file so that a failed run can show what it printed.
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(out / "stdout.txt");
    simhost::DrawingError error;
    // The run took place in another process, so its drawing can be judged here just by the file it
    // saved.
    EXPECT_TRUE(simhost::CheckDrawingText(ReadFile(out / "after.json"), error)) << error.Text();
    EXPECT_NE(ReadFile(out / "after.svg").find("class=\"spline\""), std::string::npos);
    EXPECT_NE(ReadFile(out / "stdout.txt").find("picture "), std::string::npos);
}

}  // namespace
