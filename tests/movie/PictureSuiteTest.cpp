// The picture cases of the shared reference suite and samples: every case with an expected
// picture is played as the suite's runner plays it, drawn at the stage size and compared
// pixel by pixel with the case's tolerance and outlier count. The cases that match are listed
// in picture-suite-passing.txt, and each of them must keep matching. Skipped when the suite
// folder is absent. TAVO_SUITE_PASSING_OUT=FILE writes the list of matching cases of this
// run; TAVO_PICTURE_OUT=DIR saves every drawn picture there, named like the case.

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <map>
#include <set>

#include "movie/player/MoviePlayer.h"
#include "movie/render/Renderer.h"
#include "suite/SuiteCase.h"

namespace fs = std::filesystem;
using namespace tavo::movie;
using namespace tavo::movie::suite;

namespace {

std::set<std::string> readPassingList() {
    std::set<std::string> names;
    std::ifstream in(fs::path(TAVO_SOURCE_DIR) / "tests" / "movie" / "picture-suite-passing.txt");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            names.insert(line);
        }
    }
    return names;
}

// "avm1" for avm1/NAME, "visual/GROUP" for visual/GROUP/NAME; "samples/visual" and so on
// for the samples.
std::string groupOf(const std::string& caseName) {
    if (caseName.starts_with("samples/")) {
        return caseName.substr(0, caseName.find('/', 8));  // the samples are grouped less
    }
    size_t first = caseName.find('/');
    if (caseName.compare(0, first, "visual") != 0) {
        return caseName.substr(0, first);
    }
    return caseName.substr(0, caseName.find('/', first + 1));
}

// Pixels where some channel differs by more than the tolerance.
int outliers(const QImage& actual, const QImage& expected, int tolerance) {
    QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != e.size()) {
        return a.width() * a.height() + 1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        auto* re = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            int d = std::max(
                {std::abs(qRed(ra[x]) - qRed(re[x])), std::abs(qGreen(ra[x]) - qGreen(re[x])),
                 std::abs(qBlue(ra[x]) - qBlue(re[x])), std::abs(qAlpha(ra[x]) - qAlpha(re[x]))});
            count += d > tolerance;
        }
    }
    return count;
}

bool isVideo(const std::string& caseName) {
    return caseName.find("video") != std::string::npos ||
           caseName.find("netstream") != std::string::npos;
}

struct Tally {
    int passed = 0, total = 0;
};

// Plays the case and compares each of its pictures; a note per mismatch goes to `why`.
bool picturesMatch(const SuiteCase& c, std::string& why) {
    std::map<std::string, QImage> drawn;
    int last = c.frames;
    RunResult r = runCase(c, [&](MoviePlayer& player, int frame) {
        for (const ImageComparison& cmp : c.images) {
            if ((cmp.trigger ? cmp.trigger : last) == frame) {
                const swf::Rect& stage = player.movie().stage;
                RenderOptions o;
                o.size = QSize(stage.width() / 20, stage.height() / 20);
                o.antialias = !c.lowQuality;
                drawn[cmp.name] = renderDisplayList(player.displayList(), o);
            }
        }
    });
    if (!r.loaded) {
        why = "does not load";
        return false;
    }
    bool ok = true;
    const char* saveTo = std::getenv("TAVO_PICTURE_OUT");
    for (const ImageComparison& cmp : c.images) {
        QImage expected(QString::fromStdString((c.dir / (cmp.name + ".expected.png")).string()));
        QImage& actual = drawn[cmp.name];
        if (saveTo) {
            std::string flat = c.name + "." + cmp.name;
            std::replace(flat.begin(), flat.end(), '/', '_');
            actual.save(QString::fromStdString((fs::path(saveTo) / (flat + ".png")).string()));
        }
        for (const ImageCheck& check : cmp.checks) {
            int n = actual.isNull() ? -1 : outliers(actual, expected, check.tolerance);
            if (n < 0 || n > check.maxOutliers) {
                ok = false;
                why += " " + cmp.name + ": " + std::to_string(n) + " pixels beyond " +
                       std::to_string(check.tolerance) + " (" + std::to_string(check.maxOutliers) +
                       " allowed)";
            }
        }
    }
    return ok;
}

}  // namespace

TEST(PictureSuite, PictureCasesMatchTheReferencePictures) {
    // the reference suite, then the shared samples beside it (named "samples/...")
    std::vector<SuiteCase> cases = listCases(suiteDir());
    for (SuiteCase& c : listCases(suiteDir().parent_path() / "swf-samples")) {
        c.name = "samples/" + c.name;
        cases.push_back(std::move(c));
    }
    if (cases.empty()) {
        GTEST_SKIP() << "no suite folder at " << suiteDir();
    }
    std::set<std::string> mustPass = readPassingList();
    std::map<std::string, Tally> groups;
    Tally all;
    std::vector<std::string> passing;
    for (const SuiteCase& c : cases) {
        if (c.images.empty() || c.knownFailure || isVideo(c.name)) {
            continue;
        }
        std::string why;
        bool ok = picturesMatch(c, why);
        Tally& g = groups[groupOf(c.name)];
        g.total++, all.total++;
        if (ok) {
            g.passed++, all.passed++;
            passing.push_back(c.name);
        } else {
            std::printf("[ info ] %s:%s\n", c.name.c_str(), why.c_str());
        }
        EXPECT_TRUE(ok || !mustPass.count(c.name)) << c.name << " matched before;" << why;
    }
    for (const auto& [name, g] : groups) {
        std::printf("[ info ] %-28s %3d of %3d\n", name.c_str(), g.passed, g.total);
    }
    std::printf("[ info ] suite picture cases: %d of %d match (%.1f %%)\n", all.passed, all.total,
                100.0 * all.passed / std::max(1, all.total));
    if (const char* out = std::getenv("TAVO_SUITE_PASSING_OUT")) {
        std::ofstream f(out);
        for (const std::string& name : passing) {
            f << name << "\n";
        }
    }
}
