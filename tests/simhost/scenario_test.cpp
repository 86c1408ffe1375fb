/*
 * Checks how scenario text is parsed, what the simhost command line leaves behind and how scripted
 * answers reach message boxes. The parsing tests pass text or a path straight to the parser and
 * look at the Scenario or the ParseError it fills in. The command test starts the built executable
 * through the shell, then compares files in the temp directory. The last test calls a function in
 * this process, which hands its results back through a vector at namespace level.
 */
#include "simhost/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

TEST(ScenarioParsing, SetUpLines) {
    simhost::Scenario s;
    simhost::ParseError e;
    ASSERT_TRUE(simhost::ParseScenario("# comment\n\ncommand 4292  # trailing\ndata \"2 3\"\ntolerance 0.01 0.002\n"
                                       "scale 20\nview 5 6 0.25\nmarks 3\nhalf-width on\ndocument off\n"
                                       "fail 2224 2\nfail-alloc 4\nfail-alloc all\nstart-answer 9\noption 8 1\n",
                                       s, e))
        << e.line << ": " << e.message;
    EXPECT_EQ(s.setup.commandNumber, 4292);
    EXPECT_EQ(s.setup.commandData, "2 3");
    EXPECT_EQ(s.setup.distanceTolerance, 0.01);
    EXPECT_EQ(s.setup.angleTolerance, 0.002);
    EXPECT_EQ(s.setup.drawingScale, 20.0);
    EXPECT_EQ(s.setup.viewOriginX, 5.0);
    EXPECT_EQ(s.setup.unitsPerPixel, 0.25);
    EXPECT_EQ(s.setup.temporaryMarks, 3);
    EXPECT_EQ(s.setup.halfWidthSingleByte, 1);
    EXPECT_FALSE(s.setup.hasDocument);
    ASSERT_EQ(s.failRequests.size(), 1u);
    EXPECT_EQ(s.failRequests[0].message, 2224u);
    EXPECT_EQ(s.failRequests[0].k, 2);
    EXPECT_EQ(s.failAllocations, std::vector<int>{4});
    // The text holds both forms of fail-alloc: the number went into the list, while "all" sets
    // this flag and adds no list entry.
    EXPECT_TRUE(s.failAllAllocations);
    EXPECT_EQ(s.setup.startAnswer, 9);
    EXPECT_EQ(s.setup.hostOptions, (std::map<WPARAM, LRESULT>{{8, 1}}));
}

TEST(ScenarioParsing, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"command\n", 1},           {"command 70000\n", 1},   {"command 12x\n", 1},
        {"\n\nbogus 1\n", 3},       {"data \"open\n", 1},     {"tolerance -1 0\n", 1},
        {"tolerance 1\n", 1},       {"scale 0\n", 1},         {"scale nan\n", 1},
        {"marks -2\n", 1},          {"fail 2224 0\n", 1},     {"fail-alloc none\n", 1},
        {"view 1 2\n", 1},          {"document maybe\n", 1},  {"option 7\n", 1},  {"option x 1\n", 1},  {"command 1\nrefuse now\n", 2},
    };
    for (const Case& c : cases) {
        simhost::Scenario s;
        // A marker set before parsing. The last case has a valid "command 1" ahead of its bad
        // second line, so a parser that stored values as it read would leave 1 here.
        s.setup.commandNumber = 1234;
        simhost::ParseError e;
        EXPECT_FALSE(simhost::ParseScenario(c.text, s, e)) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_FALSE(e.message.empty()) << c.text;
        EXPECT_EQ(s.setup.commandNumber, 1234) << "nothing is taken from a bad scenario";
    }
}

TEST(ScenarioParsing, MissingFile) {
    simhost::Scenario s;
    simhost::ParseError e;
    EXPECT_FALSE(simhost::LoadScenarioFile("/nonexistent/x.scn", s, e));
    EXPECT_EQ(e.line, 0);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SimhostCommand, RunWritesTheRequestLog) {
    std::string dir = ::testing::TempDir();
    std::string log = dir + "kovren_requests.txt";
    std::string out = dir + "kovren_stdout.txt";
    std::string cmd = std::string(SIMHOST_EXE) + " run " + KOVREN_SOURCE_DIR + "/examples/refused.scn --requests " +
                      log + " > " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The whole log is compared, so an extra, missing or reordered request fails the test.
    EXPECT_EQ(ReadFile(log), "1766 0 0\n1772 0 4260\n");
    EXPECT_NE(ReadFile(out).find("result 0\n"), std::string::npos);

    std::string bad = dir + "kovren_bad.scn";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the command reads it.
    std::ofstream(bad) << "command 4260\nwhat is this\n";
    std::string err = dir + "kovren_stderr.txt";
    cmd = std::string(SIMHOST_EXE) + " run " + bad + " 2> " + err;
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(ReadFile(err).find(":2: unknown instruction 'what'"), std::string::npos) << ReadFile(err);
}

}  // namespace

namespace {

std::vector<int> boxAnswers;

int WINAPI AskThreeTimes(HWND owner, const char*) {
    boxAnswers.clear();
    for (int i = 0; i < 3; ++i) boxAnswers.push_back(MessageBoxA(owner, "question", "title", MB_YESNOCANCEL));
    return 0;
}

TEST(ScenarioRun, EachAnswerServesOneBox) {
    simhost::Scenario s;
    simhost::ParseError e;
    ASSERT_TRUE(simhost::ParseScenario("answer no\nanswer cancel\n", s, e)) << e.message;
    simhost::RunScenario(s, &AskThreeTimes);
    // Two answers meet three boxes: the first gets IDNO, the second IDCANCEL, and the third, with
    // no answer left, gets IDYES.
    EXPECT_EQ(boxAnswers, (std::vector<int>{IDNO, IDCANCEL, IDYES}));
}

}  // namespace
