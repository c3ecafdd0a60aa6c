/*
 * Prepares what the draw tests run on: a new directory, a real store filled through its own calls,
 * and a status whose counts and character set come from scanning that store. Tests set quantities
 * and styles after the constructor and usually before Start(), which picks the level and marks the
 * symbols ready. RecordingHost turns posted messages back into stops and hidden rows.
 */
#include "AppTestSupport.h"

#include <fstream>
#include <random>
#include <sstream>

namespace tavo::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("tavo-app-" + std::to_string(rd()));
        // False means the name is already taken, so another random number is tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<RecordingHost::Stop> RecordingHost::stops() const {
    std::vector<Stop> out;
    for (const Message& p : posted) {
        if (const auto* stop = p.as<SymbolStop>()) {
            out.push_back({stop->row, stop->bit, stop->frame});
        }
    }
    return out;
}

std::vector<int> RecordingHost::hiddenRows() const {
    std::vector<int> out;
    for (const Message& p : posted) {
        if (p.code == TM_HIDE_ROW) {
            out.push_back(p.wParam);
        }
    }
    return out;
}

DrawRig::DrawRig(const std::vector<std::string>& numbers, int ordinary) {
    status.programDir = dir.path();
    store.SetDirectory(dir.path());
    store.SetStatus(&status);
    // An ASSERT_ macro cannot be used in a constructor, hence the explicit failure.
    if (store.Open() != 1) {
        ADD_FAILURE() << "store did not open";
    }
    store.Clear();
    for (const std::string& n : numbers) {
        EXPECT_TRUE(store.AddNumber(n, "info " + n));
    }
    std::uint32_t count = 0;
    std::string charSet;
    status.numberBase.digitCount = int(store.ScanNumbers(count, charSet));
    status.numberBase.numberCount = int(count);
    status.numberBase.charSet = charSet;

    status.levels.clear();
    // Inclusive, because index 0 is the default level: two ordinary levels make three entries.
    for (int i = 0; i <= ordinary; ++i) {
        status.levels.push_back(std::make_unique<GradeInfo>());
        status.levels.back()->base.name =
            i == 0 ? "Default prize level" : "Level " + std::to_string(i);
    }
    status.levels[0]->base.quantity = int(numbers.size());
    status.lastLevelIndex = ordinary;
}

void DrawRig::Start() {
    DrawState& s = controller.state();
    // switchLevel() uses this pointer, which is null until now.
    host.status = &status;
    status.SetCurrentLevel(status.FirstOpenLevel());
    s.symbolsReady = true;
    s.symbolsBits = "0123456789";
}

}  // namespace tavo::test
