#pragma once
// One case of the shared reference suite (../shared/swf-suite): its test.toml read into
// plain settings, and a runner that plays it as the suite's own runner does, frame by frame
// with the recorded input, collecting the trace output.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "movie/player/InputEvent.h"

namespace tavo::movie {
class MoviePlayer;
}

namespace tavo::movie::suite {

struct ImageCheck {
    int tolerance = 0;    // how far one channel of a pixel may differ
    int maxOutliers = 0;  // how many pixels may exceed the tolerance
};

struct ImageComparison {
    std::string name;                // the picture is NAME.expected.png beside the movie
    int trigger = 0;                 // frame (1-based) after which it is taken; 0: after the last
    std::vector<ImageCheck> checks;  // every one must hold
};

struct SuiteCase {
    std::filesystem::path dir;
    std::string name;  // relative to the suite: "avm1/NAME" or "visual/GROUP/NAME"
    int frames = 1;    // num_frames or num_ticks
    bool knownFailure = false;
    bool lowQuality = false;  // with_renderer quality "low": drawn without anti-aliasing
    std::vector<ImageComparison> images;
    std::vector<std::vector<InputEvent>> input;  // events after each frame
    std::optional<std::string> expectedTrace;    // output.txt, CR LF turned into LF

    std::filesystem::path movie() const { return dir / "test.swf"; }
    // Reads test.toml, output.txt and input.json of a case folder.
    static std::optional<SuiteCase> read(const std::filesystem::path& dir,
                                         const std::filesystem::path& suiteRoot);
};

// The suite folder: $TAVO_SWF_SUITE, or ../shared/swf-suite beside the source tree.
std::filesystem::path suiteDir();
// A list of case names kept in the repository (tests/movie/NAME): one a line, # comments.
std::set<std::string> readCaseList(const std::string& fileName);

// Every case under root, sorted by name; empty when the folder is absent.
std::vector<SuiteCase> listCases(const std::filesystem::path& root);

struct RunResult {
    bool loaded = false;
    std::string trace;  // every traced line ended by LF
    double seconds = 0;
};

// Plays the case: frame 1 on load, one tick per further frame, each frame's recorded input
// delivered after it, then afterFrame(player, frameNumber).
RunResult runCase(const SuiteCase& c,
                  const std::function<void(MoviePlayer&, int frame)>& afterFrame = {});

}  // namespace tavo::movie::suite
