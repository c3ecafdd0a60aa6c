// The trace cases of the shared reference suite: every case with an output.txt is played as
// the suite's runner plays it and its trace compared exactly. The cases that pass are listed
// in avm1-suite-passing.txt, and each of them must keep passing. Skipped when the suite folder
// is absent. TAVO_SUITE_PASSING_OUT=FILE writes the list of passing cases found by this run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>

#include "suite/SuiteCase.h"

namespace fs = std::filesystem;
using namespace tavo::movie::suite;

namespace {

// A case's group: its own folder name up to the first '_' or digit ("array_sort" -> "array",
// "xml2" -> "xml").
std::string groupOf(const std::string& caseName) {
    std::string base = caseName.substr(caseName.rfind('/') + 1);
    size_t end = 0;
    while (end < base.size() && base[end] != '_' && !std::isdigit(uint8_t(base[end]))) {
        ++end;
    }
    return base.substr(0, std::max<size_t>(end, 1));
}

struct Tally {
    int passed = 0, total = 0;
};

}  // namespace

TEST(Avm1Suite, TraceCasesMatchTheReferenceOutput) {
    std::vector<SuiteCase> cases = listCases(suiteDir());
    if (cases.empty()) {
        GTEST_SKIP() << "no suite folder at " << suiteDir();
    }
    std::set<std::string> mustPass = readCaseList("avm1-suite-passing.txt");
    std::map<std::string, Tally> groups;
    Tally all;
    std::vector<std::string> passing;
    double slowest = 0;
    std::string slowestName;
    for (const SuiteCase& c : cases) {
        if (!c.expectedTrace || c.knownFailure) {
            continue;
        }
        RunResult r = runCase(c);
        bool ok = r.loaded && r.trace == *c.expectedTrace;
        if (r.seconds > slowest) {
            slowest = r.seconds;
            slowestName = c.name;
        }
        Tally& g = groups[groupOf(c.name)];
        g.total++, all.total++;
        if (ok) {
            g.passed++, all.passed++;
            passing.push_back(c.name);
        }
        EXPECT_TRUE(ok || !mustPass.count(c.name)) << c.name << " passed before and now traces:\n"
                                                   << r.trace.substr(0, 4000);
    }
    for (const auto& [name, g] : groups) {
        std::printf("[ info ] %-24s %3d of %3d\n", name.c_str(), g.passed, g.total);
    }
    std::printf("[ info ] suite trace cases: %d of %d pass (%.1f %%); slowest %s %.3f s\n",
                all.passed, all.total, 100.0 * all.passed / std::max(1, all.total),
                slowestName.c_str(), slowest);
    if (const char* out = std::getenv("TAVO_SUITE_PASSING_OUT")) {
        std::ofstream f(out);
        for (const std::string& name : passing) {
            f << name << "\n";
        }
    }
}
