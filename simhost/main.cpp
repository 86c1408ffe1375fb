// simhost: the simulated host on the command line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "host/run_frame.h"
#include "simhost/drawing_file.h"
#include "simhost/host.h"
#include "simhost/scenario.h"
#include "simhost/svg.h"

namespace {

// Offers two commands: one plays a scenario against the command and prints what happened, the
// other draws a stored drawing as a picture. Results go to standard output and errors to standard
// error. The exit code is 0 for success, 1 for a failure while working and 2 for wrong arguments.
int Usage() {
    std::fprintf(stderr,
                 "usage: simhost run SCENARIO [--requests FILE] [--save DRAWING.json] [--svg PICTURE.svg]\n"
                 "       simhost render DRAWING.json -o PICTURE.svg\n");
    return 2;
}

// The drawing after a run, as a file and as a picture.
bool WriteOutputs(const std::string& savePath, const std::string& svgPath) {
    // An empty path means that output was not asked for. If saving fails, the picture is not
    // attempted.
    std::string error;
    if (!savePath.empty()) {
        if (!simhost::SaveDrawingFile(savePath, error)) return std::fprintf(stderr, "simhost: %s\n", error.c_str()), false;
        std::printf("drawing %s\n", savePath.c_str());
    }
    if (!svgPath.empty()) {
        if (!simhost::WriteDrawingSvg(svgPath, error)) return std::fprintf(stderr, "simhost: %s\n", error.c_str()), false;
        std::printf("picture %s\n", svgPath.c_str());
    }
    return true;
}

int Run(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string scenarioPath = argv[2];
    std::string requestsPath, savePath, svgPath;
    for (int i = 3; i < argc; ++i) {
        // An option counts only if a value follows it, so a trailing --save ends in the usage
        // text.
        if (std::strcmp(argv[i], "--requests") == 0 && i + 1 < argc) {
            requestsPath = argv[++i];
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            savePath = argv[++i];
        } else if (std::strcmp(argv[i], "--svg") == 0 && i + 1 < argc) {
            svgPath = argv[++i];
        } else {
            return Usage();
        }
    }
    simhost::Scenario scenario;
    simhost::ParseError error;
    if (!simhost::LoadScenarioFile(scenarioPath, scenario, error)) {
        if (error.line > 0)
            std::fprintf(stderr, "%s:%d: %s\n", scenarioPath.c_str(), error.line, error.message.c_str());
        else
            std::fprintf(stderr, "simhost: %s\n", error.message.c_str());
        return 1;
    }
    // Set by the callback below, which hands its outcome back through this variable. It starts as
    // true, so a run that never calls it reports no write error.
    bool written = true;
    simhost::RunResult r =
        simhost::RunScenario(scenario, &StartExtrCmd, [&] { written = WriteOutputs(savePath, svgPath); });
    if (!r.setupError.empty()) {
        std::fprintf(stderr, "simhost: %s\n", r.setupError.c_str());
        return 1;
    }
    std::printf("result %d\n", r.result);
    std::printf("requests %zu\n", r.requests.size());
    std::printf("live host blocks %zu\n", r.liveLibraryBlocks);
    for (UINT m : r.unanswered) std::printf("unanswered request %u\n", m);
    if (!requestsPath.empty()) {
        std::ofstream out(requestsPath, std::ios::binary);
        out << simhost::FormatRequestLog(r.requests);
        // Tested after the write, so one check covers a file that could not be opened and a write
        // that has failed by then.
        if (!out) {
            std::fprintf(stderr, "simhost: cannot write %s\n", requestsPath.c_str());
            return 1;
        }
        std::printf("request log %s\n", requestsPath.c_str());
    }
    // The command's own result is printed above but does not affect the exit code.
    return written ? 0 : 1;
}

// A drawing file drawn as a picture, through a host that holds it.
int Render(int argc, char** argv) {
    // The argument count is exact, as in: simhost render a.json -o b.svg.
    if (argc != 5 || std::strcmp(argv[3], "-o") != 0) return Usage();
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    simhost::DrawingError error;
    simhost::Setup setup;
    // The text is checked before the host starts because Start needs the drawing scale, which the
    // check puts into setup. Loading needs a running host, so the same text is read again after
    // Start.
    if (!in || !simhost::CheckDrawingText(text.str(), error, &setup.drawingScale)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], in ? error.Text().c_str() : "cannot read");
        return 1;
    }
    simhost::Host& host = simhost::Host::Get();
    host.Start(setup);
    bool ok = simhost::LoadDrawingText(text.str(), error);
    std::string why;
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.Text().c_str());
    } else if (!simhost::WriteDrawingSvg(argv[4], why)) {
        std::fprintf(stderr, "simhost: %s\n", why.c_str());
        ok = false;
    }
    // Reached after a failed load too, so a started host is stopped on each path. The picture has
    // to be written before this, while the host still holds the drawing.
    host.Stop();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // argc is tested first, because argv[1] is null when no command is given.
    if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return Run(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return Render(argc, argv);
    return Usage();
}
