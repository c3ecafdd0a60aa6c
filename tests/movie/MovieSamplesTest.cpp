// The real movies of the shared sample folder: every tag movie loads and renders each frame,
// every ActionScript case traces exactly its recorded output, every picture case matches
// its expected image within its tolerance. Skipped when the folder is absent.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "movie/player/MoviePlayer.h"
#include "movie/render/Renderer.h"
#include "movie/swf/SwfParser.h"

namespace fs = std::filesystem;
using namespace tavo::movie;

namespace {

// The environment variable wins and is taken without a check. Otherwise the folder beside the
// source tree is used if it exists, and a fixed path if not. The tests skip when the folder they
// need is not there.
fs::path samplesDir() {
    if (const char* env = std::getenv("TAVO_SWF_SAMPLES")) {
        return env;
    }
    fs::path besideTree = fs::path(TAVO_SOURCE_DIR) / ".." / "shared" / "swf-samples";
    return fs::is_directory(besideTree) ? besideTree : fs::path("/work/shared/swf-samples");
}

// A file that cannot be opened gives an empty string, not an error. For a missing test.toml this
// means that readConfig keeps the defaults. Binary mode leaves line ends as they are, which the
// exact trace comparison depends on.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::string s = readText(p);
    return {s.begin(), s.end()};
}

// The few keys of test.toml the cases use.
struct CaseConfig {
    // Counts the frame that runs on loading, so a case ticks frames - 1 times and the default of 1
    // never ticks.
    int frames = 1;
    int tolerance = 0;
    int maxOutliers = 0;
    bool knownFailure = false;
    bool lowQuality = false;  // the reference picture was taken without anti-aliasing
};

// Searches the plain text by pattern, without regard to TOML sections, and the first match of a
// key counts. Keys that are not found keep their defaults.
CaseConfig readConfig(const fs::path& toml) {
    CaseConfig c;
    std::string text = readText(toml);
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"((num_frames|num_ticks)\s*=\s*(\d+))"))) {
        // Group 1 is whichever of the two key names matched, so the number is in group 2.
        c.frames = std::stoi(m[2]);
    }
    // The word boundary keeps a longer key that merely ends in "tolerance" from matching, since an
    // underscore counts as part of a word.
    if (std::regex_search(text, m, std::regex(R"(\btolerance\s*=\s*(\d+))"))) {
        c.tolerance = std::stoi(m[1]);
    }
    if (std::regex_search(text, m, std::regex(R"(max_outliers\s*=\s*(\d+))"))) {
        c.maxOutliers = std::stoi(m[1]);
    }
    c.knownFailure = std::regex_search(text, std::regex(R"(known_failure\s*=\s*true)"));
    c.lowQuality = std::regex_search(text, std::regex(R"(quality\s*=\s*"low")"));
    return c;
}

std::vector<fs::path> caseDirs(const char* group) {
    std::vector<fs::path> out;
    fs::path dir = samplesDir() / group;
    if (fs::is_directory(dir)) {
        for (const auto& e : fs::directory_iterator(dir)) {
            out.push_back(e.path());
        }
    }
    // The directory iterator gives no fixed order; sorting makes the cases run and report alike
    // each time. A missing group folder gives an empty list, on which the callers skip.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns null when the file does not parse. The sink has to be given here because frame 0 already
// runs, and may trace, in the player's constructor.
std::unique_ptr<MoviePlayer> loadSample(const fs::path& file, MoviePlayer::TraceSink sink = {}) {
    auto movie = swf::parseMovie(readBytes(file));
    return movie ? std::make_unique<MoviePlayer>(movie, std::move(sink)) : nullptr;
}

QSize stageSize(const MoviePlayer& p) {
    const auto& s = p.movie().stage;
    // Converts twips to pixels, rounding to the nearest: 11009 becomes 550 and 11010 becomes 551.
    return QSize((s.width() + 10) / 20, (s.height() + 10) / 20);
}

// Cases this player does not yet reproduce; every other case must pass.
const std::set<std::string> kNotYetAvm1 = {};
// These cases are still played, compared and reported, but a mismatch does not fail the test. A
// case that starts to match can be taken off the list.
const std::set<std::string> kNotYetVisual = {"fonts_leading_define_font", "simple_shapes_masks"};

}  // namespace

TEST(MovieSamples, EveryTagMovieLoadsAndRendersEachFrame) {
    std::vector<fs::path> files;
    fs::path dir = samplesDir() / "tags";
    if (!fs::is_directory(dir)) {
        GTEST_SKIP() << "no sample folder at " << dir;
    }
    for (const auto& e : fs::directory_iterator(dir)) {
        files.push_back(e.path());
    }
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        auto player = loadSample(f);
        ASSERT_TRUE(player) << "not loaded";
        // Fails for a movie that parsed into neither characters nor frames, for which the loop
        // below would check nothing.
        EXPECT_GT(player->movie().characters.size() + player->movie().frameCount(), 0u);
        for (int i = 0; i < player->frameCount(); ++i) {
            // Drawing comes before the tick, so frame 0, which ran on loading, is drawn too.
            QImage image = renderDisplayList(player->displayList(), {stageSize(*player)});
            ASSERT_FALSE(image.isNull());
            player->tick();
        }
    }
}

TEST(MovieSamples, ActionScriptCasesTraceTheirRecordedOutput) {
    auto dirs = caseDirs("avm1");
    if (dirs.empty()) {
        GTEST_SKIP() << "no sample folder";
    }
    int passed = 0, failed = 0;
    for (const auto& d : dirs) {
        std::string name = d.filename().string();
        CaseConfig cfg = readConfig(d / "test.toml");
        std::string out;
        auto player = loadSample(d / "test.swf", [&](const std::string& l) { out += l + "\n"; });
        ASSERT_TRUE(player) << name;
        for (int i = 1; i < cfg.frames; ++i) {
            player->tick();
        }
        // The comparison is exact, including the line end that the sink adds after each line.
        bool ok = out == readText(d / "output.txt");
        (ok ? passed : failed)++;
        if (cfg.knownFailure || kNotYetAvm1.count(name)) {
            std::printf("[ info ] avm1/%s: %s (not required)\n", name.c_str(),
                        ok ? "passes" : "differs");
            continue;
        }
        EXPECT_TRUE(ok) << name << " traced:\n" << out;
    }
    std::printf("[ info ] avm1: %d of %zu cases match\n", passed, dirs.size());
}

TEST(MovieSamples, PictureCasesMatchTheirExpectedImage) {
    auto dirs = caseDirs("visual");
    if (dirs.empty()) {
        GTEST_SKIP() << "no sample folder";
    }
    int passed = 0;
    for (const auto& d : dirs) {
        std::string name = d.filename().string();
        CaseConfig cfg = readConfig(d / "test.toml");
        auto player = loadSample(d / "test.swf");
        ASSERT_TRUE(player) << name;
        for (int i = 1; i < cfg.frames; ++i) {
            player->tick();
        }
        QImage expected(QString::fromStdString((d / "output.expected.png").string()));
        ASSERT_FALSE(expected.isNull()) << name;
        // Both images are brought to one format, so that pixel() compares like with like, alpha
        // included.
        expected = expected.convertToFormat(QImage::Format_ARGB32);
        RenderOptions options;
        // Drawing at the expected image's size lets the loops below use the same coordinates in
        // both images.
        options.size = expected.size();
        options.antialias = !cfg.lowQuality;
        QImage got = renderDisplayList(player->displayList(), options)
                         .convertToFormat(QImage::Format_ARGB32);
        // Saves the drawn picture for a look by eye. The folder must already exist, as a failed
        // save goes unnoticed.
        if (const char* dump = std::getenv("TAVO_MOVIE_DUMP")) {
            got.save(QString::fromStdString(std::string(dump) + "/" + name + ".png"));
        }
        int outliers = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                QRgb a = expected.pixel(x, y), b = got.pixel(x, y);
                // The largest channel difference decides, so a pixel counts as one outlier however
                // many channels are off. With tolerance 2, differences of 3, 0, 0, 0 count and 2,
                // 2, 2, 2 do not.
                int diff =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                outliers += diff > cfg.tolerance;
            }
        }
        bool ok = outliers <= cfg.maxOutliers;
        passed += ok;
        std::printf("[ info ] visual/%s: %d pixels beyond tolerance %d (allowed %d)\n",
                    name.c_str(), outliers, cfg.tolerance, cfg.maxOutliers);
        if (cfg.knownFailure || kNotYetVisual.count(name)) {
            continue;
        }
        EXPECT_TRUE(ok) << name;
    }
    std::printf("[ info ] visual: %d of %zu cases match\n", passed, dirs.size());
}
